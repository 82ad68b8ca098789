/*
 * Checks the command line of the converter from the help text up to the whole program. The help
 * tests compare the built-in text with a copy and feed each switch found in it back to the parser.
 * The subprocess tests start the real executable and compare standard output, standard error and
 * exit code byte for byte. The scan tests call the parser and its path and tempo helpers directly.
 * The main-flow tests run run_sesquin in this process with fake_convert in place of the
 * conversion; the two share state through g_fake, which the MainFlow fixture sets before each test
 * and clears after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/help_text.h"
#include "cli/main_flow.h"
#include "model/run.h"
#include "support/test_paths.h"

namespace {

// The help text exactly as the desktop application and users see it.
const char* const kGoldenHelp = R"HELP(sesquin: convert a Pro Tools session to a REAPER project

  sesquin "My Song.ptx" [-o out.rpp] [--tempo N]
          [--audio-dir "Audio Files"] [--drop-alt-takes]
          [--no-fades] [--keep-fade-clips]
          [--no-click] [--report]
          [--vstini reaper-vstplugins64.ini] [--dump-cache]
          [--params sesquin-params.tsv ...] [--want-params FILE]
          [--prefer-vst2]
          [--skip-bypassed-fx] [--offline-bypassed-fx]
          [--pt-theme auto|classic|dark]
          [--no-placeholders] [--no-aax-slots]
          [--comments project|item|none]
  sesquin --learn chain.RfxChain AAXSIGN

  BEFORE YOU START: Pro Tools does NOT need to be installed, and
  neither do its AAX plug-ins -- this reads the session file. But
  REAPER cannot load an AAX, so for a plug-in to open there you need
  its VST, VST2 or VST3 build installed. Same product, usually the
  same installer with a different box selected. An empty slot in REAPER
  is almost always that, not a failed conversion -- the settings are
  in the project either way and appear once the plug-in is there.

  --check                answer "will this session convert?" and write
                         NOTHING. Same reading, same report, no files.
                         Use it before converting, or to see exactly
                         which plug-ins you are missing.
  --skip-bypassed-fx     leave out every plug-in that was bypassed or
                         made inactive in Pro Tools.
  --prefer-vst2          load the VST2 build wherever your REAPER scan
                         has one, falling back to VST3 when it does
                         not. The default is VST3 where both are
                         installed.
  --offline-bypassed-fx  keep them in the chain but OFFLINE: no DSP,
                         no RAM, one click in REAPER to bring back.
  --pt-theme classic     clip colors as Pro Tools' Classic theme draws
                         them. The default follows the session: Dark
                         from Pro Tools 2020.11 on, Classic before.
  --no-placeholders      do not insert plug-ins whose settings could not
                         be read (they go in offline by default).
  --no-aax-slots         do not leave a named, bypassed slot where an
                         AAX-only plug-in sat. The default leaves one
                         so the chain order survives and you can see
                         exactly where a replacement goes.
  --skip-missing-fx      leave out a plug-in that is not installed for
                         REAPER on this machine (the report names each).
                         The default writes it under its own name.
  --no-click             leave out Click tracks: every track holding
                         only Click II (any number of it), whatever its
                         name, and an empty track named Click. A track
                         holding anything else stays, named in the report.
  --skip-hidden-tracks   leave out tracks hidden in Pro Tools, with their
                         clips and plug-ins, even ones that play. A hidden
                         track a written track needs (an aux it sends or
                         outputs to, a key input, its folder) is kept.
                         The report names every track left out or kept.
  --skip-inactive-tracks leave out tracks made inactive in Pro Tools
                         (silent there; by default written muted). Kept
                         the same way when a written track needs one.
  --comments MODE        where Pro Tools track comments go: project
                         (the project notes window, one line per
                         track; the default), item (a small empty
                         item at the start of each commented track,
                         notes on the item), or none.
  --keep-frozen          deliver a track frozen in Pro Tools frozen in
                         REAPER: Pro Tools' own render plays, locked, and
                         Track > Unfreeze gives back the source clips and
                         plug-ins. Off: frozen tracks convert unfrozen.
  --keep-inaudible-midi  play the MIDI Pro Tools silences: notes and
                         controllers outside a clip's boundary are written
                         unmuted (by default they are kept, muted).
  --truncate-midi-to-clip
                         cut notes at the clip edge. By default a note
                         rings its full length past the edge, as Pro
                         Tools plays it; the notes are not shortened
                         either way, only the item.
  --no-stand-ins         leave Avid's own plug-ins as named, switched-off
                         slots instead of REAPER's stock equivalents: EQ3
                         7-Band, Dyn3 Compressor/Limiter and Expander/Gate,
                         Channel Strip, and Trim's gain and one-sided
                         polarity. Clip Effects are not plug-ins and still
                         carry.
  --progress             for the app: on stderr, one line per stage
                         ("progress 2/6 tracks") while converting, then
                         "progress 6/6 done" and one summary line
                         ("summary tracks=.. clips=.. notes=.. fx=..
                         written=.. needs_look=.."). Stdout is unchanged.
                         When something went wrong on this tool's side,
                         "problem kind=<kind> <detail>" comes just before
                         the summary, which then ends "problem=1".
  --no-track-colors      leave every track in REAPER's default color.
  --plain-master         keep the Pro Tools master fader on REAPER's master,
                         also where the master has plug-ins and its fader is
                         away from 0 dB or automated (the plug-ins then run
                         before the fader, not after it as in Pro Tools).
                         Without it such a master fader is written as a
                         track of its own that every track plays through
  --plain-fades          write every fade as an ordinary REAPER fade, also
                         where no REAPER shape follows Pro Tools' curve
                         (those are otherwise written as an envelope on
                         the item).
  --no-clip-colors       leave clips in their track's color.
  --tempo-ramps [ramps|steps]
                         write each drawn tempo ramp as one REAPER linear
                         tempo point instead of the steps Pro Tools stores.
                         Beat-anchored things after a ramp (bar lines,
                         tick-based items, MIDI notes) move by a few ms,
                         which the report prints; the default (steps)
                         keeps every position exactly as computed.
  --prefer-clap          use a plug-in's CLAP build where REAPER has one AND
                         its settings can be carried to it; otherwise the
                         VST build keeps them and the report says so.
  --usage-json FILE      also write an anonymous summary of this run to
                         FILE (counts, plug-in names and how each one
                         converted; no names of yours, no paths). This
                         program sends nothing; the app sends the file
                         only for people who switched usage summaries on.
  --usage-shared         the report's PRIVACY paragraph says that summary
                         is being shared (the app passes this with it).
  --predict              accepted and ignored: since v194 every plug-in
                         the converter can name is tried, including ones
                         no rule was written for, and the report names
                         every one whose settings were predicted.
  --no-kontakt-state     insert Kontakt without its settings (they are
                         written by default; --kontakt-state is the
                         default spelled out).
  --keep-plugin-midi     keep the MIDI trigger of FabFilter Pro-C 2 and
                         Saturn 2 as saved. By default it is switched
                         off on tracks that carry MIDI, where REAPER
                         would feed the track's notes to the plug-in.
  --no-sidechain         leave out sidechain (key input) routing.
  --no-stretch           ignore elastic audio: clips play unstretched.
  --list                 print the session's tempo, sample rate, tracks
                         and buses.
  --dump-cc              print the decoded MIDI controller streams
                         (for bug reports).
  --pause / --no-pause   hold the window open when finished. On
                         Windows this is on by default (so a
                         drag-and-drop run stays readable); on
                         macOS and Linux it is off.
  --report               also write a conversion report (.txt) next to
                         the .rpp: track list, plug-ins, what needs a look.
  --within FOLDER        the project's folder lies inside FOLDER: every
                         folder between them is opened without following
                         a link and held while the project and report are
                         written. A link there, or another user's folder
                         in a folder others can write, is refused and
                         nothing is written (exit 1).
  --learn                teach this program a plug-in from a REAPER
                         .RfxChain export holding that one plug-in.
                         AAXSIGN is the 8-character signature this
                         program reports for it. Written to
                         sesquin-plugins.txt beside this program.

Or drag a .ptx file onto this program.
)HELP";

// The one %s takes the refused word, so this must go through unknown() before it is compared. It
// ends in a newline and kPause begins with one, which leaves an empty line between the two when a
// run both refuses a word and pauses.
const char* const kUnknownFormat =
    "\n  Unknown option: %s\n\n  Nothing was converted. Run  sesquin --help  for the options\n"
    "  this version understands.\n";
const char* const kNoInput = "sesquin: drag a .ptx file onto this program.\n";
// Expected at the end of standard output only in the rows where --pause was read before the run
// ended in a refusal. The help and version rows leave it out even with --pause in front.
const char* const kPause = "\n  Press Enter to close.\n";

// The buffer holds the fixed text plus a short word. snprintf cuts anything beyond 511 characters,
// so a test with a very long word would compare against a shortened text and needs a larger
// buffer.
std::string unknown(const std::string& word) {
    char buf[512];
    std::snprintf(buf, sizeof buf, kUnknownFormat, word.c_str());
    return buf;
}

// The desktop application's probe: two spaces, the switch, then a space, a tab, a carriage
// return or the end of the line.
bool help_lists_flag(const std::string& help, const std::string& flag) {
    // The two spaces are compared at the very start of a line, so a switch counts only where it
    // opens its own entry. The bracketed usage lines are indented deeper and never match, and
    // --no-pause, which stands second on the line of --pause, is not found either.
    const std::string needle = "  " + flag;
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        // compare() shortens its range to the length of the line, so empty and short lines are
        // simply unequal and need no length check first.
        if (line.compare(0, needle.size(), needle) != 0) continue;
        // A switch may fill its line with the description starting on the next one, as
        // --truncate-midi-to-clip does. There is no following character to look at then.
        if (line.size() == needle.size()) return true;
        // Any other character means the line holds a longer switch: for --plain, the line of
        // --plain-master has '-' here. The loop goes on instead of failing, because a later line
        // may still hold the exact switch.
        char next = line[needle.size()];
        if (next == ' ' || next == '\t' || next == '\r') return true;
    }
    return false;
}

// A change to the help text is a change the desktop application's probe and its users see:
// the text is kept word for word here, so that any change is made in both places on purpose.
TEST(HelpText, IsUnchangedFromTheCopyKeptHere) { EXPECT_EQ(std::string(kHelpText), kGoldenHelp); }

// What the help promises: every switch it names (on its own line or in the usage lines) is one
// the program takes, with the value the help shows for it, and every line fits a terminal of
// 80 columns.
TEST(HelpText, EverySwitchItNamesIsTakenAndEveryLineFits80Columns) {
    const std::string help = kHelpText;
    std::istringstream lines(help);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        EXPECT_LE(line.size(), 80u) << "line " << number << ": " << line;
    }
    std::vector<std::string> named;
    // Looks for every double hyphen, then sorts out which ones start a switch. Stepping on by 2
    // passes the hyphens just examined, so the search always advances.
    for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        // A switch starts the text or follows a space, an opening bracket or a newline. Hyphens
        // inside a longer word are passed over.
        if (at > 0 && help[at - 1] != ' ' && help[at - 1] != '[' && help[at - 1] != '\n') continue;
        size_t end = at + 2;
        // The word runs over letters, digits and hyphens, so "[--no-aax-slots]" gives
        // --no-aax-slots without the bracket. The cast is needed because isalnum is undefined for
        // negative char values.
        while (end < help.size() && (std::isalnum(static_cast<unsigned char>(help[end])) || help[end] == '-'))
            ++end;
        const std::string word = help.substr(at, end - at);
        // A dash used as punctuation, as in "plug-ins -- this reads", gives a word of length 2 and
        // is dropped. The search in the list keeps one entry for a switch named both in the usage
        // lines and on its own line.
        if (word.size() > 2 && std::find(named.begin(), named.end(), word) == named.end())
            named.push_back(word);
    }
    // Guards the loop below: if the scan found few or no switches, that loop would pass without
    // having checked much.
    EXPECT_GT(named.size(), 30u);
    for (const std::string& word : named) {
        // The word, then the values the help shows after it (a switch that takes none leaves
        // them as session words).
        const CommandLine cl = parse_command_line({word, "auto", "x"}, false);
        // Two extra words are enough for the greediest switch, --learn, which takes two. A switch
        // without a value leaves "auto" and "x" as session words, which are not refused, so a
        // refusal here can only concern the switch itself.
        EXPECT_NE(cl.action, CommandAction::Unknown) << word;
        EXPECT_NE(cl.unknown_word, word);
    }
}

// Goes through the same matching as the application's probe. A switch that is still parsed but no
// longer opens a line of the help would fail here, because the application would take it as
// unsupported.
TEST(HelpText, ListsEverySwitchTheApplicationProbes) {
    const char* probed[] = {"--keep-inaudible-midi", "--truncate-midi-to-clip", "--no-track-colors",
                            "--no-clip-colors",      "--no-stand-ins",          "--skip-missing-fx",
                            "--skip-hidden-tracks",  "--skip-inactive-tracks",  "--plain-fades",
                            "--plain-master",        "--progress",              "--usage-json",
                            "--usage-shared",        "--within"};
    for (const char* flag : probed) EXPECT_TRUE(help_lists_flag(kHelpText, flag)) << flag;
    // The probe is exact: a prefix of a listed switch is not listed.
    EXPECT_FALSE(help_lists_flag(kHelpText, "--plain"));
    EXPECT_FALSE(help_lists_flag(kHelpText, "--skip"));
}

// ---- The program as a subprocess -------------------------------------------------------------

struct RunCase {
    // Passed in this order, which matters: the scan reads from left to right, and the first word
    // that settles the outcome ends it.
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    std::string err;
};

// Help and version end with 0, an unknown word with 2, and a missing or unreadable session with 1.
// A switch at the end without its value is reported as unknown itself, as "-o" is, and so is
// --learn with only one of its two words.
TEST(CommandLineProgram, OutputAndExitCodes) {
    const std::string help = kGoldenHelp;
    // Version and build number are also spelled out in the two usage file tests,
    // UsageFileOfAFailedRun and UsageFileWrapsTheBody. A new release has to change all three
    // places together.
    const std::string version = "sesquin 1.0.2 (build 308)\n";
    // Rows that reach a refusal name --pause or --no-pause because the default differs between
    // platforms. In the row "--pause --bogus --no-pause" the scan stops at --bogus, so the last
    // word is never read and the pause text is still expected.
    const RunCase cases[] = {
        {{"--help"}, 0, help, ""},
        {{"-h"}, 0, help, ""},
        {{"--pause", "--help"}, 0, help, ""},                 // help never pauses
        {{"--version"}, 0, version, ""},
        {{"--pause", "--version", "--bogus"}, 0, version, ""},  // later words unread
        {{"--no-pause", "--bogus", "--help"}, 2, unknown("--bogus"), ""},
        {{"--pause", "--bogus", "--no-pause"}, 2, unknown("--bogus") + kPause, ""},
        {{"--no-pause", "-x"}, 2, unknown("-x"), ""},
        {{"--no-pause", "--Help"}, 2, unknown("--Help"), ""},
        {{"--no-pause", "-o"}, 2, unknown("-o"), ""},
        {{"--no-pause", "--tempo"}, 2, unknown("--tempo"), ""},
        {{"--no-pause", "--usage-json"}, 2, unknown("--usage-json"), ""},
        {{"--no-pause", "--learn", "chain.RfxChain"}, 2, unknown("--learn"), ""},
        {{"--no-pause"}, 1, kNoInput, ""},
        {{"--no-pause", "", ""}, 1, kNoInput, ""},
        {{"--pause"}, 1, std::string(kNoInput) + kPause, ""},
        {{"--no-pause", "--check", "--report", "--tempo", "90"}, 1, kNoInput, ""},
        // Not converted: the stage-0 line, the refusal with its sentence, no closing "done" line.
        {{"--no-pause", "--progress", "missing.ptx"}, 1,
         "\n  No such file:\n    missing.ptx\n\n  Not converted: the session file was not found. "
         "The file may have been moved, renamed or deleted, or its drive is not connected.\n",
         "progress 0/6 reading\n"},
    };
    for (const auto& c : cases) {
        // The brackets keep empty words visible in a failure message: the row with two empty words
        // reads [--no-pause][][].
        std::string joined;
        for (const auto& a : c.args) joined += "[" + a + "]";
        auto r = testsupport::run_program(testsupport::sesquin_exe(), c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << joined;
        EXPECT_EQ(r.out, c.out) << joined;
        EXPECT_EQ(r.err, c.err) << joined;
    }
}

// A run that fails before reading a session still writes a complete JSON object, with "result" set
// to "failed" and the session and lists empty, so a reader of the file meets the same keys as
// after a success.
TEST(CommandLineProgram, UsageFileOfAFailedRun) {
    testsupport::TempDir dir;
    const std::string file = dir.file("usage.json");
    auto r = testsupport::run_program(testsupport::sesquin_exe(),
                                      {"--no-pause", "missing.ptx", "--usage-json", file});
    EXPECT_EQ(r.exit_code, 1);
    // Binary mode keeps the bytes as written, so the comparison also covers the line ending.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "{\"schema\":\"vantrel-usage 1\",\"converter\":\"1.0.2\",\"build\":308,"
              "\"result\":\"failed\",\"session\":{},\"plugins\":[],\"not_converted\":[],"
              "\"warnings\":[]}\n");

    // A check writes no usage file.
    const std::string checked = dir.file("check.json");
    // The result is not looked at, since the missing session makes this run fail anyway. Only the
    // absence of the file counts.
    testsupport::run_program(testsupport::sesquin_exe(),
                             {"--no-pause", "--check", "missing.ptx", "--usage-json", checked});
    EXPECT_FALSE(std::filesystem::exists(checked));

    // A file that cannot be written is said, and the exit code stays.
    auto bad = testsupport::run_program(
        testsupport::sesquin_exe(),
        {"--no-pause", "missing.ptx", "--usage-json", dir.file("no/such/folder/u.json")});
    EXPECT_EQ(bad.exit_code, 1);
    // Without --progress the refusal closes with the hint about quotes, where the row with
    // --progress in the table above closes with a sentence on the cause. The note on the usage
    // file follows on standard output, not on standard error.
    EXPECT_EQ(bad.out,
              "\n  No such file:\n    missing.ptx\n\n  If the name has spaces, put it in quotes:\n"
              "    sesquin \"My Song.ptx\"\n  could not write the usage summary file " +
                  dir.file("no/such/folder/u.json") + " (no such folder)\n");
}

// ---- Option scan ------------------------------------------------------------------------------

struct OptionCase {
    std::vector<std::string> args;
    // A predicate instead of a complete expected CommandLine lets a row name just the fields it is
    // about. A new option then needs a new row and no change to the others.
    std::function<bool(const CommandLine&)> holds;
    const char* what;
};

TEST(CommandLineScan, OptionsTable) {
    using CL = const CommandLine&;
    const OptionCase cases[] = {
        {{}, [](CL c) {
             // The modes are plain numbers. comments_mode is 0 for item, 1 for project and 2 for
             // none; pt_theme is 0 for auto, 1 for classic and 2 for dark; bypassed_fx_mode is 1
             // for offline and 2 for skip, with 0 when neither was asked for. A tempo_bpm of 0
             // means that no tempo was given.
             const auto& o = c.options;
             return o.keep_alt_takes && o.placeholders && o.prefer_vst3 && o.aax_slots &&
                    o.kontakt_state && o.comments_mode == 1 && o.pt_theme == 0 &&
                    o.bypassed_fx_mode == 0 && !o.write_report && !o.check_only &&
                    o.audio_dir == "Audio Files" && !o.audio_dir_given && o.tempo_bpm == 0;
         }, "defaults"},
        {{"--check", "--report"}, [](CL c) { return c.options.check_only && c.options.write_report; },
         "check then report writes the report"},
        {{"--report", "--check"}, [](CL c) { return c.options.check_only && !c.options.write_report; },
         "report then check clears it"},
        {{"-o", "out.rpp", "--audio-dir", "A B"}, [](CL c) {
             // audio_dir_given tells a folder the user named from the default text, which the
             // value of audio_dir alone could not do if someone passed "Audio Files". The empty
             // positional list shows that both values were consumed and not also kept as session
             // words.
             return c.options.output_path == "out.rpp" && c.options.audio_dir == "A B" &&
                    c.options.audio_dir_given && c.positional.empty();
         }, "value options take the next word"},
        {{"-o", "--help"}, [](CL c) {
             // The word after -o is taken unread. "--help" becomes the output path here and the
             // action stays Convert, so no help is printed.
             return c.action == CommandAction::Convert && c.options.output_path == "--help";
         }, "a value is taken even when it looks like an option"},
        {{"--tempo", "97.5"}, [](CL c) { return c.options.tempo_bpm == 97.5; }, "tempo"},
        {{"--tempo", "fast"}, [](CL c) { return c.options.tempo_bpm == 0; }, "no number"},
        {{"--tempo-ramps", "steps"}, [](CL c) { return !c.options.tempo_ramps && c.positional.empty(); },
         "steps consumed"},
        {{"--tempo-ramps", "ramps"}, [](CL c) { return c.options.tempo_ramps && c.positional.empty(); },
         "ramps consumed"},
        {{"--tempo-ramps", "song.ptx"}, [](CL c) {
             // The value of this switch is optional: the next word is consumed only when it is
             // "ramps" or "steps". Anything else is left in place, so a session path may follow
             // directly, and the switch then means ramps.
             return c.options.tempo_ramps && c.positional == std::vector<std::string>{"song.ptx"};
         }, "a path after tempo-ramps stays positional"},
        {{"--pt-theme", "light"}, [](CL c) { return c.options.pt_theme == 1; }, "light is classic"},
        {{"--pt-theme", "classic"}, [](CL c) { return c.options.pt_theme == 1; }, "classic"},
        {{"--pt-theme", "dark"}, [](CL c) { return c.options.pt_theme == 2; }, "dark"},
        {{"--pt-theme", "drak"}, [](CL c) { return c.options.pt_theme == 0; }, "misspelt is auto"},
        {{"--comments", "item"}, [](CL c) { return c.options.comments_mode == 0; }, "item"},
        {{"--comments", "none"}, [](CL c) { return c.options.comments_mode == 2; }, "none"},
        {{"--comments", "itme"}, [](CL c) { return c.options.comments_mode == 1; }, "misspelt is project"},
        {{"--skip-muted-fx"}, [](CL c) { return c.options.bypassed_fx_mode == 2; }, "skip muted"},
        {{"--skip-bypassed-fx", "--offline-bypassed-fx"}, [](CL c) { return c.options.bypassed_fx_mode == 1; },
         "later word wins"},
        {{"--prefer-vst2", "--no-kontakt-state", "--no-placeholders", "--no-aax-slots", "--drop-alt-takes"},
         [](CL c) {
             // Each of these is true in the defaults row above, so a false value here can only
             // come from its switch.
             const auto& o = c.options;
             return !o.prefer_vst3 && !o.kontakt_state && !o.placeholders && !o.aax_slots &&
                    !o.keep_alt_takes;
         }, "switches that clear"},
        {{"--no-alt-takes"}, [](CL c) { return !c.options.keep_alt_takes; },
         "no-alt-takes drops them as drop-alt-takes does"},
        {{"--params", "a.tsv", "--params", "b.tsv", "--vstini", "v.ini", "--want-params", "w.txt"},
         [](CL c) {
             // --params may be repeated and collects its files in the order given.
             return c.options.param_files == std::vector<std::string>{"a.tsv", "b.tsv"} &&
                    c.options.vstini_path == "v.ini" && c.options.want_params_path == "w.txt";
         }, "table paths"},
        {{"--recover-deleted", "--ghost-clips", "--predict", "x"}, [](CL c) {
             // With "x" as the only session word, the row shows that these switches take no value
             // and are not themselves mistaken for part of a path.
             return c.action == CommandAction::Convert && c.positional == std::vector<std::string>{"x"};
         }, "accepted and ignored"},
        {{"--progress", "--convert-twice", "--dump-corpus", "d"}, [](CL c) {
             return c.progress && c.convert_twice && c.dump_corpus_given && c.dump_corpus_dir == "d";
         }, "process-wide switches"},
        {{"--learn", "c.RfxChain", "ABCDEFGH", "--list"}, [](CL c) {
             // The action stays Learn although --list follows, and the two words after --learn are
             // kept apart as chain and signature.
             return c.action == CommandAction::Learn && c.learn_chain == "c.RfxChain" &&
                    c.learn_sign == "ABCDEFGH";
         }, "learn takes two words"},
        {{"My", "", "Song.ptx"}, [](CL c) {
             // Dropping empty words keeps the later join from putting extra spaces into the
             // session name.
             return c.positional == std::vector<std::string>{"My", "Song.ptx"};
         }, "empty words are skipped"},
        {{"--pause", "--no-pause"}, [](CL c) { return !c.pause_on_exit; }, "no-pause last"},
        {{"--no-pause", "--pause"}, [](CL c) { return c.pause_on_exit; }, "pause last"},
    };
    for (const auto& c : cases) {
        CommandLine cl = parse_command_line(c.args, false);
        EXPECT_TRUE(c.holds(cl)) << c.what;
    }
}

// A usable tempo lies above 0 and at most at 999; everything else gives 0, the same value as no
// tempo at all. Exact comparison works because the expected numbers have exact binary forms, and a
// NaN let through would fail since it equals nothing, itself included.
TEST(CommandLineScan, TempoThatIsNoSaneTempoCountsAsNone) {
    struct {
        const char* word;
        double bpm;
    } cases[] = {{"120", 120}, {"1", 1},     {"960", 960},  {"999", 999}, {"0", 0},
                 {"-90", 0},   {"inf", 0},   {"nan", 0},    {"1e308", 0},  {"0.5", 0.5},
                 {"999.5", 0}, {"5000", 0}};
    for (const auto& c : cases) EXPECT_EQ(parse_tempo_word(c.word), c.bpm) << c.word;
}

// Only a dot after the last slash or backslash starts an extension. "out/My.Song.rpp" loses just
// ".rpp" and becomes "out/My.Song-2nd.rpp", while the dot in "my.dir/Song" belongs to the folder
// and stays. The result ends in "-2nd.rpp" even when the input had no extension.
TEST(CommandLineScan, SecondPassOutputPath) {
    EXPECT_EQ(second_pass_output_path("out/Song.rpp"), "out/Song-2nd.rpp");
    EXPECT_EQ(second_pass_output_path("out/My.Song.rpp"), "out/My.Song-2nd.rpp");
    EXPECT_EQ(second_pass_output_path("my.dir/Song"), "my.dir/Song-2nd.rpp");
    EXPECT_EQ(second_pass_output_path("my.dir\\Song"), "my.dir\\Song-2nd.rpp");
    EXPECT_EQ(second_pass_output_path("Song"), "Song-2nd.rpp");
}

// An unquoted path with spaces arrives as several words. The join looks for a run of neighbouring
// words that, put together with single spaces, names an existing file, and leaves out stray words
// on either side of it.
TEST(CommandLineScan, JoinsWordsIntoAnExistingSession) {
    testsupport::TempDir dir;
    // The temporary stream closes at the end of the statement, so the file exists before the first
    // join looks for it.
    std::ofstream(dir.file("My Song.ptx")) << "x";
    std::ofstream(dir.file("Sess")) << "x";
    std::filesystem::create_directory(dir.file("Sess x"));
    const std::string d = dir.path();
    EXPECT_EQ(join_session_words({d + "/My", "Song.ptx"}), d + "/My Song.ptx");
    // All three words together give "My Song.ptx stray", which names nothing; the run without the
    // last word names the file and is taken.
    EXPECT_EQ(join_session_words({d + "/My", "Song.ptx", "stray"}), d + "/My Song.ptx");
    EXPECT_EQ(join_session_words({"stray", d + "/My", "Song.ptx"}), d + "/My Song.ptx");
    // A folder is no session: the shorter run that names a file wins.
    EXPECT_EQ(join_session_words({d + "/Sess", "x"}), d + "/Sess");
    // When no run names a file, all words are joined, so a later refusal can show the full name as
    // the user typed it.
    EXPECT_EQ(join_session_words({d + "/No", "Such.ptx"}), d + "/No Such.ptx");
    EXPECT_EQ(join_session_words({}), "");
}

// ---- main's flow, in-process with a stand-in conversion ---------------------------------------

struct RecordingSink : PtxSink {
    // Grows over all runs of one test. A test that compares the text of a single run must clear it
    // first or know that the earlier runs wrote nothing.
    std::string text;
    int write(const char* t) override {
        text += t;
        return 0;
    }
};

struct FakeConversion {
    int result = 0;
    std::vector<ConvertOptions> calls;
    std::vector<bool> had_progress;
    std::string problem_kind, problem_detail, summary, usage_body;
};
// fake_convert is a plain function with no parameter for test data, so it finds its settings here.
// The pointer is null outside a MainFlow test, and calling fake_convert then would dereference
// null.
FakeConversion* g_fake = nullptr;

// Converts nothing and touches no file: it records the options, fills the outputs the caller asked
// for and returns the result set by the test. Both result and finished may be null.
int fake_convert(const ConvertOptions& options, ApiResult* result, vadodo::Progress* progress,
                 ::Run* finished) {
    ::Run run;
    g_fake->calls.push_back(options);
    g_fake->had_progress.push_back(progress != nullptr);
    // The self-test case relies on the lengths of these two strings, 6 and 7, so changing them
    // means changing its expected text.
    if (result) {
        result->report_text = "report";
        result->console_text = "console";
    }
    // An empty kind stands for a run without a problem; noting it anyway would record one with no
    // name.
    if (!g_fake->problem_kind.empty()) run.problem.note(g_fake->problem_kind, g_fake->problem_detail);
    run.summary_line = g_fake->summary;
    run.usage_body = g_fake->usage_body;
    if (finished) *finished = std::move(run);
    return g_fake->result;
}

// The test framework builds a new fixture for each test, so the records, the settings and the
// captured text start empty every time.
class MainFlow : public ::testing::Test {
protected:
    void SetUp() override { g_fake = &fake_; }
    // fake_ is destroyed with the fixture, and clearing the pointer keeps it from outliving the
    // object it points to.
    void TearDown() override { g_fake = nullptr; }
    // Builds an argument vector as a C main receives it. run({"Song.ptx"}) gives a count of 3 and
    // four pointers, the last one null. The pointers refer to the strings in args, so args must
    // not change once they are collected. Since --no-pause is added last, it overrides the
    // platform default, but a list ending in a switch without its value would swallow it.
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "/opt/sesquin/sesquin");
        args.push_back("--no-pause");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return run_sesquin(static_cast<int>(args.size()), argv.data(), fake_convert, &sink_);
    }
    FakeConversion fake_;
    RecordingSink sink_;
};

TEST_F(MainFlow, SessionPathAndAudioFolder) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("My Song.ptx")) << "x";
    EXPECT_EQ(run({dir.path() + "/My", "Song.ptx", "extra"}), 0);
    // ASSERT instead of EXPECT, because the lines below index into calls and must not run when the
    // entry is missing.
    ASSERT_EQ(fake_.calls.size(), 1u);
    EXPECT_EQ(fake_.calls[0].session_path, dir.path() + "/My Song.ptx");
    // The default folder is placed beside the session. The path is cut at its last slash or
    // backslash and joined with a forward slash, so "C:\\S\\Song.ptx" gives "C:\\S/Audio Files",
    // and a bare file name gives "./Audio Files". A folder the user named is passed on unchanged.
    EXPECT_EQ(fake_.calls[0].audio_dir, dir.path() + "/Audio Files");
    EXPECT_EQ(fake_.calls[0].program_path, "/opt/sesquin/sesquin");
    EXPECT_FALSE(fake_.had_progress[0]);

    EXPECT_EQ(run({"Song.ptx", "--audio-dir", "Elsewhere"}), 0);
    EXPECT_EQ(fake_.calls[1].audio_dir, "Elsewhere");
    EXPECT_EQ(run({"C:\\S\\Song.ptx"}), 0);
    EXPECT_EQ(fake_.calls[2].audio_dir, "C:\\S/Audio Files");
    EXPECT_EQ(run({"Song.ptx"}), 0);
    EXPECT_EQ(fake_.calls[3].audio_dir, "./Audio Files");
    // The sink has gathered all four runs by now, so this covers each of them, including the
    // first, whose stray word "extra" is dropped without a message.
    EXPECT_EQ(sink_.text, "");
}

// A value that is not taken costs a note but not the conversion. "light" stays silent because it
// is accepted as another word for classic.
TEST_F(MainFlow, OptionValuesNotTakenAreNamedAndTheDefaultIsUsed) {
    struct Case {
        std::vector<std::string> args;
        std::string note;  // empty: a value the converter takes, nothing said
    };
    const std::vector<Case> cases = {
        {{"--tempo", "abc"},
         "\n  --tempo \"abc\" is not a value it takes (it takes a number of BPM above 0 and at "
         "most 999);\n      the session's own tempo is used.\n"},
        {{"--tempo", "1200"},
         "\n  --tempo \"1200\" is not a value it takes (it takes a number of BPM above 0 and at "
         "most 999);\n      the session's own tempo is used.\n"},
        {{"--comments", "bogus"},
         "\n  --comments \"bogus\" is not a value it takes (it takes project, item or none);\n"
         "      comments go into the project notes (project).\n"},
        {{"--pt-theme", "bogus"},
         "\n  --pt-theme \"bogus\" is not a value it takes (it takes auto, classic or dark);\n"
         "      clip colours follow the session (auto).\n"},
        {{"--tempo", "97.5"}, ""},
        {{"--comments", "project"}, ""},
        {{"--comments", "none"}, ""},
        {{"--pt-theme", "auto"}, ""},
        {{"--pt-theme", "light"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // Without this, the note from one row would still be there when the next row is compared.
        sink_.text.clear();
        std::vector<std::string> args = c.args;
        args.push_back("Song.ptx");
        EXPECT_EQ(run(args), 0);  // the conversion goes on
        EXPECT_EQ(sink_.text, c.note);
    }
    // Each row runs one conversion, so an index into calls is also the index of its row: 0 is the
    // tempo "abc", 2 the bogus comments mode and 3 the bogus theme.
    ASSERT_EQ(fake_.calls.size(), cases.size());
    EXPECT_EQ(fake_.calls[0].tempo_bpm, 0.0);
    EXPECT_EQ(fake_.calls[2].comments_mode, 1);
    EXPECT_EQ(fake_.calls[3].pt_theme, 0);
}

// The order is part of the contract: the done line, then the problem, then the summary as the last
// line. The fake prints nothing itself, so all the captured text comes from the main flow.
TEST_F(MainFlow, ClosingLinesUnderProgress) {
    fake_.problem_kind = "unmatched-tracks";
    fake_.problem_detail = "2 tracks";
    fake_.summary = "summary tracks=3 clips=4 notes=0 fx=1 written=1 needs_look=2 problem=1";
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"Song.ptx", "--progress"}), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fake_.had_progress[0]);
    EXPECT_EQ(err, "progress 6/6 done\nproblem kind=unmatched-tracks 2 tracks\n" + fake_.summary + "\n");

    // A failed run has no "done" line; without --progress nothing goes to standard error.
    fake_.result = 1;
    // With the summary emptied, the problem line must stand alone; an empty summary adds no blank
    // line.
    fake_.summary.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"Song.ptx", "--progress"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "problem kind=unmatched-tracks 2 tracks\n");
    // The problem is still set in the fake, so the empty result shows that the missing --progress
    // holds the line back, not the lack of anything to report.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"Song.ptx"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(MainFlow, ConvertTwice) {
    EXPECT_EQ(run({"Song.ptx", "--convert-twice", "-o", "out.dir/Song.rpp", "--progress"}), 0);
    ASSERT_EQ(fake_.calls.size(), 2u);
    // The dot in "out.dir" shows that the suffix goes before the extension of the file name. The
    // second pass may overwrite its file while the first may not, and it gets no progress object,
    // so the stages are reported once.
    EXPECT_EQ(fake_.calls[1].output_path, "out.dir/Song-2nd.rpp");
    EXPECT_TRUE(fake_.calls[1].overwrite);
    EXPECT_FALSE(fake_.calls[0].overwrite);
    EXPECT_FALSE(fake_.had_progress[1]);
    fake_.calls.clear();

    // The first pass still runs, hence one recorded call. The refusal comes only when the second
    // pass would need a different output name, and it turns the exit code into 1.
    EXPECT_EQ(run({"Song.ptx", "--convert-twice"}), 1);
    EXPECT_EQ(fake_.calls.size(), 1u);
    EXPECT_EQ(sink_.text, "  --convert-twice needs -o: both passes would write the same file.\n");
    fake_.calls.clear();

    // A failed first pass ends the run: the second is not tried, and the exit code is that of the
    // first.
    fake_.result = 1;
    EXPECT_EQ(run({"Song.ptx", "--convert-twice", "-o", "x.rpp"}), 1);
    EXPECT_EQ(fake_.calls.size(), 1u);
}

TEST_F(MainFlow, UsageFileWrapsTheBody) {
    testsupport::TempDir dir;
    // The conversion supplies only the inner members, without outer braces. The main flow puts the
    // schema, version, build and result in front and closes the object, so a body with its own
    // braces would give broken JSON.
    fake_.usage_body = "\"session\":{\"tracks\":2},\"plugins\":[],\"not_converted\":[],\"warnings\":[]";
    EXPECT_EQ(run({"Song.ptx", "--usage-json", dir.file("u.json")}), 0);
    std::ifstream in(dir.file("u.json"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "{\"schema\":\"vantrel-usage 1\",\"converter\":\"1.0.2\",\"build\":308,"
                          "\"result\":\"converted\"," + fake_.usage_body + "}\n");
    // Listing succeeds with exit code 0 but is no conversion, so no usage file is written even
    // though a path was given.
    EXPECT_EQ(run({"Song.ptx", "--list", "--usage-json", dir.file("l.json")}), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("l.json")));
}

// The self-test takes over the run: the report is switched on without --report, no progress object
// is passed despite --progress, and the usage path in a folder that does not exist leaves no
// message in the sink.
TEST_F(MainFlow, SelfTestRunsInProcessWithAResult) {
    setenv("PTX_API_SELFTEST", "", 1);
    int rc = run({"Song.ptx", "--progress", "--usage-json", "/nonexistent/u.json"});
    // The variable belongs to the whole process, so it is removed before the checks. An ASSERT
    // that fails returns at once and would otherwise leave it set for later tests.
    unsetenv("PTX_API_SELFTEST");
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(fake_.calls.size(), 1u);
    EXPECT_TRUE(fake_.calls[0].write_report);
    EXPECT_FALSE(fake_.had_progress[0]);
    EXPECT_EQ(sink_.text, "  API SELFTEST: rc=0 report_text=6 ondisk=0 DIFFER\n"
                          "  API SELFTEST: console_text=7 bytes\n");
}

}  // namespace
