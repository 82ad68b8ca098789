/*
 * Checks both sides of the application's exchange with the command-line converter: the arguments
 * it is given and the text it prints. Settings from a Config, with optional overrides laid on top,
 * become an argument list, which is then cut down to the switches that the converter's own help
 * text lists. The other half covers report file names and the readers for progress, summary,
 * warning and general output lines. The parts work on strings and in-memory values, so no
 * converter is started and no file is touched. The line parsers share one contract: they return
 * false and leave the caller's output as it was when a line does not fit.
 */
#include "converter_args.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace vadodo;

namespace {

// The converter's --help text, byte for byte as the current converter prints
// it: the application decides from it which switches it may pass.
const char* const kConverterHelp = R"HELP(sesquin: convert a Pro Tools session to a REAPER project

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
  --learn                teach this program a plug-in from a REAPER
                         .RfxChain export holding that one plug-in.
                         AAXSIGN is the 8-character signature this
                         program reports for it. Written to
                         sesquin-plugins.txt beside this program.

Or drag a .ptx file onto this program.
)HELP";

using Args = std::vector<std::string>;

// Fills the store through set(), not parse(), so values arrive untrimmed and the destructive keys,
// which a file could not bring in, are present in memory.
Config config_of(const std::map<std::string, std::string>& values) {
    Config c;
    for (const auto& [k, v] : values) c.set(k, v);
    return c;
}

// Fixes the session path, the output path and the default queue settings, so that two results can
// differ only through the store and the audio folder. With an empty audio folder no "--audio-dir"
// pair is passed.
Args args_for(const Config& c, const std::string& audio_dir = "") {
    return converter_args(c, QueueSettings{}, "D:/S/Song.ptx", "E:/Out/Song/Song.rpp", audio_dir);
}

}  // namespace

TEST(ConverterArgs, EmptyStore) {
    // The smallest command line. "--no-pause" is part of it because the converter holds its window
    // open by default on Windows, where the run would wait for a user. "--comments" is passed even
    // for the default mode.
    EXPECT_EQ(args_for(Config{}), (Args{"D:/S/Song.ptx", "-o", "E:/Out/Song/Song.rpp", "--no-pause", "--report",
                                        "--predict", "--comments", "project"}));
}

TEST(ConverterArgs, EverySettingInItsPlace) {
    // One setting can give several switches: "fx.no_placeholders" yields both "--no-aax-slots" and
    // "--skip-missing-fx", and not the converter's own "--no-placeholders". The
    // "--skip-bypassed-fx" in the result comes from "fx.bypassed" = 2, not from
    // "fx.skip_bypassed", which has no effect here.
    const Config all = config_of({
        {"content.no_click", "1"},      {"content.drop_alt_takes", "true"}, {"content.skip_hidden", "yes"},
        {"content.skip_inactive", "on"}, {"content.no_stretch", "1"},       {"tracks.keep_frozen", "1"},
        {"fades.plain", "1"},           {"master.plain", "1"},              {"fx.no_placeholders", "yes"},
        {"fx.prefer_clap", "1"},        {"timeline.tempo_ramps", "1"},      {"midi.keep_inaudible", "1"},
        {"midi.truncate_to_clip", "1"}, {"color.no_track", "1"},            {"color.no_clip", "1"},
        {"fx.no_stand_ins", "1"},       {"comments.mode", "1"},             {"fx.bypassed", "2"},
        {"clips.pt_theme", "2"},
        // Keys that never reach the command line.
        {"tempo.override", "133"},      {"fx.skip_bypassed", "1"},          {"output.overwrite", "1"},
    });
    // The whole vector is compared, so order and repetition count as well. The order is set by
    // converter_args() and not by the keys: "--no-click" comes first among the switches although
    // "clips.pt_theme" sorts before "content.no_click" in the store.
    EXPECT_EQ(args_for(all, "D:/S/Audio Files"),
              (Args{"D:/S/Song.ptx", "-o", "E:/Out/Song/Song.rpp", "--no-pause", "--report", "--audio-dir",
                    "D:/S/Audio Files", "--no-click", "--drop-alt-takes", "--skip-hidden-tracks",
                    "--skip-inactive-tracks", "--no-stretch", "--keep-frozen", "--plain-fades", "--plain-master",
                    "--no-aax-slots", "--skip-missing-fx", "--prefer-clap", "--tempo-ramps", "--predict",
                    "--keep-inaudible-midi", "--truncate-midi-to-clip", "--no-track-colors", "--no-clip-colors",
                    "--no-stand-ins", "--comments", "item", "--skip-bypassed-fx",
                    "--pt-theme", "dark"}));
}

