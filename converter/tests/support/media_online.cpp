/*
 * Loads a session to learn its sample rate and audio file list, then copies it into a folder and
 * writes a silent WAV for each usable entry, reporting the results through the out struct.
 */
#include "support/media_online.h"

#include <filesystem>

#include "loader/ptf_format.h"
#include "support/session_builder.h"

namespace testsupport {

bool put_session_online(const std::string& session, const std::string& folder,
                        OnlineSession& out, const std::string& name) {
    out = OnlineSession{};
    PTFFormat ptf;
    // The rate is known only after a load, so the first try assumes 48000; a 44100 session is then
    // loaded a second time at 44100.
    int rc = ptf.load(session, 48000);
    if (rc == 0 && ptf.session_rate() > 0 && ptf.session_rate() != 48000)
        rc = ptf.load(session, ptf.session_rate());
    if (rc != 0) return false;
    out.rate = ptf.session_rate() > 0 ? ptf.session_rate() : 48000;

    const std::string base =
        name.empty() ? std::filesystem::path(session).filename().string() : name;
    out.path = folder + "/" + base;
    std::error_code ec;
    std::filesystem::create_directories(folder + "/Audio Files", ec);
    if (!write_file(out.path, read_file(session))) return false;
    for (const auto& file : ptf.audio_files()) {
        // A zero length is kept: it still gets a WAV and a map entry.
        if (file.name.empty() || file.length < 0) continue;
        out.files[file.name] = file.length;
        if (!write_silent_wav(folder + "/Audio Files/" + file.name,
                              static_cast<uint32_t>(out.rate), static_cast<uint64_t>(file.length)))
            return false;
    }
    return true;
}

}  // namespace testsupport
