#include "writer/project_header.h"

#include <vector>

#include "phases/run_state.h"
#include "readers/tempo_readers.h"
#include "readers/track_lists.h"

namespace {

// Pro Tools' default pan depth, -3 dB, as REAPER's pan law factor.
constexpr double kDefaultPanLaw = 0.7079457843841379;

}  // namespace

void write_project_header(std::FILE* out, const uint8_t* bytes, uint64_t length,
                          WriterContext& context) {
    const RunState& run = run_state();

    std::vector<MeterEvent> meters;
    read_meter_events(bytes, length, meters);
    int numerator = 4, denominator = 4;
    if (!meters.empty()) {
        numerator = static_cast<int>(meters.front().numerator);
        denominator = static_cast<int>(meters.front().denominator);
    }

    std::fprintf(out, "<REAPER_PROJECT 0.1 \"7.0\" 0\n");
    std::fprintf(out, "  RIPPLE 0\n  GROUPOVERRIDE 0 0 0\n  AUTOXFADE 1\n");
    std::fprintf(out, "  SAMPLERATE %lld 0 0\n", static_cast<long long>(run.session_rate));
    std::fprintf(out, "  TEMPO %g %d %d\n  PLAYRATE 1 0 0.25 4\n", run.session_tempo, numerator,
                 denominator);
    // A session at 30 fps that starts at frame 0 writes neither PROJOFFS nor TIMEMODE.
    std::fprintf(out, "  <RECORD_CFG\n  >\n");
    std::fprintf(out, "  <APPLYFX_CFG\n  >\n  RENDER_FILE \"\"\n");

    // Master section.
    std::fprintf(out, "  MASTERMUTESOLO %d\n  MASTER_NCH 2 2\n", 0);
    std::fprintf(out, "  PANLAW %.10f\n", kDefaultPanLaw);
    std::fprintf(out, "  MASTER_VOLUME %.9f %.6f -1 -1.000000 1.000000\n  MASTER_PANMODE 3\n", 1.0,
                 0.0);
    context.master_name = read_master_name(bytes, length);
    context.master_inserts_written = write_fx_chain(
        out, context.inserts, context.master_name, bytes, length, context.plugin_instances,
        context.plugins_no_state, context.plugins_unrecognized, context.plugins_offline_named,
        "MASTERFXLIST", false);
}
