#include "writer/master_bus_pass.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/options.h"
#include "model/run.h"
#include "model/session_model.h"
#include "platform/platform.h"
#include "phases/track_records.h"
#include "util/colours.h"
#include "util/ids.h"
#include "util/quoting.h"

namespace {

constexpr uint32_t kDefaultPeakColour = 16576;  // 0x40C0: REAPER's "no colour"

bool starts_with(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The whole file in chunks; false on an open or read error.
bool read_whole_file(const std::string& path, std::string& text) {
    std::FILE* in = open_for_reading(path);
    if (!in) return false;
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
    const bool ok = std::ferror(in) == 0;
    std::fclose(in);
    return ok;
}

// The receive source number after the first 12 characters of an AUXRECV line: 1 to 6 digits.
bool receive_number(const std::string& line, size_t& digits_end, long& number) {
    size_t k = 12;
    while (k < line.size() && line[k] >= '0' && line[k] <= '9') ++k;
    if (k == 12 || k - 12 > 6) return false;
    number = std::stol(line.substr(12, k - 12));
    digits_end = k;
    return true;
}

std::string format(const char* fmt, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, value);
    return buffer;
}

std::vector<std::string> project_lines(const std::string& project) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < project.size()) {
        const size_t end = project.find('\n', start);
        lines.push_back(project.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// What one walk over the project's lines finds: the tracks that play into REAPER's master, where
// the new track goes, and the master's volume line and envelope.
struct MasterScan {
    bool in_track = false, name_seen = false, top_level = false;
    int depth = 0, track_counter = -1;
    int insert_index = -1;
    long insert_line = -1, volume_line = -1, env_first = -1, env_last = -1;
    int automode = -1;
    bool env_open = false;
    std::vector<int> sender_list;
};

// One line inside a track: its name, its folder depth, and a top-level track's send to the
// master (switched off here, the new track sends instead); false when the depth goes below 0.
bool scan_track_line(std::string& line, const std::string& insert_before, MasterScan& s) {
    if (line == "  >") {
        s.in_track = false;
        return true;
    }
    if (!s.name_seen && starts_with(line, "    NAME ")) {
        if (s.insert_index < 0 && s.top_level && !insert_before.empty() &&
            line.compare(9, std::string::npos, insert_before) == 0)
            s.insert_index = s.track_counter;
        s.name_seen = true;
    }
    if (starts_with(line, "    ISBUS ")) {
        int a = 0, b = 0;
        if (std::sscanf(line.c_str() + 10, "%d %d", &a, &b) == 2 && (a == 1 || a == 2)) s.depth += b;
        if (s.depth < 0) return false;
    }
    if (s.top_level && line == "    MAINSEND 1 0") {
        line = "    MAINSEND 0 0";
        s.sender_list.push_back(s.track_counter);
    }
    return true;
}

// One line of the project's head, before its first track: the master's volume, its
// automation mode and its volume envelope.
void scan_head_line(const std::string& line, size_t i, MasterScan& s) {
    if (s.env_open) {
        if (line == "  >") {
            s.env_last = static_cast<long>(i);
            s.env_open = false;
        }
        return;
    }
    if (starts_with(line, "  MASTER_VOLUME "))
        s.volume_line = static_cast<long>(i);
    else if (starts_with(line, "  MASTERAUTOMODE "))
        s.automode = std::atoi(line.c_str() + 17);
    else if (line == "  <MASTERVOLENV2" && s.env_first < 0) {
        s.env_first = static_cast<long>(i);
        s.env_open = true;
    }
}

// Walks the lines; false when the project is not one this pass can rewrite.
bool scan_master_lines(std::vector<std::string>& lines, const std::string& insert_before,
                       MasterScan& s) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        if (starts_with(line, "  <TRACK ")) {
            ++s.track_counter;
            s.in_track = true;
            s.name_seen = false;
            s.top_level = s.depth == 0;
            if (s.insert_index < 0) s.insert_line = static_cast<long>(i);  // the insert track's head
            continue;
        }
        if (s.in_track) {
            if (!scan_track_line(line, insert_before, s)) return false;
            continue;
        }
        if (s.track_counter < 0) scan_head_line(line, i, s);
    }
    if (s.insert_index < 0) s.insert_line = -1;
    return !(s.sender_list.empty() || s.depth != 0 || s.env_open ||
             (s.env_first >= 0) != (s.env_last >= 0) || s.volume_line < 0);
}

// The master's volume envelope moved onto the new track, armed when the master's automation
// mode writes.
std::vector<std::string> moved_envelope_lines(const std::vector<std::string>& lines,
                                              const MasterScan& s) {
    std::vector<std::string> env_lines;
    if (s.env_first < 0) return env_lines;
    const bool arm = s.automode == 1 || s.automode == 2 || s.automode == 4;
    for (long k = s.env_first; k <= s.env_last; ++k) {
        std::string moved = "  " + lines[static_cast<size_t>(k)];
        if (k == s.env_first) moved = "    <VOLENV2";
        if (arm && moved == "      ARM 0") moved = "      ARM 1";
        env_lines.push_back(moved);
    }
    return env_lines;
}

