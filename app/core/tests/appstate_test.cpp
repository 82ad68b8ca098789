// Settings store (vantrel.cfg), data folder naming and version ordering.
#include "appstate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform.h"

using namespace vadodo;

namespace {

// The exact text that serialize() puts before the settings. Comparisons against it are byte for
// byte, so the final line feed counts, and a change to the header in the store has to be made here
// too. Both lines start with '#', which parse() skips as a comment, so the header adds no setting
// when a file is read back.
const std::string kHeader =
    "# vantrel configuration. Written by the app; safe to edit by hand.\n"
    "# Destructive options are never stored here -- see OPTIONS.md 6.\n";

}  // namespace

// ---- Reading --------------------------------------------------------------

TEST(ConfigParse, LinesTrimmedSkippedAndSplitAtFirstEquals) {
    // Covers the reader's line rules in one input: the '\r' of a CRLF ending goes with the trimmed
    // spaces, and only the first '=' splits, so "a = b = c" gives key "a" with value "b = c".
    // Lines with no key, no '=' or a leading '#' or ';' are skipped without stopping the parse,
    // and the last line counts without a line feed.
    const Config c = Config::parse(
        "library.root   =   D:/Sessions   \r\n"
        "a = b = c\n"
        "= no key\n"
        "# comment = 1\n"
        ";also = 1\n"
        "no equals sign\n"
        "\n"
        "   \t\n"
        "empty.value =\n"
        "Mixed.Case = kept\n"
        "last.line.without.newline=yes");
    // Comparing the whole map also shows that none of the skipped lines left an entry behind.
    EXPECT_EQ(c.values(), (std::map<std::string, std::string>{
                              {"library.root", "D:/Sessions"},
                              {"a", "b = c"},
                              {"empty.value", ""},
                              {"Mixed.Case", "kept"},
                              {"last.line.without.newline", "yes"},
                          }));
    // A key with an empty value is present, so get() returns the empty string and not the
    // fallback.
    EXPECT_TRUE(c.has("empty.value"));
    EXPECT_EQ(c.get("empty.value", "default"), "");
    EXPECT_EQ(c.get("mixed.case", "default"), "default");  // exact key match only
}

TEST(ConfigParse, LastLineWins) {
    EXPECT_EQ(Config::parse("k = 1\nk = 2\n").get("k"), "2");
}

TEST(ConfigParse, DestructiveKeysNeverLoadedOrStored) {
    // The second key is in mixed case, so the refusal has to ignore case, although ordinary
    // lookups are case-sensitive.
    Config c = Config::parse("media.move = true\nOutput.Overwrite = 1\nkeep = 1\n");
    EXPECT_FALSE(c.has("media.move"));
    EXPECT_FALSE(c.has("Output.Overwrite"));
    EXPECT_TRUE(c.has("keep"));

    // The filter works at the file boundary, not in set(): the value can be used for the running
    // session, but serialize() leaves it out, so it cannot return at the next start.
    c.set("media.move", "true");
    EXPECT_TRUE(c.get_bool("media.move", false));  // held in memory
    const std::string text = c.serialize();
    EXPECT_EQ(text.find("media.move"), std::string::npos);
    EXPECT_EQ(text, kHeader + "keep = 1\n");
}

// ---- Writing --------------------------------------------------------------

TEST(ConfigSerialize, HeaderThenKeysInByteOrder) {
    Config c;
    EXPECT_EQ(c.serialize(), kHeader);
    // Insertion order differs from the expected order on purpose. Byte order puts 'B' (0x42)
    // before 'a' (0x61), and an empty value still gets its " = ", which leaves a trailing space on
    // the line.
    c.set("b", "2");
    c.set("a", "");
    c.set("B", "upper sorts first");
    EXPECT_EQ(c.serialize(), kHeader + "B = upper sorts first\na = \nb = 2\n");
}

TEST(ConfigSerialize, RoundTrip) {
    Config c;
    c.set("library.root", "/home/u/Pro Tools Sessions");
    c.set("tempo.override", "0.5");
    c.set_bool("fx.no_stand_ins", true);
    // A value may hold " = " because the reader splits at the first '=' and a key cannot contain
    // one.
    c.set("x", "a = b");
    const Config back = Config::parse(c.serialize());
    EXPECT_EQ(back.values(), c.values());
}

