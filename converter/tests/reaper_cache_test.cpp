/*
 * Writes small plug-in cache files into a temporary folder, loads them through the cache reader
 * and checks the entries, the path they came from and the printed text. The fixture shares one
 * run, one folder and one source path between the helper that loads and the assertions that look
 * at the result. Tests that load more than once with entries expected put a fresh run in place
 * between loads, so entries of an earlier load cannot be mistaken for new ones. The environment
 * variables are cleared before each test, which means a settings folder takes part once a test
 * sets one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/run.h"
#include "plugins/plugin_reading.h"
#include "plugins/reaper_cache.h"
#include "support/console_capture.h"
#include "support/test_paths.h"

namespace {

// An output stream does not create folders, so the parents are made first. Binary mode keeps
// "\r\n" and "\n" as given. An existing file is replaced, which later tests use to change a cache
// between loads, and the temporary stream closes at the end of the statement, so the text is on
// disk before the next call.
void write_text(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Points APPDATA and HOME at folders of the test (or unsets them) and restores them afterwards,
// so no real REAPER folder is read.
class CacheFiles : public ::testing::Test {
protected:
    ::Run run;
    void SetUp() override {
        for (const char* name : {"APPDATA", "HOME"}) {
            // The pointer from getenv may become invalid once the variable is removed, so its text
            // is copied into saved_ before unsetenv runs. The flag keeps an unset variable apart
            // from one set to an empty string.
            const char* v = std::getenv(name);
            saved_.push_back({name, v ? v : "", v != nullptr});
            unsetenv(name);
        }
        run = ::Run{};
    }
    void TearDown() override {
        for (const auto& s : saved_) {
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
        run = ::Run{};
    }
    // Reads with no --vstini, the session folder and the program folder of the test.
    unsigned load(const std::string& vstini = "") {
        // source_ receives the path of the cache that supplied the entries. The session and
        // program folders exist just when a test has written a file into them, so by default both
        // lookups find nothing.
        return load_reaper_plugin_cache(run, vstini, dir_.file("session"), dir_.file("program"), source_);
    }
    const std::vector<ReaperPluginEntry>& list() const { return run.plugins.reaper_plugin_list; }

    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved_;
    testsupport::TempDir dir_;
    std::string source_;
};

// Of these 14 lines eight give an entry. The section header, the comment, the zero id, the empty
// name, the line without commas and the line without an equals sign give none.
const char* const kExampleCache =
    "[vstcache]\n"
    "; a comment\n"
    "x.dll=0,1234567890,Example Synth (Maker)!!!VSTi\r\n"
    "seven.dll=0,5,!!!VSTi\n"
    "Caps.VST3=0,77,Caps\n"
    "x.vst3=0,55{0123456789abcdef0123456789abcdef}},Name\n"
    "Bundle.vst3<ABCD>=0,9,B\n"
    "Shell.dll<12345=0,10,S\n"
    "A<B.dll=0,11,A\n"
    "commas.dll=0,12,Name, with, commas\n"
    "zero.dll=0,0,Zero id\n"
    "noname.dll=0,13,\n"
    "nocomma.dll=0 14 x\n"
    "no equals sign\n";

TEST_F(CacheFiles, ExampleLinesOfTheVstCache) {
    const std::string cache = dir_.file("cache.ini");
    write_text(cache, kExampleCache);
    ASSERT_EQ(load(cache), 8u);
    EXPECT_EQ(source_, cache);
    const auto& l = list();
    ASSERT_EQ(l.size(), 8u);

    // These two strings are filled anew by each call of cache_entry_fx_names. The instrument
    // marker is cut from the name and comes back as the "VSTi: " prefix, while the short name also
    // loses the maker in parentheses.
    std::string ident, display;
    EXPECT_EQ(l[0].file, "x.dll");
    EXPECT_EQ(l[0].name, "Example Synth (Maker)");
    EXPECT_EQ(l[0].short_name, "Example Synth");
    EXPECT_TRUE(l[0].instrument);
    EXPECT_EQ(l[0].unique_id, 1234567890u);
    cache_entry_fx_names(l[0], ident, display);
    EXPECT_EQ(ident, "1234567890<565354499602D26578616D706C652073>");
    EXPECT_EQ(display, "VSTi: Example Synth (Maker)");

    EXPECT_EQ(l[1].name, "!!!VSTi");  // exactly the marker: kept, no instrument
    EXPECT_FALSE(l[1].instrument);

    EXPECT_TRUE(l[2].is_vst3);  // ".VST3" in capitals

    // The cache line closes with two braces. The class id ends at the first one, and the ident is
    // put together again from the id 55 and the class id with a single closing brace.
    EXPECT_EQ(l[3].class_id, "0123456789abcdef0123456789abcdef");
    cache_entry_fx_names(l[3], ident, display);
    EXPECT_EQ(ident, "55{0123456789abcdef0123456789abcdef}");
    EXPECT_EQ(display, "VST3: Name");

    // What "<" means depends on where it stands. After ".vst3" it starts a class id, after ".dll"
    // it just ends the file name, and before the extension, as in "A<B.dll", it belongs to the
    // name.
    EXPECT_EQ(l[4].file, "Bundle.vst3");
    EXPECT_EQ(l[4].class_id, "ABCD");
    EXPECT_EQ(l[5].file, "Shell.dll");
    EXPECT_TRUE(l[5].class_id.empty());
    EXPECT_EQ(l[6].file, "A<B.dll");
    // The name starts after the second comma of the value and runs to the end of the line, so
    // commas inside it are kept.
    EXPECT_EQ(l[7].name, "Name, with, commas");
    for (const auto& e : l) EXPECT_FALSE(e.is_clap);
}

// Leading white space and one sign are accepted, and reading stops at the first character that is
// no digit. A minus wraps around, so -2 gives 4294967296 - 2 = 4294967294, but a number too large
// for 32 bits gives 4294967295 with either sign.
TEST(ReaperCacheNumbers, ReadLikeA32BitStrtoul) {
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {{"123{abc}", 123u},           {"  42", 42u},
                 {"+7", 7u},                   {"-1", 4294967295u},
                 {"-2", 4294967294u},          {"4294967295", 4294967295u},
                 {"4294967296", 4294967295u},  {"99999999999999999999", 4294967295u},
                 {"-99999999999", 4294967295u}, {"x1", 0u},
                 {"", 0u},                     {"\t\n 9", 9u}};
    for (const auto& c : cases) EXPECT_EQ(read_u32_decimal(c.text), c.value) << c.text;
}

TEST_F(CacheFiles, LongLineArrivesInPieces) {
    // A first piece of exactly 4,095 bytes; the rest of the line is read as a line of its own.
    std::string first = "a.dll=0,7,";
    // The prefix takes 10 bytes, so 4,085 letters fill the piece exactly. There is no line break
    // before "b.dll", so the second entry can arise just from the split.
    first += std::string(4095 - first.size(), 'n');
    const std::string cache = dir_.file("cache.ini");
    write_text(cache, first + "b.dll=0,8,B\n");
    ASSERT_EQ(load(cache), 2u);
    EXPECT_EQ(list()[0].name.size(), 4095u - 10u);
    EXPECT_EQ(list()[1].file, "b.dll");
}

TEST_F(CacheFiles, ClapCacheBesideTheVstCache) {
    write_text(dir_.file("reaper/cache.ini"), "v.dll=0,1,V\n");
    // Each section header names the file for the lines below it, and each line holds
    // id=flags|name. The ids "_" and "" and the empty name give no entry, which leaves three CLAP
    // entries behind the one VST entry.
    write_text(dir_.file("reaper/reaper-clap-win64.ini"),
               "[Maker Plug.clap]\n"
               "com.maker.plug=1|Plug (Maker)\n"
               "_=0|x\n"
               "=5|x\n"
               "com.maker.fx=2|FX\n"
               "com.maker.noname=0|\n"
               "[Other.clap\n"
               "com.other=0|Other\n");
    // The win64 file has already given entries, so this one is not read. Reading it would raise
    // the total from 4 to 5.
    write_text(dir_.file("reaper/reaper-clap-win32.ini"), "[W.clap]\ncom.win32=0|Never\n");
    ASSERT_EQ(load(dir_.file("reaper/cache.ini")), 4u);
    const auto& l = list();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(run.plugins.reaper_clap_count, 3);
    std::string ident, display;
    EXPECT_TRUE(l[1].is_clap);
    EXPECT_EQ(l[1].file, "Maker Plug.clap");
    EXPECT_EQ(l[1].unique_id, 0u);
    cache_entry_fx_names(l[1], ident, display);
    EXPECT_EQ(ident, "com.maker.plug");
    // Flags 1 has bit 0 set, which marks an instrument and gives the "CLAPi" prefix.
    EXPECT_EQ(display, "CLAPi: Plug (Maker)");
    EXPECT_EQ(l[1].short_name, "Plug");
    EXPECT_FALSE(l[2].instrument);  // flags 2: bit 0 clear
    EXPECT_EQ(l[3].file, "");       // a section header without "]"
}

TEST_F(CacheFiles, ClapCachesNeedAVstCacheWithEntries) {
    write_text(dir_.file("reaper/cache.ini"), "zero.dll=0,0,Zero\n");
    write_text(dir_.file("reaper/reaper-clap-win64.ini"), "[C.clap]\ncom.c=0|C\n");
    // The zero id leaves the VST cache without entries, so the CLAP file beside it is not used
    // either, although it holds a valid line.
    EXPECT_EQ(load(dir_.file("reaper/cache.ini")), 0u);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(source_, "");
    // An empty win64 cache lets the next CLAP file be read.
    write_text(dir_.file("reaper/cache.ini"), "v.dll=0,1,V\n");
    write_text(dir_.file("reaper/reaper-clap-win64.ini"), "; nothing\n");
    write_text(dir_.file("reaper/reaper-clap-linux-x86_64.ini"), "[L.clap]\ncom.l=0|L\n");
    run = ::Run{};
    // One VST entry and one CLAP entry, in that order.
    EXPECT_EQ(load(dir_.file("reaper/cache.ini")), 2u);
    EXPECT_EQ(list()[1].clap_id, "com.l");
}

// The files are written from the last candidate to the first and stay on disk, so each load shows
// that the newest file wins over all those written before it.
TEST_F(CacheFiles, CandidateOrder) {
    setenv("APPDATA", dir_.file("appdata").c_str(), 1);
    setenv("HOME", dir_.file("home").c_str(), 1);
    const std::string appdata64 = dir_.file("appdata/REAPER/reaper-vstplugins64.ini");
    const std::string home_mac64 =
        dir_.file("home/Library/Application Support/REAPER/reaper-vstplugins64.ini");
    const std::string home_linux64 = dir_.file("home/.config/REAPER/reaper-vstplugins64.ini");
    const std::string session_arm = dir_.file("session/reaper-vstplugins_arm64.ini");
    const std::string program64 = dir_.file("program/reaper-vstplugins64.ini");

    write_text(home_linux64, "l.dll=0,1,Linux\n");
    EXPECT_EQ(load(), 1u);
    EXPECT_EQ(source_, home_linux64);

    write_text(home_mac64, "m.dll=0,1,Mac\n");
    run = ::Run{};
    load();
    EXPECT_EQ(source_, home_mac64);  // within one variable: /Library/Application Support first

    write_text(appdata64, "a.dll=0,1,AppData\n");
    run = ::Run{};
    load();
    EXPECT_EQ(source_, appdata64);  // APPDATA before HOME

    write_text(program64, "p.dll=0,1,Program\n");
    run = ::Run{};
    load();
    EXPECT_EQ(source_, program64);  // the program folder before the settings folders

    // The ARM64 name is tried in every folder before the next name: beside the session wins.
    write_text(session_arm, "s.dll=0,1,Session\n");
    run = ::Run{};
    load();
    EXPECT_EQ(source_, session_arm);
    EXPECT_EQ(list()[0].name, "Session");

    // A file that yields no entry is passed over like a missing one.
    write_text(session_arm, "zero.dll=0,0,Zero\nnoname.dll=0,5,\n");
    run = ::Run{};
    load();
    EXPECT_EQ(source_, program64);
}

TEST_F(CacheFiles, MissingVstiniFallsBackWithoutTheCouldNotReadLine) {
    setenv("APPDATA", dir_.file("appdata").c_str(), 1);
    const std::string appdata64 = dir_.file("appdata/REAPER/reaper-vstplugins64.ini");
    write_text(appdata64, "a.dll=0,1,A (Maker)\nb.vst3=0,2{0123456789ABCDEF0123456789ABCDEF},B\n");
    std::vector<PluginRecord> records;
    // The capture has to begin before the step runs, since the test compares the whole printed
    // text. With no plug-in records given, the two entries match nothing, which explains the
    // second line.
    testsupport::ConsoleCapture console;
    EXPECT_EQ(load_plugin_cache_step(run, dir_.file("missing.ini"), dir_.file("session/S.ptx"),
                                     dir_.file("program/sesquin"), false, records, nullptr, 0),
              2u);
    EXPECT_EQ(console.text(), "  plug-in cache: 2 entries from " + appdata64 +
                                  "\n    (nothing new matched)\n\n");
}

TEST_F(CacheFiles, CouldNotReadLineAndDump) {
    std::vector<PluginRecord> records;
    {
        // APPDATA and HOME are unset here, so there is no other cache to fall back on and the
        // message appears. The dump is switched on, and its frame is printed even with no entries.
        // The block ends this capture before the next one begins.
        testsupport::ConsoleCapture console;
        const std::string missing = dir_.file("missing.ini");
        EXPECT_EQ(load_plugin_cache_step(run, missing, dir_.file("S.ptx"), dir_.file("sesquin"), true,
                                         records, nullptr, 0),
                  0u);
        EXPECT_EQ(console.text(), "  could not read plug-in cache: " + missing +
                                      "\n\n  --- plug-in cache dump ---\n  --- 0 entries ---\n\n");
    }
    {
        // Without --vstini an empty cache prints nothing.
        testsupport::ConsoleCapture console;
        load_plugin_cache_step(run, "", dir_.file("S.ptx"), dir_.file("sesquin"), false, records,
                               nullptr, 0);
        EXPECT_EQ(console.text(), "");
    }
    const std::string cache = dir_.file("c.ini");
    write_text(cache, "x.dll=0,1234567890,Example Synth (Maker)!!!VSTi\n");
    testsupport::ConsoleCapture console;
    // The dump puts file and display name on one line and the ident below it, built from the same
    // cache line as in the example test.
    load_plugin_cache_step(run, cache, dir_.file("S.ptx"), dir_.file("sesquin"), true, records, nullptr,
                           0);
    EXPECT_EQ(console.text(),
              "  plug-in cache: 1 entries from " + cache +
                  "\n    (nothing new matched)\n\n"
                  "  --- plug-in cache dump ---\n"
                  "    x.dll                                          VSTi: Example Synth (Maker)\n"
                  "      1234567890<565354499602D26578616D706C652073>\n"
                  "  --- 1 entries ---\n\n");
}

TEST_F(CacheFiles, IdentInCache) {
    // An empty list cannot rule anything out, so each ident passes until a cache is loaded.
    EXPECT_TRUE(ident_in_cache(run, "123"));  // nothing to check against
    const std::string cache = dir_.file("reaper/c.ini");
    write_text(cache, "a.dll=0,123,A\nb.vst3=0,5{0123456789ABCDEF0123456789ABCDEF},B\nc.vst3=0,77,C\n");
    write_text(dir_.file("reaper/reaper-clap-win64.ini"), "[P.clap]\ncom.p=0|P\n");
    load(cache);
    EXPECT_TRUE(ident_in_cache(run, ""));
    // The number before "<" decides, and it equals the id of a.dll.
    EXPECT_TRUE(ident_in_cache(run, "123<56535441>"));
    // For a VST3 ident the class id decides. The leading number is 0 here and 5 in the cache, and
    // the ident still matches.
    EXPECT_TRUE(ident_in_cache(run, "0{0123456789ABCDEF0123456789ABCDEF}"));
    EXPECT_FALSE(ident_in_cache(run, "0{0123456789abcdef0123456789abcdef}"));  // case matters
    EXPECT_FALSE(ident_in_cache(run, "0{FFFF}"));
    EXPECT_TRUE(ident_in_cache(run, "com.p"));
    // CLAP ids are compared whole, so a longer id that begins with a known one is refused.
    EXPECT_FALSE(ident_in_cache(run, "com.p2"));
    EXPECT_FALSE(ident_in_cache(run, "999"));
}

}  // namespace