TEST(ConverterArgs, ModeSettings) {
    // Mode settings are numbers kept as text: for comments 1 is item and 2 is none, for bypassed
    // plug-ins 1 is offline and 2 is skip, for the theme 1 is classic and 2 is dark. Any other
    // text in these rows falls back to the default, even a readable name such as "item" or "dark".
    // The bypass and theme switches are left out in that case, while comments fall back to an
    // explicit "project".
    struct Case {
        std::map<std::string, std::string> values;
        Args tail;  // what follows "--predict"
    } cases[] = {
        {{{"comments.mode", "2"}}, {"--comments", "none"}},
        {{{"comments.mode", "0"}}, {"--comments", "project"}},
        {{{"comments.mode", " 1"}}, {"--comments", "project"}},  // compared as a whole value
        {{{"comments.mode", "item"}}, {"--comments", "project"}},
        {{{"fx.bypassed", "1"}}, {"--comments", "project", "--offline-bypassed-fx"}},
        {{{"fx.bypassed", "3"}}, {"--comments", "project"}},
        {{{"clips.pt_theme", "1"}}, {"--comments", "project", "--pt-theme", "classic"}},
        {{{"clips.pt_theme", "0"}}, {"--comments", "project"}},
        {{{"clips.pt_theme", "dark"}}, {"--comments", "project"}},
        {{{"fades.plain", "2"}, {"master.plain", ""}}, {"--comments", "project"}},  // not a boolean word: off
    };
    for (const Case& c : cases) {
        const Args got = args_for(config_of(c.values));
        // Mode switches come after "--predict", so each row needs only its tail. The fixed part
        // also proves that a mode setting changes nothing before it.
        Args want = {"D:/S/Song.ptx", "-o", "E:/Out/Song/Song.rpp", "--no-pause", "--report", "--predict"};
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(got, want) << c.values.begin()->first << "=" << c.values.begin()->second;
    }
}

TEST(ConverterArgs, PinnedSettingsWin) {
    // The store has two switches on and one mode set, so an override can be seen to change its own
    // key and leave the neighbours alone.
    const Config store = config_of({{"content.no_click", "1"}, {"fades.plain", "1"}, {"comments.mode", "2"}});
    auto has = [](const Args& a, const std::string& s) { return std::find(a.begin(), a.end(), s) != a.end(); };

    const Args plain = converter_args(store, QueueSettings{}, "s.ptx", "o.rpp", "", {});
    // An empty set of overrides must equal leaving the argument out.
    EXPECT_EQ(plain, converter_args(store, QueueSettings{}, "s.ptx", "o.rpp", ""));
    EXPECT_TRUE(has(plain, "--no-click"));

    // A pinned "0" beats the stored "1", so a setting can be turned off for one run as well as on.
    // "--plain-fades" still comes from the store.
    const Args off = converter_args(store, QueueSettings{}, "s.ptx", "o.rpp", "", {{"content.no_click", "0"}});
    EXPECT_FALSE(has(off, "--no-click"));
    EXPECT_TRUE(has(off, "--plain-fades"));
    // An empty override is not the same as no override. It hides the stored "1", and as an empty
    // value is no boolean word, the switch is off.
    const Args empty = converter_args(store, QueueSettings{}, "s.ptx", "o.rpp", "", {{"content.no_click", ""}});
    EXPECT_FALSE(has(empty, "--no-click"));
    // Overrides also work for keys that the store does not hold at all.
    const Args on = converter_args(Config{}, QueueSettings{}, "s.ptx", "o.rpp", "",
                                   {{"master.plain", "yes"}, {"comments.mode", "1"}});
    EXPECT_TRUE(has(on, "--plain-master"));
    // The comment mode ends the list here because neither a bypass mode nor a theme is set; those
    // would follow it.
    EXPECT_EQ(on.back(), "item");

    // The store itself is left as it was.
    const Config laid = apply_overrides(store, {{"content.no_click", ""}, {"new.key", "x"}});
    // The fallback "missing" would show up if the empty override had erased the key. It is stored
    // as an empty value instead.
    EXPECT_EQ(laid.get("content.no_click", "missing"), "");
    EXPECT_EQ(laid.get("new.key"), "x");
    // apply_overrides() returns a new Config, so a pinned value cannot leak into the settings that
    // are saved later.
    EXPECT_EQ(store.get("content.no_click"), "1");
    EXPECT_FALSE(store.has("new.key"));
}