// Whatever a value holds, it goes to the file on one line and reads back as the one setting:
// a line break cannot start another setting. A value with no control character reads back
// byte for byte.
TEST(ConfigSerialize, AValueStaysOnItsOwnLine) {
    struct Case {
        const char* what;
        std::string value;
        std::string back;
    };
    const std::string rest = "converter.path = /x";
    // In the "other controls" row the literals are split so that the hex escapes end before 'd'
    // and 'e', which are hex digits themselves. The explicit length 11 keeps the embedded zero
    // byte and the 'f' after it; without it the string would end at the zero.
    const Case cases[] = {
        {"line feed", "9.9\n" + rest, "9.9" + rest},
        {"carriage return", "9.9\r" + rest, "9.9" + rest},
        {"both, twice", "9.9\r\n" + rest + "\r\nservice.base = y", "9.9" + rest + "service.base = y"},
        {"other controls", std::string("a\vb\fc\x1f" "d\x7f" "e\0f", 11), "abcdef"},
        {"a tab ends no line", "a\tb", "a\tb"},
        {"backslashes", "C:\\Users\\me\\Pro Tools\\n", "C:\\Users\\me\\Pro Tools\\n"},
        {"UTF-8", "/M\xc3\xbcsik/\xe2\x80\xa8/\xf0\x9f\x8e\xb5", "/M\xc3\xbcsik/\xe2\x80\xa8/\xf0\x9f\x8e\xb5"},
        {"bytes of no encoding", "/caf\xe9/\xff\xfe", "/caf\xe9/\xff\xfe"},
        {"what reads as a line's parts", "a = b # c ; d", "a = b # c ; d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Config cfg;
        // This key is the target of the injected text. It sorts before "updates.skipped", so if a
        // line break survived, "converter.path = /x" would stand later in the file and, as the
        // last line wins, replace "/opt/own".
        cfg.set("converter.path", "/opt/own");
        EXPECT_TRUE(cfg.set("updates.skipped", c.value));
        const std::string text = cfg.serialize();
        EXPECT_EQ(text, kHeader + "converter.path = /opt/own\nupdates.skipped = " + c.back + "\n");
        const Config back = Config::parse(text);
        EXPECT_EQ(back.values(), (std::map<std::string, std::string>{
                                     {"converter.path", "/opt/own"}, {"updates.skipped", c.back}}));
    }
}

// A key that would come back as another key, or as none, is refused and changes nothing.
TEST(ConfigValues, AKeyThatWouldNotReadBackIsRefused) {
    // Each key would be lost or changed by the reader's own rules. "a=b" with value "1" would be
    // written as "a=b = 1" and read back as key "a" with value "b = 1"; " a" would be trimmed to
    // "a"; "#a" would become a comment.
    for (const std::string key : {std::string(), std::string("a\nconverter.path"), std::string("a\rb"),
                                  std::string("a\tb"), std::string("a=b"), std::string(" a"), std::string("a "),
                                  std::string("#a"), std::string(";a")}) {
        SCOPED_TRACE(key);
        Config cfg;
        EXPECT_FALSE(cfg.set(key, "1"));
        EXPECT_FALSE(cfg.set_bool(key, true));
        EXPECT_TRUE(cfg.values().empty());
        EXPECT_EQ(cfg.serialize(), kHeader);
    }
    Config cfg;
    // Dots, dashes, underscores and brackets have no meaning to the reader, so such a key is
    // accepted.
    EXPECT_TRUE(cfg.set("a.b-c_d[1]", "1"));
    EXPECT_EQ(Config::parse(cfg.serialize()).values(), cfg.values());
}

TEST(ConfigSave, WritesThroughTemporaryFile) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test runs that go on at the same time out of each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("vadodo-cfg-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "vantrel.cfg").string();
    // An older file is put in place first, so the save has to replace existing content and not
    // merely create a file.
    ASSERT_TRUE(write_text_file(path, "old = 1\n"));
    Config c;
    c.set("new", "2");
    ASSERT_TRUE(c.save(path));
    std::string text;
    ASSERT_TRUE(read_text_file(path, text));
    EXPECT_EQ(text, kHeader + "new = 2\n");
    // After a successful save the temporary file must be gone, leaving the new content under the
    // final name alone.
    EXPECT_FALSE(file_exists(path + ".tmp"));
    // save() does not create missing folders; it reports the failure through its return value.
    EXPECT_FALSE(c.save((dir / "missing" / "vantrel.cfg").string()));
    fs::remove_all(dir);
}

// ---- Values ---------------------------------------------------------------

TEST(ConfigValues, GetBool) {
    const Config c = Config::parse(
        "t1 = Yes  \nt2=TRUE\nt3=on\nt4=1\nf1=OFF\nf2=no\nf3=False\nf4=0\nodd=2\nempty=\n");
    // The fallback passed is the opposite of the expected answer in this loop and the next, so a
    // word that is not recognised shows up as a failure.
    for (const char* k : {"t1", "t2", "t3", "t4"}) {
        EXPECT_TRUE(c.get_bool(k, false)) << k;
    }
    for (const char* k : {"f1", "f2", "f3", "f4"}) {
        EXPECT_FALSE(c.get_bool(k, true)) << k;
    }
    // Anything outside the known words, "2" and the empty value included, yields the caller's
    // fallback, just like a missing key. Both fallbacks are tried to prove it.
    for (const char* k : {"odd", "empty", "missing"}) {
        EXPECT_TRUE(c.get_bool(k, true)) << k;
        EXPECT_FALSE(c.get_bool(k, false)) << k;
    }
}

TEST(ConfigValues, SetEraseHas) {
    Config c;
    c.set_bool("a", true);
    c.set_bool("b", false);
    EXPECT_EQ(c.get("a"), "true");
    EXPECT_EQ(c.get("b"), "false");
    c.set("a", "replaced");
    EXPECT_EQ(c.get("a"), "replaced");
    c.erase("a");
    // Erasing a key that is not there is allowed and does nothing.
    c.erase("never.there");
    EXPECT_FALSE(c.has("a"));
    EXPECT_EQ(c.get("a", "dflt"), "dflt");
}

TEST(ConfigValues, ActiveFlagged) {
    // For "tempo.override" a number other than zero makes the setting active, while the other
    // flagged keys need a true word: "2" activates the first kind but not "fades.plain". Spaces
    // around a value are ignored, so " 0 " is still zero.
    struct Case {
        const char* key;
        const char* value;
        bool listed;
    } cases[] = {
        {"tempo.override", "120", true},  {"tempo.override", "0.5", true},
        {"tempo.override", "0", false},   {"tempo.override", "0.0", false},
        {"tempo.override", "", false},    {"tempo.override", " 0 ", false},
        {"fades.plain", "on", true},      {"fades.plain", "2", false},
        {"fades.plain", " TRUE ", true},  {"fx.skip_bypassed", "yes", true},
        {"library.root", "1", false},     // not a flagged key
        {"Fades.Plain", "1", true},       // the table test ignores case
        {"Tempo.Override", "120", false}, // but any-number only for the lower-case key
    };
    for (const auto& c : cases) {
        Config cfg;
        cfg.set(c.key, c.value);
        // The key comes back in the spelling it was stored with, "Fades.Plain" for example, not in
        // the table's lower case.
        const std::vector<std::string> want =
            c.listed ? std::vector<std::string>{c.key} : std::vector<std::string>{};
        EXPECT_EQ(cfg.active_flagged(), want) << c.key << "=" << c.value;
    }

    // The result follows byte order of the keys, not the order of the set() calls, and leaves out
    // the key whose value is "0".
    Config several;
    several.set("tempo.override", "90");
    several.set("content.no_click", "1");
    several.set("midi.keep_inaudible", "0");
    several.set("master.plain", "true");
    EXPECT_EQ(several.active_flagged(),
              (std::vector<std::string>{"content.no_click", "master.plain", "tempo.override"}));
}

TEST(Stickiness, Tables) {
    // Level 2 is for the destructive keys that are kept out of the file, level 1 for the flagged
    // keys of active_flagged(), and 0 for everything else. Letter case is ignored.
    EXPECT_EQ(stickiness_of("media.move"), 2);
    EXPECT_EQ(stickiness_of("OUTPUT.OVERWRITE"), 2);
    for (const char* k : {"midi.keep_inaudible", "midi.truncate_to_clip", "fx.skip_bypassed",
                          "content.no_click", "content.no_stretch", "content.drop_alt_takes",
                          "content.skip_hidden", "content.skip_inactive", "tracks.keep_frozen",
                          "fades.plain", "master.plain", "fx.no_placeholders", "tempo.override"})
        EXPECT_EQ(stickiness_of(k), 1) << k;
    EXPECT_EQ(stickiness_of("Master.Plain"), 1);
    EXPECT_EQ(stickiness_of("library.root"), 0);
    EXPECT_EQ(stickiness_of(""), 0);
    EXPECT_EQ(stickiness_of("media.move "), 0);  // exact key, not trimmed here
}

// ---- Data folder ----------------------------------------------------------

TEST(AppDataDir, Table) {
    // The platform is passed in as two flags (Windows, then macOS; neither means Linux), so one
    // machine can test all three layouts. An empty base folder becomes ".", which keeps the result
    // relative and not rooted at "/".
    EXPECT_EQ(app_data_dir("", true, false, "vantrel"), "./vantrel");
    EXPECT_EQ(app_data_dir("C:/Users/u/AppData/Roaming", true, false, "vantrel"),
              "C:/Users/u/AppData/Roaming/vantrel");
    EXPECT_EQ(app_data_dir("/Users/u", false, true, "vantrel"),
              "/Users/u/Library/Application Support/vantrel");
    EXPECT_EQ(app_data_dir("/home/u", false, false, "vantrel"), "/home/u/.config/vantrel");
    EXPECT_EQ(app_data_dir("", false, false, "vantrel"), "./.config/vantrel");
}

TEST(AppDataDir, LinuxDataFolderIsUnderHome) {
    const char* saved = std::getenv("HOME");
    // A copy is needed because the setenv() call below may invalidate the pointer that getenv()
    // returned.
    const std::string old = saved ? saved : "";
    ::setenv("HOME", "/home/tester", 1);
    EXPECT_EQ(app_data_dir(env_appdata(), running_on_windows(), running_on_macos(), "vantrel"),
              "/home/tester/.config/vantrel");
    // HOME belongs to the whole process, so later tests would see the changed value. An unset
    // variable is unset again, not left empty.
    if (saved)
        ::setenv("HOME", old.c_str(), 1);
    else
        ::unsetenv("HOME");
}

// ---- Versions -------------------------------------------------------------

TEST(CompareVersions, Table) {
    // The numeric parts decide first, with missing ones counted as zero, so "1.2" equals "1.2.0".
    // On a tie a version with a suffix comes before one without, then alpha, beta and rc rank in
    // that order, and last the suffix number counts as a number: rc2 before rc10.
    struct Case {
        const char* a;
        const char* b;
        int want;
    } cases[] = {
        {"1.2.0", "1.2", 0},
        {"1.2.0-alpha", "1.2.0-beta", -1},
        {"1.2.0-rc2", "1.2.0", -1},
        {"1.2.0-rc2", "1.2.0-rc10", -1},
        {"1.3", "1.2.9", 1},
        {"V2", "2.0", 0},
        {"V1.10", "1.9", 1},
        {"v 1.2.0-beta.3", "1.2.0 beta 3", 0},
        {"2.0 RC1", "2.0-rc.1", 0},
        {"2.0 release candidate 2", "2.0-rc1", 1},
        {"1.0-beta", "1.0-rc", -1},
        {"1.0-rc9", "1.0-preview", -1},  // any other word sorts after rc
        {"1.0-pre", "1.0-preview", -1},  // other words compare as bytes, prefix first
        {"1.0-dev2", "1.0-dev10", -1},   // equal words fall back to the number
        {"1.2.", "1.2", 0},              // a lone trailing dot is no suffix
        {"1.0.0", "1.0.1-alpha", -1},
        {"", "", 0},
        {"", "0.1", -1},
        {"99999999999999999999", "1", 1},  // oversized numbers do not wrap
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare_versions(c.a, c.b), c.want) << c.a << " vs " << c.b;
        // The swapped call must give the exact opposite, which keeps the order usable in both
        // directions; equal pairs stay 0.
        EXPECT_EQ(compare_versions(c.b, c.a), -c.want) << c.b << " vs " << c.a;
    }
}
