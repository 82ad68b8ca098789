// Reads the FX entries of a chain text back for assertions: one entry per "BYPASS" line, with
// its opening line's tokens, its Base64 header and state decoded, its preset name and FXID; and
// decoders for the states of REAPER's ReaEQ, ReaComp and ReaGate.
//
//   const std::vector<testsupport::FxEntry> fx = testsupport::read_fx_entries(text);
//   EXPECT_EQ(fx[0].kind, "JS");
//   const auto bands = testsupport::reaeq_bands(fx[1].state);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct FxEntry {
    bool bypassed = false;
    std::string kind;                 // "JS", "VST", ... (the opening word without "<")
    std::vector<std::string> open;    // the opening line's tokens, quotes taken off
    std::string sliders;              // a JS entry's slider line, without its indent
    std::string header;               // a VST entry's decoded header line
    std::string state;                // a VST entry's decoded state lines (program record excluded)
    std::string program;              // a VST entry's last Base64 line, as written
    std::string preset;               // PRESETNAME, unquoted; empty when none
    std::string fxid;
    int lines = 0;                    // lines from BYPASS to WAK
};

// The entries in order. An entry starts at a line whose text after its indent begins "BYPASS ".
std::vector<FxEntry> read_fx_entries(const std::string& text);

struct ReaEqBandView {
    uint32_t type = 0;
    uint32_t enabled = 0;
    double freq = 0;
    double gain_ratio = 0;  // 10^(dB / 20)
    double bandwidth = 0;
};

// The bands of a ReaEQ state ([33] [count] then per band type, enabled, three f64 and a byte);
// `ok` is cleared when the state does not have that shape.
std::vector<ReaEqBandView> reaeq_bands(const std::string& state, bool* ok = nullptr);

// The 21 parameter words of a ReaComp or ReaGate state (after 0xDEADBEEF 0xDEADF00D), as floats;
// empty when the state does not have that shape.
std::vector<float> reacomp_words(const std::string& state);

// The u32 at `offset` of a byte string (little-endian); 0 past its end.
uint32_t u32_at(const std::string& bytes, size_t offset);
// The f64 at `offset` of a byte string (little-endian); 0 past its end.
double f64_at(const std::string& bytes, size_t offset);

}  // namespace testsupport
