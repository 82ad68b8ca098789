/*
 * Builds the argument list for one conversion from the settings store and turns the converter's
 * text output back into structs. A list made by converter_args is meant to pass through
 * drop_unlisted_flags, which compares it with the help text and takes out gated switches that are
 * not listed there. On the way back, each parser tests a fixed prefix, then walks the line with a
 * position index. The progress, warning and summary parsers fill their out parameter only after
 * the whole line has been accepted. No state is kept between calls.
 */
#include "converter_args.h"

#include <cstring>

namespace vadodo {

// Entries are compared as whole strings with the arguments, so each spelling must match the one in
// converter_args. Only switches without a value belong here, because dropping one removes a single
// argument and would leave its value behind. The closing null ends the loop in is_gated.
const char* const GATED_FLAGS[] = {
    "--keep-inaudible-midi", "--truncate-midi-to-clip", "--no-track-colors",
    "--no-clip-colors",      "--no-stand-ins",          "--skip-missing-fx",
    "--skip-hidden-tracks",  "--skip-inactive-tracks",  "--plain-fades",
    "--plain-master",        nullptr,
};

namespace {

// Numbers in the converter's lines never exceed this, so each fits an int.
constexpr long kMaxNumber = 1000000000L;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The path without its last extension; a dot inside a folder name is no
// extension.
std::string report_stem(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t sep = path.find_last_of("/\\");
    // With "/a.b/song" the last dot (2) lies before the last separator (4), so the path comes back
    // whole; "/a/song.rpp" gives "/a/song".
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path;
    return path.substr(0, dot);
}

// `stem` + `suffix`, the end of the stem's file name cut off (between UTF-8 sequences) where
// the whole file name would pass 255 bytes: the converter names a file beside a project so.
std::string beside(const std::string& stem, const std::string& suffix) {
    constexpr std::size_t kMaxFileName = 255;
    const std::size_t sep = stem.find_last_of("/\\");
    const std::size_t start = sep == std::string::npos ? 0 : sep + 1;
    if (stem.size() - start + suffix.size() <= kMaxFileName) return stem + suffix;
    // Only the file name counts toward the limit, not the folder. A 19-byte suffix leaves 236
    // bytes of the name.
    std::size_t keep = start + (suffix.size() < kMaxFileName ? kMaxFileName - suffix.size() : 0);
    while (keep > start && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) --keep;
    return stem.substr(0, keep) + suffix;
}

std::string strip_trailing_space_cr(const std::string& line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\r')) --end;
    return line.substr(0, end);
}

// Reads one or more digits at `pos` as a number of at most kMaxNumber;
// advances `pos` past them.
bool read_number(const std::string& s, std::size_t& pos, int& value) {
    // On failure `value` is untouched but `pos` may have moved, so a caller must give up on that
    // text. 1000000000 is accepted and 1000000001 refused; a sign is not a digit and fails at
    // once.
    const std::size_t start = pos;
    long v = 0;
    while (pos < s.size() && is_digit(s[pos])) {
        v = v * 10 + (s[pos] - '0');
        if (v > kMaxNumber) return false;
        ++pos;
    }
    if (pos == start) return false;
    value = static_cast<int>(v);
    return true;
}

bool is_gated(const std::string& arg) {
    for (const char* const* f = GATED_FLAGS; *f != nullptr; ++f) {
        if (arg == *f) return true;
    }
    return false;
}

// Unlike strip_trailing_space_cr, this also removes leading white space and tabs, so an indented
// line of standard output is still recognised. A progress, warning or summary line must start at
// its first byte.
std::string trim_output_line(const std::string& line) {
    static const char* const kSpace = " \t\r\n";
    const std::size_t first = line.find_first_not_of(kSpace);
    if (first == std::string::npos) return std::string();
    const std::size_t last = line.find_last_not_of(kSpace);
    return line.substr(first, last - first + 1);
}

bool starts_with(const std::string& s, const char* prefix) {
    // compare clips the range to the string's length, so a line shorter than the prefix is simply
    // unequal.
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

std::string report_path_for(const std::string& project_path) {
    return beside(report_stem(project_path), "-vantrel-report.txt");
}

std::string legacy_report_path_for(const std::string& project_path) {
    return beside(report_stem(project_path), "-sesquin-report.txt");
}

bool help_lists_flag(const std::string& help_text, const std::string& flag) {
    // Without help text no switch counts as listed, so drop_unlisted_flags then removes every
    // gated one.
    if (help_text.empty()) return false;
    const std::string needle = "  " + flag;
    std::size_t start = 0;
    while (start <= help_text.size()) {
        std::size_t end = help_text.find('\n', start);
        if (end == std::string::npos) end = help_text.size();
        const std::size_t len = end - start;
        if (len >= needle.size() && help_text.compare(start, needle.size(), needle) == 0) {
            if (len == needle.size()) return true;
            // The character after the switch decides, so that a longer switch with the same
            // beginning does not count: "--plain-fades" is not found in a line listing
            // "--plain-fades-x".
            const char next = help_text[start + needle.size()];
            if (next == ' ' || next == '\t' || next == '\r') return true;
        }
        start = end + 1;
    }
    return false;
}

Config apply_overrides(const Config& config, const std::map<std::string, std::string>& pins) {
    Config out = config;
    // Config::set refuses a key that could not be read back; such a pin is passed over and the
    // others still apply.
    for (const auto& [key, value] : pins) out.set(key, value);
    return out;
}

std::vector<std::string> converter_args(const Config& config, const QueueSettings& /*settings*/,
                                        const std::string& session_path,
                                        const std::string& output_path,
                                        const std::string& audio_dir) {
    std::vector<std::string> args;
    // A missing key or a value that is not a recognised yes or no adds nothing, so a switch
    // appears only when its setting is clearly on.
    auto flag = [&](const char* key, const char* sw) {
        if (config.get_bool(key, false)) args.emplace_back(sw);
    };

    args.push_back(session_path);
    args.emplace_back("-o");
    args.push_back(output_path);
    args.emplace_back("--no-pause");
    args.emplace_back("--report");
    if (!audio_dir.empty()) {
        args.emplace_back("--audio-dir");
        args.push_back(audio_dir);
    }
    flag("content.no_click", "--no-click");
    flag("content.drop_alt_takes", "--drop-alt-takes");
    flag("content.skip_hidden", "--skip-hidden-tracks");
    flag("content.skip_inactive", "--skip-inactive-tracks");
    flag("content.no_stretch", "--no-stretch");
    flag("tracks.keep_frozen", "--keep-frozen");
    flag("fades.plain", "--plain-fades");
    flag("master.plain", "--plain-master");
    // One setting gives two switches, and only the second is in GATED_FLAGS. With a help text that
    // lists neither, the first still reaches the converter.
    if (config.get_bool("fx.no_placeholders", false)) {
        args.emplace_back("--no-aax-slots");
        args.emplace_back("--skip-missing-fx");
    }
    flag("fx.prefer_clap", "--prefer-clap");
    flag("timeline.tempo_ramps", "--tempo-ramps");
    args.emplace_back("--predict");
    flag("midi.keep_inaudible", "--keep-inaudible-midi");
    flag("midi.truncate_to_clip", "--truncate-midi-to-clip");
    flag("color.no_track", "--no-track-colors");
    flag("color.no_clip", "--no-clip-colors");
    flag("fx.no_stand_ins", "--no-stand-ins");

    // The application numbers the comments modes 0 project, 1 item, 2 none.
    const std::string comments = config.get("comments.mode", "0");
    // The mode is compared as text and the switch is always sent; anything but "1" or "2", such as
    // "01", falls back to "project".
    args.emplace_back("--comments");
    args.emplace_back(comments == "1" ? "item" : comments == "2" ? "none" : "project");

    // Here the default sends no switch at all, and an unknown value acts like "0". The theme below
    // follows the same rule.
    const std::string bypassed = config.get("fx.bypassed", "0");
    if (bypassed == "1") args.emplace_back("--offline-bypassed-fx");
    if (bypassed == "2") args.emplace_back("--skip-bypassed-fx");

    const std::string theme = config.get("clips.pt_theme", "0");
    if (theme == "1" || theme == "2") {
        args.emplace_back("--pt-theme");
        args.emplace_back(theme == "1" ? "classic" : "dark");
    }
    return args;
}

std::vector<std::string> converter_args(const Config& config, const QueueSettings& settings,
                                        const std::string& session_path,
                                        const std::string& output_path,
                                        const std::string& audio_dir,
                                        const std::map<std::string, std::string>& pins) {
    return converter_args(apply_overrides(config, pins), settings, session_path, output_path,
                          audio_dir);
}

void drop_unlisted_flags(std::vector<std::string>& args, const std::string& help_text) {
    std::vector<std::string> kept;
    kept.reserve(args.size());
    for (std::string& arg : args) {
        // The test must come before the move below, which may leave `arg` empty.
        if (is_gated(arg) && !help_lists_flag(help_text, arg)) continue;
        kept.push_back(std::move(arg));
    }
    args = std::move(kept);
}

double ConverterProgress::fraction() const {
    if (steps < 1) return 0.0;
    // The guard avoids a division by zero for stages without parts. Step 3 of 8 with part 1 of 4
    // gives (3 + 0.25) / 8 = 0.40625.
    const double part = subs >= 1 ? static_cast<double>(sub) / subs : 0.0;
    const double f = (step + part) / steps;
    if (f < 0.0) return 0.0;
    // Reached when the last step still reports parts, or when `sub` exceeds `subs`, which
    // parse_progress_line does not refuse.
    if (f > 1.0) return 1.0;
    return f;
}

bool parse_progress_line(const std::string& raw, ConverterProgress& out) {
    const std::string line = strip_trailing_space_cr(raw);
    if (line.empty() || !starts_with(line, "progress ")) return false;
    // 9 is the length of "progress ". In "progress 3/8 audio 1/4" the index passes 3, the slash, 8
    // and the space, then the word, then 1/4.
    std::size_t pos = 9;
    ConverterProgress p;
    if (!read_number(line, pos, p.step)) return false;
    if (pos >= line.size() || line[pos] != '/') return false;
    ++pos;
    if (!read_number(line, pos, p.steps)) return false;
    // Zero steps are refused here, so a parsed line always gives fraction() a usable divisor. Step
    // 0 and step equal to steps are both valid.
    if (p.steps < 1 || p.step > p.steps) return false;
    if (pos >= line.size() || line[pos] != ' ') return false;
    ++pos;
    const std::size_t word_end = line.find(' ', pos);
    p.stage = line.substr(pos, word_end == std::string::npos ? std::string::npos : word_end - pos);
    // Two spaces before the word leave it empty and the line is refused. The part numbers are
    // optional, but once a space follows the word they must be complete.
    if (p.stage.empty()) return false;
    if (word_end != std::string::npos) {
        pos = word_end + 1;
        if (!read_number(line, pos, p.sub)) return false;
        if (pos >= line.size() || line[pos] != '/') return false;
        ++pos;
        if (!read_number(line, pos, p.subs)) return false;
        // Anything after the second number is ignored.
    }
    out = p;
    return true;
}

ConverterOutput read_converter_output(const std::string& text) {
    ConverterOutput result;
    std::string last;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim_output_line(text.substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;
        // The branches exclude each other and this one comes first, so a written path that happens
        // to contain the words of a later branch is still taken as a path. If several such lines
        // occur, the last wins.
        if (starts_with(line, "Wrote: ")) {
            result.written = line.substr(7);
        } else if (starts_with(line, "Refused: the folder \"")) {
            static const char* const kLink = "\" is a symbolic link.";
            static const char* const kForeign = "\" belongs to another user,";
            constexpr std::size_t kFrom = 21;  // after the opening quote
            // Searching from the right lets the folder's own name contain quotes. The text between
            // the opening quote and the match is the folder; an empty name is not recorded.
            const std::size_t link = line.rfind(kLink);
            const std::size_t foreign = line.rfind(kForeign);
            const std::size_t end = link != std::string::npos ? link : foreign;
            if (end != std::string::npos && end > kFrom) {
                result.refused_folder = line.substr(kFrom, end - kFrom);
                result.refused_foreign = link == std::string::npos;
            }
        } else if (line.find(" already exists - writing ") != std::string::npos) {
            result.name_taken = true;
        } else if (starts_with(line, "Could not write ") || starts_with(line, "Could not open ") ||
                   starts_with(line, "Could not read ")) {
            result.error = line;
        }
        last = line;
    }
    // The last non-empty line stands in only when nothing was written and no known failure line
    // was seen, so a refusal also ends up as the error text when it comes last. Empty output
    // leaves both fields empty.
    if (result.written.empty() && result.error.empty()) result.error = last;
    return result;
}

bool parse_warning_line(const std::string& raw, std::string& text) {
    const std::string line = strip_trailing_space_cr(raw);
    if (!starts_with(line, "warning kind=")) return false;
    // 13 is the length of "warning kind=". The kind runs to the next space and must not be empty;
    // it is checked but not handed back.
    const std::size_t space = line.find(' ', 13);
    if (space == std::string::npos || space == 13 || space + 1 >= line.size()) return false;
    text = line.substr(space + 1);
    return true;
}

bool parse_summary_line(const std::string& raw, std::map<std::string, long>& out) {
    const std::string line = strip_trailing_space_cr(raw);
    if (line.empty() || !starts_with(line, "summary ")) return false;
    std::map<std::string, long> pairs;
    std::size_t start = 8;
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        const std::string token = line.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = token.find('=');
        // Tokens that do not fit are skipped without failing the line, including the empty ones
        // that double spaces produce.
        if (eq == std::string::npos || eq == 0) continue;
        std::size_t pos = eq + 1;
        int value = 0;
        // The digits must reach the end of the token. "summary tracks=12 note=ok clips=7x"
        // therefore yields only tracks = 12, and a repeated key keeps its last value.
        if (!read_number(token, pos, value) || pos != token.size()) continue;
        pairs[token.substr(0, eq)] = value;
    }
    // A line with no usable pair counts as a failure.
    if (pairs.empty()) return false;
    out = std::move(pairs);
    return true;
}

}  // namespace vadodo
