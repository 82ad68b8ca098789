// Conversion history records: the text form, lookups, trimming, what
// replacing an output means, saved report names and pruning.
#include "appstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vadodo;

namespace {

// Spelled out byte for byte because the tests compare whole serialized texts with it. Both lines
// begin with '#', and the second names the nine columns in the order a row holds them.
const std::string HEADER =
    "# vantrel conversion history\n"
    "# when\tsource\toutput\tsize\tmtime\tsrcsize\tsrcmtime\tsettings\tversion\n";

// Only the output and the time text vary, so tests tell records of one output apart by when. The
// four numbers differ from each other, so a swapped column would show.
ConversionRecord rec(const std::string& output, const std::string& when) {
    ConversionRecord r;
    r.source = "C:/S/Song.ptx";
    r.output = output;
    r.size = 100;
    r.mtime = 2000;
    r.when = when;
    r.srcsize = 50;
    r.srcmtime = 1000;
    r.settings = "s1";
    r.version = "1.0";
    return r;
}

}  // namespace

TEST(HistoryText, EmptyHistoryIsTheHeaderOnly) {
    const History h;
    EXPECT_EQ(h.serialize(), HEADER);
    // The second header line has nine tab-separated fields itself, so it would come back as a
    // record if '#' lines were not skipped.
    EXPECT_TRUE(History::parse(h.serialize()).records().empty());
}

TEST(HistoryText, RoundTripKeepsEveryField) {
    History h;
    h.add(rec("C:/Out/Song/Song.rpp", "2024-05-01 10:00"));
    // Fields left unset are written as -1 for the four numbers and as empty text for the rest. The
    // row keeps all eight tabs, so later columns do not shift.
    ConversionRecord absent;
    absent.output = "o";
    h.add(absent);
    const std::string text = h.serialize();
    EXPECT_EQ(text, HEADER +
                        "2024-05-01 10:00\tC:/S/Song.ptx\tC:/Out/Song/Song.rpp\t100\t2000\t50\t1000\t"
                        "s1\t1.0\n"
                        "\t\to\t-1\t-1\t-1\t-1\t\t\n");
    const History back = History::parse(text);
    ASSERT_EQ(back.records().size(), 2u);
    const ConversionRecord& r = back.records()[0];
    EXPECT_EQ(r.when, "2024-05-01 10:00");
    EXPECT_EQ(r.source, "C:/S/Song.ptx");
    EXPECT_EQ(r.output, "C:/Out/Song/Song.rpp");
    EXPECT_EQ(r.size, 100);
    EXPECT_EQ(r.mtime, 2000);
    EXPECT_EQ(r.srcsize, 50);
    EXPECT_EQ(r.srcmtime, 1000);
    EXPECT_EQ(r.settings, "s1");
    EXPECT_EQ(r.version, "1.0");
    EXPECT_EQ(back.records()[1].size, -1);
    EXPECT_EQ(back.records()[1].output, "o");
}

TEST(HistoryText, ShortAndOddLines) {
    // A row needs at least five fields. The five-field row gets its size from " 12", leading space
    // and all, and its mtime from "x". Fields that are absent keep -1 or empty text, which sets
    // them apart from the 0 of unreadable text.
    const History h = History::parse(
        "a\tb\tc\td\n"                 // four fields: skipped
        "# a\tb\tc\t1\t2\n"            // comment
        "\n"
        "w\ts\to\t 12\tx\n"            // five fields
        "w\ts\to\t1\t2\t3\t4\tset\tver\textra\r\n"
        "w\ts\to\t-7\t2");             // last line without a line feed
    ASSERT_EQ(h.records().size(), 3u);
    const ConversionRecord& five = h.records()[0];
    EXPECT_EQ(five.size, 12);
    EXPECT_EQ(five.mtime, 0) << "text that is no number reads as 0";
    EXPECT_EQ(five.srcsize, -1);
    EXPECT_EQ(five.srcmtime, -1);
    EXPECT_EQ(five.settings, "");
    EXPECT_EQ(five.version, "");
    // The carriage return of that row sits in the ignored tenth field, so it cannot reach version.
    EXPECT_EQ(h.records()[1].version, "ver") << "fields past the ninth are ignored";
    EXPECT_EQ(h.records()[2].size, -7);
}

