/*
 * Turns the program's argument words into one CommandLine record, a single pass in which later
 * words overwrite what earlier ones set. Plain on/off switches are matched against a table; words
 * that take a value, set a number or touch several fields have branches of their own in
 * parse_command_line. A value that is not accepted does not stop the scan: a default is stored and
 * a note for the console is kept. Words that are not options are only collected;
 * join_session_words later probes the disk to find which run of them names the session.
 */
#include "cli/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "util/text_util.h"

namespace {

// Switches that set one field and take no value.
struct FlagWord {
    const char* word;
    // A pointer to member, so one loop can set whichever field the row names. It reaches bool
    // fields only; a switch that stores a number or sets two fields needs its own branch in
    // parse_command_line.
    bool ConvertOptions::*field;
    // The value stored in the field, not whether the switch is "on": --no-placeholders stores
    // false because its field says that placeholders are wanted.
    bool value;
};

// Rows may share a field, and the word met last on the command line decides: "--prefer-vst3
// --prefer-vst2" leaves prefer_vst3 false. The order of the rows does not matter, since the words
// are all different and compared whole.
const FlagWord kFlagWords[] = {
    {"--keep-alt-takes", &ConvertOptions::keep_alt_takes, true},
    {"--drop-alt-takes", &ConvertOptions::keep_alt_takes, false},
    {"--no-alt-takes", &ConvertOptions::keep_alt_takes, false},
    {"--list", &ConvertOptions::list_only, true},
    {"--report", &ConvertOptions::write_report, true},
    {"--no-stretch", &ConvertOptions::no_stretch, true},
    {"--keep-fade-clips", &ConvertOptions::keep_fade_clips, true},
    {"--no-fades", &ConvertOptions::no_fades, true},
    {"--no-click", &ConvertOptions::no_click, true},
    {"--dump-cache", &ConvertOptions::dump_cache, true},
    {"--dump-cc", &ConvertOptions::dump_cc, true},
    {"--no-placeholders", &ConvertOptions::placeholders, false},
    {"--no-aax-slots", &ConvertOptions::aax_slots, false},
    {"--skip-missing-fx", &ConvertOptions::skip_missing_fx, true},
    {"--skip-hidden-tracks", &ConvertOptions::skip_hidden_tracks, true},
    {"--skip-inactive-tracks", &ConvertOptions::skip_inactive_tracks, true},
    {"--no-sidechain", &ConvertOptions::no_sidechain, true},
    {"--prefer-vst3", &ConvertOptions::prefer_vst3, true},
    {"--prefer-vst2", &ConvertOptions::prefer_vst3, false},
    {"--prefer-clap", &ConvertOptions::prefer_clap, true},
    {"--kontakt-state", &ConvertOptions::kontakt_state, true},
    {"--no-kontakt-state", &ConvertOptions::kontakt_state, false},
    {"--keep-plugin-midi", &ConvertOptions::keep_plugin_midi, true},
    {"--usage-shared", &ConvertOptions::usage_shared, true},
    {"--keep-frozen", &ConvertOptions::keep_frozen, true},
    {"--keep-inaudible-midi", &ConvertOptions::keep_inaudible_midi, true},
    {"--truncate-midi-to-clip", &ConvertOptions::truncate_midi_to_clip, true},
    {"--no-track-colors", &ConvertOptions::no_track_colors, true},
    {"--no-clip-colors", &ConvertOptions::no_clip_colors, true},
    {"--plain-fades", &ConvertOptions::plain_fades, true},
    {"--plain-master", &ConvertOptions::plain_master, true},
    {"--no-stand-ins", &ConvertOptions::no_stand_ins, true},
    {"--no-ara", &ConvertOptions::no_ara, true},
    {"--overwrite", &ConvertOptions::overwrite, true},
};

// Words accepted for compatibility that change nothing.
const char* const kIgnoredWords[] = {"--recover-deleted", "--ghost-clips", "--predict"};

// The file kind is tested before opening because opening a pipe could wait for a writer. The trial
// open then shows that this user may read the file; the handle is closed at once, as only the
// answer is wanted.
bool opens_for_reading(const std::string& path) {
    if (!is_regular_file(path)) return false;
    FILE* f = open_for_reading(path);
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The caller must keep from + count within words.size(), as nothing is checked here. A count of 0
// gives an empty string.
std::string join_words(const std::vector<std::string>& words, size_t from, size_t count) {
    std::string out;
    for (size_t i = from; i < from + count; ++i) {
        if (i > from) out += ' ';
        out += words[i];
    }
    return out;
}

// "\n  --tempo "abc" is not a value it takes (it takes ...);\n      ... is used.\n"
std::string value_note(const std::string& option, const std::string& value, const char* takes,
                       const char* instead) {
    // The closing parenthesis and the full stop are added here, so `takes` and `instead` are
    // passed without end punctuation.
    return "\n  " + option + " \"" + value + "\" is not a value it takes (it takes " + takes +
           ");\n      " + instead + ".\n";
}

}  // namespace

double parse_tempo_word(const std::string& word) {
    // atof stops at the first character it cannot use: "120bpm" reads as 120 and "abc" as 0. It
    // also accepts "nan" and "inf", hence the finiteness test below; NaN would pass both range
    // comparisons, which are false for it.
    double t = std::atof(word.c_str());
    // Pro Tools stores tempos up to 999 quarter notes a minute; anything else is no tempo.
    if (!std::isfinite(t) || t <= 0.0 || t > 999.0) return 0.0;
    return t;
}

CommandLine parse_command_line(const std::vector<std::string>& args, bool pause_start) {
    CommandLine cl;
    // Set before the first word is read, so a scan that ends early at --help or an unknown option
    // still returns a usable pause setting.
    cl.pause_on_exit = pause_start;
    ConvertOptions& o = cl.options;
    const size_t n = args.size();
    for (size_t i = 0; i < n; ++i) {
        // A reference into `args`, so `w` still names the option after a branch has moved `i` on
        // to its value.
        const std::string& w = args[i];
        // An empty word would otherwise become a positional word and add a stray space to the
        // joined session path. An empty word standing as an option's value is still taken, because
        // the value branches step over it themselves.
        if (w.empty()) continue;
        // Tells only that another word follows, not that it suits the option. When it is false the
        // value branches below are all passed by, and an option such as a final "-o" ends in the
        // unknown-option branch.
        const bool has_value = i + 1 < n;

        if (w == "--help" || w == "-h") {
            cl.action = CommandAction::Help;
            return cl;
        }
        if (w == "--version") {
            cl.action = CommandAction::Version;
            return cl;
        }

        bool matched = false;
        for (const FlagWord& f : kFlagWords) {
            if (w == f.word) {
                o.*(f.field) = f.value;
                matched = true;
                break;
            }
        }
        if (!matched)
            for (const char* ignored : kIgnoredWords)
                if (w == ignored) matched = true;
        if (matched) continue;

        if (w == "--check") {
            o.check_only = true;
            // Undoes a --report met earlier in the scan.
            o.write_report = false;
        } else if (w == "--skip-bypassed-fx" || w == "--skip-muted-fx") {
            // One number holds the choice between leaving bypassed plug-ins out (2) and keeping
            // them offline (1), so the two cannot both be in force; the later switch wins.
            o.bypassed_fx_mode = 2;
        } else if (w == "--offline-bypassed-fx") {
            o.bypassed_fx_mode = 1;
        } else if (w == "--tempo-ramps") {
            o.tempo_ramps = true;
            // The value is optional, so the next word is consumed only when it is exactly "ramps"
            // or "steps". In "--tempo-ramps Song.ptx" the file name stays a positional word, while
            // "--tempo-ramps steps" sets the field back to false.
            if (has_value && (args[i + 1] == "ramps" || args[i + 1] == "steps")) {
                o.tempo_ramps = args[i + 1] == "ramps";
                ++i;
            }
        } else if (w == "--progress") {
            cl.progress = true;
        } else if (w == "--convert-twice") {
            cl.convert_twice = true;
        } else if (w == "--pause") {
            cl.pause_on_exit = true;
        } else if (w == "--no-pause") {
            // Needs two words after it: with "--learn chain.RfxChain" alone, i + 2 < n is 2 < 2,
            // which fails, and the option is reported as unknown. The scan goes on afterwards, so
            // a later --help, --version or unknown option replaces the Learn action.
            cl.pause_on_exit = false;
        } else if (w == "--learn" && i + 2 < n) {
            cl.learn_chain = args[i + 1];
            cl.learn_sign = args[i + 2];
            cl.action = CommandAction::Learn;
            i += 2;
        } else if (has_value && w == "-o") {
            o.output_path = args[++i];
        } else if (has_value && w == "--within") {
            o.within_folder = args[++i];
        } else if (has_value && w == "--audio-dir") {
            o.audio_dir = args[++i];
            // Kept apart from the path because convert_session chooses between this folder and its
            // default by the flag, not by whether the path is empty.
            o.audio_dir_given = true;
        } else if (has_value && w == "--tempo") {
            o.tempo_bpm = parse_tempo_word(args[++i]);
            // The exact comparison is sound because parse_tempo_word returns the literal 0.0 for
            // each refused value. A refused word also wipes an earlier tempo: "--tempo 120 --tempo
            // abc" leaves 0.
            if (o.tempo_bpm == 0.0)
                cl.value_notes.push_back(value_note(w, args[i], "a number of BPM above 0 and at most 999",
                                                    "the session's own tempo is used"));
        } else if (has_value && w == "--vstini") {
            o.vstini_path = args[++i];
        } else if (has_value && w == "--params") {
            // Repeated --params options add up in the order given, where the single-path options
            // keep just the last one.
            o.param_files.push_back(args[++i]);
        } else if (has_value && w == "--want-params") {
            o.want_params_path = args[++i];
        } else if (has_value && w == "--dump-corpus") {
            cl.dump_corpus_dir = args[++i];
            cl.dump_corpus_given = true;
        } else if (has_value && w == "--usage-json") {
            o.usage_json_path = args[++i];
        } else if (has_value && w == "--pt-theme") {
            const std::string& v = args[++i];
            // 0 stands both for "auto" and for a word that is not known, so the test below looks
            // at the word itself before adding a note.
            o.pt_theme = (v == "classic" || v == "light") ? 1 : v == "dark" ? 2 : 0;
            if (o.pt_theme == 0 && v != "auto")
                cl.value_notes.push_back(value_note(w, v, "auto, classic or dark",
                                                    "clip colours follow the session (auto)"));
        } else if (has_value && w == "--comments") {
            const std::string& v = args[++i];
            // An unknown word falls to 1, the same mode as "project": "items" gives 1 and a note,
            // "project" gives 1 without one.
            o.comments_mode = v == "item" ? 0 : v == "none" ? 2 : 1;
            if (o.comments_mode == 1 && v != "project")
                cl.value_notes.push_back(value_note(w, v, "project, item or none",
                                                    "comments go into the project notes (project)"));
        } else if (w[0] == '-') {
            // Must stay after the value branches, since it also catches options whose value is
            // missing. Nothing after this word is read. A session name that begins with "-" lands
            // here too, unless a folder is written before it, as in "./-take.ptx".
            cl.action = CommandAction::Unknown;
            cl.unknown_word = w;
            return cl;
        } else {
            // A path typed without quotes arrives as several words, so they are kept one by one
            // for join_session_words.
            cl.positional.push_back(w);
        }
    }
    return cl;
}

std::string join_session_words(const std::vector<std::string>& words) {
    const size_t n = words.size();
    // For "My", "Song.ptx" the tries are "My Song.ptx", "My", "Song.ptx"; going from long to short
    // keeps a file called "My" from being taken for the full name. The loop ends before `len`
    // reaches 0, so the unsigned count does not wrap, and with no words it is not entered.
    for (size_t len = n; len >= 1; --len)
        for (size_t start = 0; start + len <= n; ++start) {
            std::string candidate = join_words(words, start, len);
            if (opens_for_reading(candidate)) return candidate;
        }
    return join_words(words, 0, n);
}

std::string second_pass_output_path(const std::string& output_path) {
    // The last dot counts only when it comes after the last separator of either kind:
    // "out/song.rpp" becomes "out/song-2nd.rpp", but "mix.v2/song" keeps its whole text and
    // becomes "mix.v2/song-2nd.rpp".
    size_t dot = output_path.rfind('.');
    size_t sep = output_path.find_last_of("/\\");
    std::string stem = output_path;
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep))
        stem = output_path.substr(0, dot);
    return stem + "-2nd.rpp";
}