TEST(HelpListsFlag, ProbeRule) {
    // A switch counts as listed when a line starts with exactly two spaces, then the switch, then
    // a space, a tab, a line ending or the end of the text. The end condition keeps "--plain" from
    // matching "--plain-fades", and the indent keeps mentions inside descriptions and usage lines
    // from counting.
    struct Case {
        std::string help;
        const char* flag;
        bool listed;
    } cases[] = {
        {"  --plain-fades\tx\n", "--plain-fades", true},
        {"  --plain-fades write\n", "--plain-fades", true},
        {"  --plain-fades\r\n", "--plain-fades", true},
        {"x\n  --plain-fades", "--plain-fades", true},  // last line without a line feed
        {"  --plain-fadesX\n", "--plain-fades", false},
        {" --plain-fades\n", "--plain-fades", false},    // one leading space
        {"   --plain-fades\n", "--plain-fades", false},  // three
        {"\t--plain-fades\n", "--plain-fades", false},
        {"x  --plain-fades\n", "--plain-fades", false},
        {"  --plain-fades-more\n", "--plain-fades", false},
        {"  --plain-fades\n", "--plain", false},         // a prefix of a longer switch
        {"  --Plain-Fades\n", "--plain-fades", false},   // case-sensitive
        {"", "--plain-fades", false},
        {"\n\n", "--plain-fades", false},
    };
    for (const Case& c : cases) EXPECT_EQ(help_lists_flag(c.help, c.flag), c.listed) << '"' << c.help << '"';
}

TEST(HelpListsFlag, TheConvertersOwnHelpText) {
    // Every switch the application gates on, and the ones it probes for, are
    // listed; switches that appear only inside usage lines or text are not.
    for (const char* const* f = GATED_FLAGS; *f != nullptr; ++f) {
        // GATED_FLAGS ends with a null pointer, which stops the loop. The name
        // "--truncate-midi-to-clip" stands alone on its help line, so a line feed right after the
        // switch has to be accepted too.
        EXPECT_TRUE(help_lists_flag(kConverterHelp, *f)) << *f;
    }
    int gated = 0;
    for (const char* const* f = GATED_FLAGS; *f != nullptr; ++f) ++gated;
    // Pins the size of the table. A new gated switch needs this number raised and its setting
    // added to the list in the DropUnlistedFlags test below, which has one setting for each of the
    // ten.
    EXPECT_EQ(gated, 10);
    EXPECT_TRUE(help_lists_flag(kConverterHelp, "--progress"));
    EXPECT_TRUE(help_lists_flag(kConverterHelp, "--usage-json"));
    EXPECT_TRUE(help_lists_flag(kConverterHelp, "--usage-shared"));
    EXPECT_TRUE(help_lists_flag(kConverterHelp, "--tempo-ramps"));
    // The help line reads "--pause / --no-pause", so the first name passes the rule and the
    // second, in the middle of the line, does not. That matters only for switches that are gated,
    // and "--no-pause" is passed without a check.
    EXPECT_TRUE(help_lists_flag(kConverterHelp, "--pause"));
    EXPECT_FALSE(help_lists_flag(kConverterHelp, "--no-pause"));   // only after "--pause / "
    EXPECT_FALSE(help_lists_flag(kConverterHelp, "--audio-dir"));  // only inside the usage lines
    // "--plain-master" and "--plain-fades" are both in the text, but a shared beginning is not a
    // listing.
    EXPECT_FALSE(help_lists_flag(kConverterHelp, "--plain"));
    EXPECT_FALSE(help_lists_flag(kConverterHelp, "--convert-twice"));
}