// The new track: the master's level (or envelope) and a receive from each sender.
std::string master_track_block(const std::string& track_name, double level_db, uint32_t colour,
                               const MasterScan& s, const std::vector<std::string>& env_lines) {
    const bool has_env = s.env_first >= 0;
    std::string block = "  <TRACK " + guid_from_seed(72000) + "\n";
    block += "    NAME " + rpp_quote(track_name) + "\n";
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "    PEAKCOL %lu\n    BEAT -1\n",
                  static_cast<unsigned long>(colour));
    block += buffer;
    std::snprintf(buffer, sizeof buffer, "    AUTOMODE %d\n",
                  has_env && s.automode >= 0 ? s.automode : 0);
    block += buffer;
    block += format("    VOLPAN %.9f 0 -1 -1.000000 1.000000\n",
                    has_env ? 1.0 : std::pow(10.0, level_db / 20.0));
    block += "    MUTESOLO 0 0 0\n    IPHASE 0\n    ISBUS 0 0\n    PANMODE 6\n    NCHAN 2\n    FX 1\n";
    block += "    TRACKID " + guid_from_seed(72001) + "\n    PERF 0\n    MIDIOUT -1 -1\n    MAINSEND 1 0\n";
    for (const int sender : s.sender_list) {
        const int source = s.insert_index >= 0 && s.insert_index <= sender ? sender + 1 : sender;
        std::snprintf(buffer, sizeof buffer,
                      "    AUXRECV %d 0 1.0000000000 0 0 0 0 0 0 -1:U 4177951 -1 ''\n", source);
        block += buffer;
    }
    for (const std::string& line : env_lines) block += line + "\n";
    block += "  >\n";
    return block;
}

// Every receive from track `insert_index` on moved up one, past the new track; false on a
// receive line whose source is not a number.
bool renumber_receives(std::vector<std::string>& lines, int insert_index) {
    for (std::string& line : lines) {
        if (!starts_with(line, "    AUXRECV ")) continue;
        size_t digits_end = 0;
        long number = 0;
        if (!receive_number(line, digits_end, number)) return false;
        if (number >= insert_index)
            line = line.substr(0, 12) + std::to_string(number + 1) + line.substr(digits_end);
    }
    return true;
}

}  // namespace

std::string master_bus_text(const std::string& project, const std::string& track_name,
                            double level_db, uint32_t colour, const std::string& insert_before,
                            int& senders) {
    senders = 0;
    if (project.size() < 16 || project.compare(project.size() - 2, 2, ">\n") != 0) return {};

    std::vector<std::string> lines = project_lines(project);
    MasterScan s;
    if (!scan_master_lines(lines, insert_before, s)) return {};

    // REAPER's master stands at unity.
    std::string& volume = lines[static_cast<size_t>(s.volume_line)];
    const size_t value_end = volume.find(' ', 16);
    if (value_end == std::string::npos) return {};
    volume = volume.substr(0, 16) + "1.000000000" + volume.substr(value_end);

    const bool has_env = s.env_first >= 0;
    const std::string block =
        master_track_block(track_name, level_db, colour, s, moved_envelope_lines(lines, s));

    if (lines.back() != ">") return {};
    if (s.insert_index >= 0 && !renumber_receives(lines, s.insert_index)) return {};

    std::string out;
    out.reserve(project.size() + block.size());
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const long at = static_cast<long>(i);
        if (has_env && at >= s.env_first && at <= s.env_last) continue;
        if (at == s.insert_line) out += block;
        out += lines[i];
        out += '\n';
    }
    if (s.insert_line < 0) out += block;
    out += ">\n";
    senders = static_cast<int>(s.sender_list.size());
    return out;
}

int master_bus_pass(const std::string& path, const std::string& track_name, double level_db,
                    uint32_t colour, const std::string& insert_before, const ReplaceFileOps& ops,
                    bool* not_written) {
    if (not_written) *not_written = false;
    std::string project;
    if (!read_whole_file(path, project)) {
        if (not_written) *not_written = true;
        return 0;
    }
    int senders = 0;
    const std::string rewritten =
        master_bus_text(project, track_name, level_db, colour, insert_before, senders);
    if (rewritten.empty() || senders == 0) return 0;
    if (replace_file_safely(path, rewritten, ".mtmp", ".mold", ops)) return senders;
    if (not_written) *not_written = true;
    return 0;
}

void run_master_bus_pass(RunStats& stats, const std::string& path, const ConvertOptions& options,
                         const SessionModel& model) {
    const MixerTables& mixer = model.mixer;
    stats.master_track_senders = 0;
    stats.master_track_not_written = false;
    if (options.check_only || options.plain_master || stats.master_inserts_written <= 0 ||
        stats.master_fader_name.empty() ||
        !(stats.master_volume_automated || std::fabs(stats.master_gain_db) >= 0.05))
        return;
    const std::string& master = stats.master_fader_name;

    // The master fader's colour, from the same tables as a track's.
    uint32_t colour = kDefaultPeakColour;
    if (!options.no_track_colors) {
        int32_t index = 0;
        const auto record = mixer.track_colour_records.find(master);
        if (record != mixer.track_colour_records.end()) {
            index = record->second;
        } else {
            const auto scheme = mixer.track_colour_index.find(master);
            if (scheme != mixer.track_colour_index.end()) index = scheme->second;
        }
        if (index > 0) colour = pt_color(index);
    }

    // Placed where the master sits in the edit window: before the first written track shown
    // below it.
    std::string insert_before;
    const ViewState* master_view = view_state_ptr(mixer, master, master);
    if (master_view && master_view->display_position > 0) {
        for (const TrackRecord& track : model.output_tracks) {
            const ViewState* view = view_state_ptr(mixer, track.name, track.strip_name);
            if (view && view->display_position > master_view->display_position) {
                insert_before = rpp_quote(track.name);
                break;
            }
        }
    }
    stats.master_track_senders =
        master_bus_pass(path, master + " (Pro Tools master fader)", stats.master_gain_db, colour,
                        insert_before, default_replace_ops(), &stats.master_track_not_written);
}