TEST(HistoryText, TabsAndLineEndsInsideAFieldCannotSplitTheRow) {
    History h;
    ConversionRecord r = rec("C:/Out/a.rpp", "now");
    // Written raw, the tab would add a column and the line feed would end the row early. Each
    // becomes one space, so such text does not come back unchanged. The version check below shows
    // that the ninth column has not moved.
    r.settings = "a\tb\nc";
    h.add(r);
    const History back = History::parse(h.serialize());
    ASSERT_EQ(back.records().size(), 1u);
    EXPECT_EQ(back.records()[0].settings, "a b c");
    EXPECT_EQ(back.records()[0].version, "1.0");
}

TEST(HistoryLookup, NewestRecordForAnOutputInAnyLetterCase) {
    History h;
    h.add(rec("C:/Out/Song.rpp", "first"));
    h.add(rec("C:/Out/Other.rpp", "other"));
    h.add(rec("C:/Out/Song.rpp", "second"));
    // The lookup differs from the stored path in folder case and extension case. Two records
    // match, and the one added last wins.
    const ConversionRecord* r = h.find_by_output("c:/out/song.RPP");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->when, "second");
    EXPECT_EQ(h.find_by_output("C:\\Out\\Song.rpp"), nullptr) << "separators are not unified";
    EXPECT_EQ(h.find_by_output("C:/Out/Missing.rpp"), nullptr);
}

TEST(HistoryTrim, KeepsTheNewest) {
    History h;
    // All five records share one output, so add keeps repeats instead of replacing the earlier
    // record. The time text 1 to 5 gives their order.
    for (int i = 1; i <= 5; ++i) h.add(rec("o", std::to_string(i)));
    History copy = h;
    copy.trim(9);
    EXPECT_EQ(copy.records().size(), 5u);
    // Trimming drops records from the front: 1, 2 and 3 go, while 4 and 5 stay in their old order.
    h.trim(2);
    ASSERT_EQ(h.records().size(), 2u);
    EXPECT_EQ(h.records()[0].when, "4");
    EXPECT_EQ(h.records()[1].when, "5");
    h.trim(0);
    EXPECT_TRUE(h.records().empty());
}

TEST(ClassifyOutput, Table) {
    // The baseline record agrees with the inputs in same. Each variant below changes a single
    // value, so a row's result can be traced to that one difference.
    const ConversionRecord r = rec("o", "w");
    ConversionRecord no_size = r;
    no_size.size = -1;
    ConversionRecord no_src = r;
    no_src.srcmtime = -1;
    ConversionRecord no_version = r;
    no_version.version = "";
    // The values are positional: source size, source time, settings, version. They are compared
    // with srcsize, srcmtime, settings and version of the record.
    const CurrentInputs same{50, 1000, "s1", "1.0"};
    const CurrentInputs newer_app{50, 1000, "s1", "1.1"};
    const CurrentInputs touched{50, 1001, "s1", "1.0"};
    const CurrentInputs other_settings{50, 1000, "s2", "1.0"};
    const CurrentInputs unknown_src{-1, 1000, "s1", "1.0"};
    const CurrentInputs no_settings{50, 1000, "", "1.0"};

    // The rows hold pointers to the locals above. A null record means no history for the output,
    // and null current means the inputs are not known. Changes to the output itself (100 and 2000
    // in the record) give edited, while a changed input such as source time 1001 against 1000
    // gives ours_stale.
    struct Case {
        const char* what;
        bool exists;
        long long size, mtime;
        const ConversionRecord* record;
        const CurrentInputs* current;
        OutState expected;
    } cases[] = {
        {"no output", false, 100, 2000, &r, &same, OutState::none},
        {"no record", true, 100, 2000, nullptr, &same, OutState::foreign},
        {"record without size", true, 100, 2000, &no_size, &same, OutState::foreign},
        {"time differs", true, 100, 2001, &r, &same, OutState::edited},
        {"size differs", true, 101, 2000, &r, &same, OutState::edited},
        {"no current inputs", true, 100, 2000, &r, nullptr, OutState::ours_stale},
        {"everything equal", true, 100, 2000, &r, &same, OutState::up_to_date},
        {"other version", true, 100, 2000, &r, &newer_app, OutState::ours_stale},
        {"session touched", true, 100, 2000, &r, &touched, OutState::ours_stale},
        {"other settings", true, 100, 2000, &r, &other_settings, OutState::ours_stale},
        {"unknown session size", true, 100, 2000, &r, &unknown_src, OutState::ours_stale},
        {"record without session time", true, 100, 2000, &no_src, &same, OutState::ours_stale},
        {"no settings text", true, 100, 2000, &r, &no_settings, OutState::ours_stale},
        {"record without version", true, 100, 2000, &no_version, &same, OutState::ours_stale},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classify_output(c.exists, c.size, c.mtime, c.record, c.current), c.expected)
            << c.what;
    }
}