TEST(DropUnlistedFlags, KeepsListedAndUngatedArguments) {
    // Mixes the cases that must be told apart: plain arguments, gated switches that are listed and
    // unlisted, ungated switches, and one gated switch given twice.
    Args a = {"s.ptx", "-o", "o.rpp", "--no-click", "--plain-fades", "--plain-master", "--predict",
              "--no-stand-ins", "--plain-fades"};
    drop_unlisted_flags(a, "usage\n  --plain-fades\tfades\n  --no-stand-insX\n");
    EXPECT_EQ(a, (Args{"s.ptx", "-o", "o.rpp", "--no-click", "--plain-fades", "--predict", "--plain-fades"}));

    Args b = {"s.ptx", "--keep-inaudible-midi", "--no-click", "--skip-missing-fx"};
    drop_unlisted_flags(b, "");
    // Empty help text, as when nothing was printed, lists no switch, so all gated ones are dropped
    // and the rest of the command line still stands.
    EXPECT_EQ(b, (Args{"s.ptx", "--no-click"}));

    // Against the real help text a full command line loses nothing.
    Config all;
    // These ten settings turn on the ten gated switches, one each, so the command line built from
    // them runs through the whole table.
    for (const char* k : {"content.skip_hidden", "content.skip_inactive", "fades.plain", "master.plain",
                          "fx.no_placeholders", "midi.keep_inaudible", "midi.truncate_to_clip", "color.no_track",
                          "color.no_clip", "fx.no_stand_ins"}) {
        all.set(k, "1");
    }
    const Args full = args_for(all);
    // drop_unlisted_flags() edits its argument in place, so the full list is kept apart for the
    // comparison and for the second run.
    Args filtered = full;
    drop_unlisted_flags(filtered, kConverterHelp);
    EXPECT_EQ(filtered, full);

    // An older converter that lists none of them keeps only the ungated part.
    filtered = full;
    drop_unlisted_flags(filtered, "sesquin: convert a Pro Tools session\n  --report  write a report\n");
    // The single setting "fx.no_placeholders" is split here: "--skip-missing-fx" is gated and
    // goes, while "--no-aax-slots" is not and stays.
    EXPECT_EQ(filtered, (Args{"D:/S/Song.ptx", "-o", "E:/Out/Song/Song.rpp", "--no-pause", "--report",
                              "--no-aax-slots", "--predict", "--comments", "project"}));
}

TEST(ReportPaths, StemAndSuffix) {
    // Only the last extension of the file name is replaced. The dot in the folder "a.b" is not
    // taken for one, with '/' or '\' as separator, and "Song.take.rpp" keeps its ".take". An empty
    // project path gives the bare suffix. The second report name differs from the first only in
    // the word inside the suffix.
    struct Case {
        const char* project;
        const char* report;
        const char* legacy;
    } cases[] = {
        {"C:/a.b/Song.rpp", "C:/a.b/Song-vantrel-report.txt", "C:/a.b/Song-sesquin-report.txt"},
        {"C:/a.b/Song", "C:/a.b/Song-vantrel-report.txt", "C:/a.b/Song-sesquin-report.txt"},
        {"C:\\a.b\\Song (1).rpp", "C:\\a.b\\Song (1)-vantrel-report.txt", "C:\\a.b\\Song (1)-sesquin-report.txt"},
        {"Song.take.rpp", "Song.take-vantrel-report.txt", "Song.take-sesquin-report.txt"},
        {"", "-vantrel-report.txt", "-sesquin-report.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report_path_for(c.project), c.report);
        EXPECT_EQ(legacy_report_path_for(c.project), c.legacy);
    }
}

// A report's file name never passes 255 bytes: the end of a long stem goes, between UTF-8
// sequences, as the converter names the report it writes.
TEST(ReportPaths, LongNamesAreCutTo255Bytes) {
    std::string accents;
    // 120 two-byte sequences make 240 bytes. With the single "x" in front, each sequence starts at
    // an odd offset, so a cut at an even byte count falls inside one.
    for (int i = 0; i < 120; ++i) accents += "\xc3\xa9";
    // The suffix takes 19 bytes, which leaves 236 for the stem. A stem of 236 just fits, 237 loses
    // one byte, and 251 is the longest whose project name with ".rpp" still has 255. In the last
    // row a cut at 236 would split a sequence, so it moves back to 235: the "x" and 117 whole
    // sequences, 234 bytes.
    struct Case {
        std::string stem;
        std::string report;  // the report's file name
    } cases[] = {
        {std::string(236, 'a'), std::string(236, 'a') + "-vantrel-report.txt"},
        {std::string(237, 'a'), std::string(236, 'a') + "-vantrel-report.txt"},
        {std::string(251, 'a'), std::string(236, 'a') + "-vantrel-report.txt"},
        {"x" + accents, "x" + accents.substr(0, 234) + "-vantrel-report.txt"},
    };
    for (const Case& c : cases) {
        // The folder carries the same long name as the file, to show that the cut applies to the
        // file name alone.
        const std::string report = report_path_for("/m/" + c.stem + "/" + c.stem + ".rpp");
        EXPECT_EQ(report, "/m/" + c.stem + "/" + c.report);
        // The limit holds per name, not per path, so the length is counted from after the last
        // '/'.
        EXPECT_LE(report.size() - report.find_last_of('/') - 1, 255u);
        const std::string legacy = legacy_report_path_for("/m/" + c.stem + ".rpp");
        // The 3 takes off the folder part "/m/". The other suffix is 19 bytes long as well, so the
        // same room is left for the stem.
        EXPECT_LE(legacy.size() - 3, 255u);
    }
}

TEST(ProgressLine, Table) {
    // The form is "progress <step>/<steps> <stage>", optionally followed by "<sub>/<subs>" and
    // free text. Steps must be at least 1 and step may not pass it, while sub may pass subs, as in
    // "4/2". Each number may reach 1000000000, which fits a 32-bit int; larger ones are refused
    // and not wrapped. A word after the stage that is no complete pair fails the whole line, and
    // so do a second space after "progress" or before the stage and a capital 'P'.
    struct Case {
        std::string line;
        bool ok;
        int step, steps, sub, subs;
        const char* stage;
    } cases[] = {
        {"progress 0/6 reading", true, 0, 6, 0, 0, "reading"},
        {"progress 3/6 writing 0/12", true, 3, 6, 0, 12, "writing"},
        {"progress 3/6 writing 4/12 trailing text", true, 3, 6, 4, 12, "writing"},
        {"progress 3/6 writing 4/2", true, 3, 6, 4, 2, "writing"},
        {"progress 6/6 done\r", true, 6, 6, 0, 0, "done"},
        {"progress 6/6 done  \r\r", true, 6, 6, 0, 0, "done"},
        {"progress 1000000000/1000000000 x 1000000000/1000000000", true, 1000000000, 1000000000, 1000000000,
         1000000000, "x"},
        {"progress 7/6 x", false, 0, 0, 0, 0, ""},
        {"progress 1/0 x", false, 0, 0, 0, 0, ""},
        {"progress 1/6", false, 0, 0, 0, 0, ""},
        {"progress 1/6 ", false, 0, 0, 0, 0, ""},
        {"progress 1/6  x", false, 0, 0, 0, 0, ""},
        {"progress 1/6 writing 5", false, 0, 0, 0, 0, ""},
        {"progress 1/6 writing 5/", false, 0, 0, 0, 0, ""},
        {"progress 1/6 writing 5-6", false, 0, 0, 0, 0, ""},
        {"progress 1/6 writing x", false, 0, 0, 0, 0, ""},
        {"progress 1000000001/1000000002 x", false, 0, 0, 0, 0, ""},
        {"progress 1/1000000001 x", false, 0, 0, 0, 0, ""},
        {"progress 1/6 w 1000000001/2", false, 0, 0, 0, 0, ""},
        {"progress 1/6 w 1/99999999999999999999", false, 0, 0, 0, 0, ""},
        {"progress 1", false, 0, 0, 0, 0, ""},
        {"progress /6 x", false, 0, 0, 0, 0, ""},
        {"progress -1/6 x", false, 0, 0, 0, 0, ""},
        {"progress 1/-6 x", false, 0, 0, 0, 0, ""},
        {"progress  1/6 x", false, 0, 0, 0, 0, ""},
        {"Progress 1/6 x", false, 0, 0, 0, 0, ""},
        {"progress", false, 0, 0, 0, 0, ""},
        {"", false, 0, 0, 0, 0, ""},
        {"   ", false, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        ConverterProgress p;
        // The fields start with values that no row expects. A success without a sub pair must
        // therefore set sub and subs back to 0, so the count of an earlier stage does not linger,
        // and a failure must keep the old values.
        p.step = 9;
        p.steps = 9;
        p.sub = 9;
        p.subs = 9;
        p.stage = "old";
        EXPECT_EQ(parse_progress_line(c.line, p), c.ok) << '"' << c.line << '"';
        if (c.ok) {
            EXPECT_EQ(p.step, c.step) << c.line;
            EXPECT_EQ(p.steps, c.steps) << c.line;
            EXPECT_EQ(p.sub, c.sub) << c.line;
            EXPECT_EQ(p.subs, c.subs) << c.line;
            EXPECT_EQ(p.stage, c.stage) << c.line;
        } else {
            // Failures that appear late in the line, such as "progress 1/6 writing 5/", come after
            // step and stage were already readable, so nothing may be stored before the whole line
            // is accepted.
            EXPECT_EQ(p.step, 9) << c.line;  // left as it was
            EXPECT_EQ(p.subs, 9) << c.line;
            EXPECT_EQ(p.stage, "old") << c.line;
        }
    }
}

TEST(ProgressLine, Fraction) {
    // Sets the fields directly, because the parser would refuse several of these combinations,
    // such as a negative step or zero steps.
    auto frac = [](int step, int steps, int sub, int subs) {
        ConverterProgress p;
        p.step = step;
        p.steps = steps;
        p.sub = sub;
        p.subs = subs;
        return p.fraction();
    };
    // The current step adds its own share: 4 of 12 is a third of a step, so the result is (3 +
    // 1/3) / 6, about 0.56.
    EXPECT_DOUBLE_EQ(frac(3, 6, 4, 12), (3 + 1.0 / 3) / 6);
    EXPECT_DOUBLE_EQ(frac(6, 6, 0, 0), 1.0);
    // With subs at 0 there is nothing to divide by, so sub is ignored and the result is 2/6.
    EXPECT_DOUBLE_EQ(frac(2, 6, 1, 0), 2.0 / 6);
    // Steps of zero or less give 0 and not a division by zero or a negative fraction.
    EXPECT_DOUBLE_EQ(frac(0, 0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(frac(1, -3, 0, 0), 0.0);
    // Unlimited, this would be (6 + 4/2) / 6, about 1.33.
    EXPECT_DOUBLE_EQ(frac(6, 6, 4, 2), 1.0);   // cut to 1
    EXPECT_DOUBLE_EQ(frac(-5, 6, 0, 0), 0.0);  // raised to 0
    ConverterProgress parsed;
    // The parser accepts a sub count far above its total, so a line the converter could really
    // print reaches the upper limit. fraction() has to hold the range 0 to 1 by itself and cannot
    // leave that to the parser.
    ASSERT_TRUE(parse_progress_line("progress 5/6 report 1000000000/1", parsed));
    EXPECT_DOUBLE_EQ(parsed.fraction(), 1.0);
}

TEST(ConverterOutputText, WrittenPathFailureAndRename) {
    // A rename, a written path and a closing line in one output. Leading spaces are dropped before
    // a line is judged, and the path is the rest of the line after "Wrote: ", including the spaces
    // and brackets in the name.
    ConverterOutput o = read_converter_output(
        "Reading Song.ptx\n"
        "  Song.rpp already exists - writing Song (1).rpp instead\n"
        "  Wrote: C:/out/Song (1).rpp\n"
        "  3 tracks\n");
    EXPECT_EQ(o.written, "C:/out/Song (1).rpp");
    EXPECT_TRUE(o.name_taken);
    // With a path written and no failure line, the last line "3 tracks" is not taken for an error.
    EXPECT_EQ(o.error, "");

    o = read_converter_output(
        "Reading Song.ptx\r\n"
        "Not converted: the session file is empty (0 bytes), so there is no session to convert.\r\n\r\n  \n");
    EXPECT_EQ(o.written, "");
    EXPECT_FALSE(o.name_taken);
    // Nothing was written here, so the message is reported, without its '\r' and past the blank
    // lines that follow it.
    EXPECT_EQ(o.error, "Not converted: the session file is empty (0 bytes), so there is no session to convert.");

    o = read_converter_output("");
    EXPECT_EQ(o.written, "");
    EXPECT_EQ(o.error, "");
    EXPECT_FALSE(o.name_taken);
    // Output made of blanks alone has no last line to report, so the error stays empty.
    EXPECT_EQ(read_converter_output(" \n\t\r\n").error, "");

    // Later lines win; a failure and a written path may both be reported.
    o = read_converter_output(
        "Wrote: A.rpp\n"
        "\tCould not open D:/x.wav\n"
        "Wrote: B.rpp\n"
        "Could not write C:/r.txt \n"
        "done\n");
    // The second "Wrote:" replaces the first, and the later failure line replaces the one about
    // the audio file. The closing "done" does not count, as a failure line ranks above the last
    // line.
    EXPECT_EQ(o.written, "B.rpp");
    EXPECT_EQ(o.error, "Could not write C:/r.txt");

    // A verb followed by a colon is no failure line; it becomes the error
    // only as the last line.
    o = read_converter_output("Could not read: bad header\nsomething after\n");
    // Without a written path or a failure line, the error falls back to the last line that is not
    // blank.
    EXPECT_EQ(o.error, "something after");
    o = read_converter_output("Could not read: bad header");
    EXPECT_EQ(o.error, "Could not read: bad header");
    o = read_converter_output("Could not read the session\nlast words\n");
    // The counterpart without the colon: this is a failure line, so it is kept although other text
    // follows.
    EXPECT_EQ(o.error, "Could not read the session");
    // The folder --within refused, as a link or as another user's, whatever its name holds; a
    // folder refused otherwise (moved) is none of these.
    const struct {
        const char* line;
        const char* folder;
        bool foreign;
    } refusals[] = {
        {"  Refused: the folder \"/s/Song\" is a symbolic link. Nothing is written through a link.", "/s/Song", false},
        {"Refused: the folder \"C:\\s\\a \"b\" is a symbolic link.\" is a symbolic link. Nothing", "C:\\s\\a \"b\" is a symbolic link.", false},
        {"  Refused: the folder \"/s/B\" belongs to another user, in a folder others can write.", "/s/B", true},
        {"  Refused: the folder \"/s/M\" was moved or replaced while this run wrote into it.", "", false},
    };
    for (const auto& r : refusals) {
        // A failure line follows each refusal, as both can appear in one output. The refusal fills
        // its own two fields and the failure line still becomes the error. The whole result is
        // assigned anew on each pass, so the last row's empty folder is not left over from an
        // earlier row.
        o = read_converter_output(std::string(r.line) + "\n\nCould not write /s/Song/Song.rpp (its folder ...)\n");
        EXPECT_EQ(o.refused_folder, r.folder) << r.line;
        EXPECT_EQ(o.refused_foreign, r.foreign) << r.line;
        EXPECT_EQ(o.error, "Could not write /s/Song/Song.rpp (its folder ...)");
    }

    // The rename line is recognised anywhere in a line, and is never a path.
    o = read_converter_output("x already exists - writing y\n");
    EXPECT_TRUE(o.name_taken);
    // The rename line still serves as the last line when nothing else was printed, so both fields
    // are filled from it.
    EXPECT_EQ(o.error, "x already exists - writing y");
}

TEST(SummaryLine, Table) {
    using Map = std::map<std::string, long>;
    // Pairs are judged one by one. In the long row only "a=1" and "g=1000000000" pass; an empty
    // key, a sign, a missing or non-numeric value, extra characters or a number above 1000000000
    // skips that pair and not the line. A repeated key keeps its last value, and unknown keys are
    // accepted, so a new counter needs no change here. A line without a single usable pair is
    // refused.
    struct Case {
        std::string line;
        bool ok;
        Map want;
    } cases[] = {
        {"summary tracks=12 clips=40 notes=0 fx=3 written=1 needs_look=2 problem=1", true,
         {{"tracks", 12}, {"clips", 40}, {"notes", 0}, {"fx", 3}, {"written", 1}, {"needs_look", 2}, {"problem", 1}}},
        {"summary tracks=1  clips=2 \r", true, {{"tracks", 1}, {"clips", 2}}},
        {"summary a=1 a=5", true, {{"a", 5}}},
        {"summary a=1 =2 b=-3 c=x d= e=+4 f=1000000001 g=1000000000 h=1=2 i=3x", true, {{"a", 1}, {"g", 1000000000}}},
        {"summary new_key=7", true, {{"new_key", 7}}},
        {"summary tracks=-1 x", false, {}},
        {"summary", false, {}},
        {"summary ", false, {}},
        {"summary=1", false, {}},
        {"Summary a=1", false, {}},
        {" summary a=1", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // The map starts with an old entry to show both outcomes: a success replaces the whole
        // content, so "old" must be gone, and a refused line must leave it.
        Map out = {{"old", 1}};
        EXPECT_EQ(parse_summary_line(c.line, out), c.ok) << '"' << c.line << '"';
        const Map untouched = {{"old", 1}};
        EXPECT_EQ(out, c.ok ? c.want : untouched) << '"' << c.line << '"';
    }
}

TEST(WarningLine, Table) {
    // Both a kind and a text are required, and only the text is handed on, without the kind and
    // the trailing '\r'. The match starts at the first byte, so an indented line or one that
    // begins with "problem" is refused.
    struct Case {
        std::string line;
        bool ok;
        std::string want;
    } cases[] = {
        {"warning kind=incomplete THIS SESSION FILE LOOKS INCOMPLETE. Re-copy it.\r", true,
         "THIS SESSION FILE LOOKS INCOMPLETE. Re-copy it."},
        {"warning kind=x a b", true, "a b"},
        {"warning kind= text", false, ""},
        {"warning kind=incomplete", false, ""},
        {"warning kind=incomplete ", false, ""},
        {"problem kind=unmatched-tracks 2 track(s)", false, ""},
        {" warning kind=a b", false, ""},
    };
    for (const Case& c : cases) {
        // The marker tells a refused line, which must not touch the text, from one that was
        // accepted with an empty result.
        std::string text = "unset";
        EXPECT_EQ(parse_warning_line(c.line, text), c.ok) << '"' << c.line << '"';
        EXPECT_EQ(text, c.ok ? c.want : "unset") << '"' << c.line << '"';
    }
}