TEST(ClassifyOutput, UserTexts) {
    EXPECT_EQ(out_state_text(OutState::none), "");
    EXPECT_EQ(out_state_text(OutState::up_to_date),
              "Already up to date. The session, the settings and this app are all unchanged since "
              "it was converted.");
    EXPECT_EQ(out_state_text(OutState::ours_stale),
              "Replacing the project this app made last time. Nothing you have edited is affected.");
    EXPECT_EQ(out_state_text(OutState::edited),
              "You have edited this project since converting it. Replacing it would lose those "
              "edits.");
    const std::string foreign = "A project already exists here and this app did not write it.";
    EXPECT_EQ(out_state_text(OutState::foreign), foreign);
    // The value 9 gets the foreign text and not the empty one, so an unexpected state still warns.
    EXPECT_EQ(out_state_text(static_cast<OutState>(9)), foreign);
}

TEST(ReportFilename, Table) {
    // The two parts are joined by a space, and each forbidden character or tab becomes one dash:
    // the eight between a and b give eight dashes. Dots and spaces at the end are cut, so "Mix v2.
    // " ends as "Mix v2". If nothing is left, the name is report. The UTF-8 bytes of the accented
    // letter pass through.
    const struct {
        const char* first;
        const char* second;
        const char* expected;
    } cases[] = {
        {"Song: Mix", "2024-05-01", "Song- Mix 2024-05-01.txt"},
        {". .", " ..", "report.txt"},
        {"a\"*/<>?\\|b", "c\td", "a--------b c-d.txt"},
        {"Mix", "v2. ", "Mix v2.txt"},
        {"Caf\xC3\xA9", "x", "Caf\xC3\xA9 x.txt"},
        {"", "", "report.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(report_filename(c.first, c.second), c.expected) << c.first;
    }
}

// Windows reserves names such as CON and NUL in any letter case, even with an extension, so the
// underscore goes before ".txt". "con x" is not reserved and stays.
TEST(ReportFilename, DeviceNamesStayFiles) {
    EXPECT_EQ(report_filename("CON", ""), "CON_.txt");
    // The joined text "nul ." becomes "nul" only after its end is trimmed, so the device check has
    // to follow the trimming.
    EXPECT_EQ(report_filename("nul", "."), "nul_.txt");
    EXPECT_EQ(report_filename("con", "x"), "con x.txt");
}

TEST(ReportsToPrune, OldestNamesGo) {
    // Age is read from the names alone: the lowest in sort order count as oldest. Keeping 2 of 5
    // leaves r4 and r5, and the names to remove come back sorted whatever the input order.
    const std::vector<std::string> names = {"r3", "r1", "r5", "r2", "r4"};
    EXPECT_TRUE(reports_to_prune(names, 5).empty());
    EXPECT_TRUE(reports_to_prune(names, 7).empty());
    EXPECT_EQ(reports_to_prune(names, 2), (std::vector<std::string>{"r1", "r2", "r3"}));
    EXPECT_EQ(reports_to_prune(names, 0).size(), 5u);
    // Compared as signed chars, the byte 0xC3 would be negative and sort first, so the accented
    // name would be pruned in place of "b".
    EXPECT_EQ(reports_to_prune({"b", "\xC3\xA9", "a"}, 1), (std::vector<std::string>{"a", "b"}))
        << "bytes above 0x7F sort last";
}
