// The history's plain parts: reading a converter report into its counts and "needs a look"
// lines, the counts wording, conversions.tsv written and read back, and the conversions list
// model's order, filter and marks.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <algorithm>
#include <string>
#include <vector>

#include "history/conversions_file.h"
#include "common/seeded_report.h"
#include "converter_args.h"
#include "history/conversions_model.h"
#include "platform.h"
#include "support/test_env.h"

namespace {

// Stored summaries join the counts and the "needs a look" lines with U+001F. The tests below build
// such summaries with it, as in "3 tracks", U+001F, "1 audio file not found".
const QChar kUnit(0x001F);

// Creates the parent folder, replaces what the file held and returns the path as a std::string for
// the functions that take one. The file is opened without text mode, so "\n" is not translated on
// any platform. The open is checked with EXPECT because ASSERT needs a function that returns void.
// The QFile closes on return, so the caller can read the file at once.
std::string write_file(const QString& path, const std::string& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
    return path.toStdString();
}

// ---- report parsing ------------------------------------------------------------------------

struct ParseCase {
    const char* name;
    std::string text;
    // A count whose line is absent from the text is expected to be 0.
    int tracks, plugins, withSettings;
    // Expected lines in the order of their headings in the report. The parser keeps four at most:
    // the five-group case loses its fade record line.
    QStringList look;
    // File name of the last source line, lower case and without its extension. It is empty when
    // the text has no source line.
    std::string stem;
};

// A report head without a "NEEDS A LOOK" section, so a case can append its own. It must give 12
// tracks, 5 plug-ins, 3 with settings and the stem "song final". The path has backslashes, which
// must split on every platform the test runs on.
const std::string kHead =
    "source   C:\\Sessions\\Song Final.ptx\n"
    "\n"
    "12 tracks (10 audio/aux, 2 instrument), 40 clips, 7 MIDI notes\n"
    "PLUG-INS\n"
    "  5 instance(s) found, 3 written with their settings\n"
    "\n";

// Items under a heading are counted in different ways. AAX and offline groups count lines ending
// in a space, x and a number, so "x2" and "x1" make 2 plug-ins, not 3, and "None of these" makes
// 0. The unrecognized group counts plain lines: B and C make 2. Audio files and unlinked instances
// take the number in the heading itself. A line at heading depth directly below a heading belongs
// to that heading, so in the "X x1" case the offline group gets the item and no AAX line appears.
std::vector<ParseCase> parse_cases() {
    return {
        {"not a report", "hello\nworld", 0, 0, 0, {}, ""},
        {"empty text", "", 0, 0, 0, {}, ""},
        {"counts and stem", kHead, 12, 5, 3, {}, "song final"},
        {"later source line wins", "source   /a/One.ptx\nsource   /b/Two.PTX\n", 0, 0, 0, {}, "two"},
        {"tracks line must start with a digit", "  9 tracks (1 audio)\n", 0, 0, 0, {}, ""},
        {"aax group counts plug-in lines, not their instances",
         kHead + "NEEDS A LOOK\n"
                 "  AAX ONLY - no VST/VST3 version of these exists, so no converter\n"
                 "  can move them. Print or commit these tracks in Pro Tools:\n"
                 "    Pro-Q 3                  x2\n"
                 "    Avid Pro Compressor      x1\n"
                 "    2 of these processed audio, so that much of the mix\n"
                 "    is not carried.\n"
                 "\nPICTURE AND WIDE TRACKS\n",
         12, 5, 3, {"2 AAX-only plug-ins left out"}, "song final"},
        {"audio files, plural and singular",
         "NEEDS A LOOK\n"
         "  2 referenced audio file(s) not in \"Audio Files\" or beside it:\n"
         "    a.wav\n    b.wav\n"
         "\nNEEDS A LOOK\n"
         "  1 referenced audio file(s) not in \"Audio Files\" or beside it:\n"
         "    c.wav\n",
         0, 0, 0, {"2 audio files not found", "1 audio file not found"}, ""},
        {"nothing heading gives no line",
         "NEEDS A LOOK\n  nothing - everything in this session was carried across\n\n", 0, 0, 0,
         {}, ""},
        {"five groups keep four",
         "NEEDS A LOOK\n"
         "  placed OFFLINE - named, settings not carried (reasons above):\n    A  x1\n"
         "  not recognized. An Avid stock plug-in is AAX only and cannot\n    B\n    C\n"
         "  installed in Pro Tools but NOT for REAPER on this machine\n    D  x3\n"
         "  3 unlinked multi-mono instance(s) - only channel 1's settings\n    E\n"
         "  2 fade record(s) not understood\n    F\n",
         0, 0, 0,
         {"1 plug-in offline, settings not carried", "2 plug-ins not recognized",
          "1 plug-in not installed for REAPER", "3 unlinked multi-mono instance(s)"},
         ""},
        {"heading without items takes the next heading as its continuation",
         "NEEDS A LOOK\n  placed OFFLINE - one\n  AAX ONLY - two\n    X x1\n", 0, 0, 0,
         {"1 plug-in offline, settings not carried"}, ""},
        {"own heading cut at '. ' and '--', zero count plural",
         "NEEDS A LOOK\n  Strange thing. More words\n    i\n  Other--tail\n    y\n"
         "  AAX ONLY - x\n    None of these\n",
         0, 0, 0, {"Strange thing", "Other", "0 AAX-only plug-ins left out"}, ""},
        {"a left-margin line ends the section; later counts still read",
         "NEEDS A LOOK\n  placed OFFLINE\n    A x1\nPRIVACY\n  placed OFFLINE\n    B x1\n"
         "3 tracks (3 audio/aux, 0 instrument)\n",
         3, 0, 0, {"1 plug-in offline, settings not carried"}, ""},
        {"instance count only after a space and x",
         "NEEDS A LOOK\n  AAX ONLY\n    Ax2\n    B x\n    x5\n    C x7 \r\n", 0, 0, 0,
         {"2 AAX-only plug-ins left out"}, ""},
    };
}

TEST(ReportParse, Table) {
    for (const ParseCase& c : parse_cases()) {
        SCOPED_TRACE(c.name);
        // Starts with a value no case expects, so the cases without a source line prove that the
        // parser empties the stem itself.
        std::string stem = "unset";
        const SeededReport r = parse_report_text(c.text, &stem);
        // Holds for empty text and for text that is no report too: the flag says that a text was
        // parsed, not that anything was found in it.
        EXPECT_TRUE(r.hasReport);
        EXPECT_EQ(r.tracks, c.tracks);
        EXPECT_EQ(r.plugins, c.plugins);
        EXPECT_EQ(r.withSettings, c.withSettings);
        EXPECT_EQ(r.look, c.look);
        EXPECT_EQ(stem, c.stem);
        // The text is kept whole, including the parts that gave no count or line.
        EXPECT_EQ(r.text, QString::fromStdString(c.text));
    }
}

// Reports the in-tree converter writes for the sample sessions.
TEST(ReportParse, ConverterReportsOfTheCorpus) {
    struct Expect {
        const char* session;
        int tracks;
        QStringList look;
    };
    const Expect kExpect[] = {
        {"RegionTest.ptx", 4, {"1 audio file not found"}},
        {"TestPTX.ptx", 5, {"4 audio files not found"}},
        {"TempoTimeKeySig.ptx", 2, {"1 audio file not found"}},
        {"MetadataFields.ptx", 0, {}},
    };
    // The projects go to the test's home, so the shared sample folder is not written to.
    const QString out = vantrel_test::home() + QStringLiteral("/reports");
    QDir().mkpath(out);
    for (const Expect& e : kExpect) {
        SCOPED_TRACE(e.session);
        const QString session = vantrel_test::shared_dir() + QStringLiteral("/corpus/") + e.session;
        const QString project = out + u'/' + QFileInfo(session).completeBaseName() + ".rpp";
        QProcess p;
        p.start(vantrel_test::sesquin_path(), {"--no-pause", "-o", project, session, "--check",
                                               "--report"});
        // False on a timeout and also when the program could not start. ASSERT leaves the whole
        // test, so the sessions after this one are not tried either.
        ASSERT_TRUE(p.waitForFinished(60000));
        // The report's path is worked out from the project's path, just as it is for a finished
        // conversion; the converter is not asked for it.
        const std::string report = existing_report_for(project.toStdString());
        std::string text;
        ASSERT_TRUE(vadodo::read_text_file(report, text)) << report;
        std::string stem;
        const SeededReport r = parse_report_text(text, &stem);
        EXPECT_EQ(r.tracks, e.tracks);
        EXPECT_EQ(r.plugins, 0);
        EXPECT_EQ(r.look, e.look);
        // The stem comes from the source line the converter wrote, so RegionTest.ptx must give
        // "regiontest".
        EXPECT_EQ(stem, ascii_lower(QFileInfo(session).completeBaseName().toStdString()));
    }
}

// A session file cut short: the converter's report and progress stream say so with the advice,
// and the row needs a look for that reason alone, with no problem report about the converter.
TEST(ReportParse, SessionCutShortNeedsALookWithTheAdvice) {
    QFile whole(vantrel_test::shared_dir() + QStringLiteral("/corpus/TestPTX.ptx"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // left() returns the whole array when it is shorter than asked. Without this check a smaller
    // sample would be written uncut, and the test would run on an intact session.
    ASSERT_GT(bytes.size(), 31454);
    // 4 bytes into a block's header, where the session's three MIDI tracks are still to come.
    const QString dir = vantrel_test::home() + QStringLiteral("/cut");
    const std::string session =
        write_file(dir + QStringLiteral("/Cut.ptx"), bytes.left(31454).toStdString());
    const QString project = dir + QStringLiteral("/Cut.rpp");
    QProcess p;
    p.start(vantrel_test::sesquin_path(), {"--no-pause", "--progress", "--report", "-o", project,
                                           QString::fromStdString(session)});
    ASSERT_TRUE(p.waitForFinished(60000));
    // A session cut short still converts, so the exit code alone does not tell the caller about
    // it.
    EXPECT_EQ(p.exitCode(), 0);
    const std::string console = p.readAllStandardOutput().toStdString();
    EXPECT_NE(console.find("THIS SESSION FILE LOOKS INCOMPLETE"), std::string::npos) << console;

    // The same sentence is expected from two places: the warning on standard error and the first
    // look line of the written report.
    const QString words = QStringLiteral(
        "THIS SESSION FILE LOOKS INCOMPLETE. Re-copy the .ptx from the original and convert it again.");
    std::string warning;
    bool problem = false;
    // One string is handed over for all lines, among them the empty piece split() leaves after a
    // final line feed. The comparison below therefore needs lines without a warning to leave the
    // string as it is.
    for (const QByteArray& line : p.readAllStandardError().split('\n')) {
        vadodo::parse_warning_line(line.toStdString(), warning);
        if (line.startsWith("problem kind=")) problem = true;
    }
    EXPECT_EQ(QString::fromStdString(warning), words);
    EXPECT_FALSE(problem);

    std::string text;
    ASSERT_TRUE(vadodo::read_text_file(existing_report_for(project.toStdString()), text));
    // The stem is optional: a caller that does not need it passes null.
    const SeededReport r = parse_report_text(text, nullptr);
    // Must stop the test here, because first() may not be called on an empty list.
    ASSERT_FALSE(r.look.isEmpty()) << text;
    EXPECT_EQ(r.look.first(), words);
}

// A session file whose structure breaks, converted or refused: the converter's stream says so
// with the advice, its report (when it converts) gives the row the same words, and nothing
// asks for a problem report.
TEST(ReportParse, DamagedSessionNeedsALookWithTheAdvice) {
    QFile whole(vantrel_test::shared_dir() + QStringLiteral("/corpus/RegionTest.ptx"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // Also keeps the larger offset used below, 1461, inside the array.
    ASSERT_GT(bytes.size(), 1461);
    const QString words = QStringLiteral(
        "THIS SESSION FILE IS DAMAGED. Convert a backup instead if you have one: the newest .ptx "
        "in the session's \"Session File Backups\" folder, or a copy from another drive.");
    struct Case {
        const char* name;
        int at;  // the block marker whose bit 0 is flipped
        // 0 when the session converts in spite of the damage, 1 when it is refused. A refused
        // session has no report to compare.
        int exit_code;
    };
    // The audio-file list's marker: converted with its clips lost. The marker of the block
    // before the rate: nothing can be read.
    const Case cases[] = {{"Lost", 1461, 0}, {"Unread", 1160, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so the flips do not add up. Writing to it detaches it from the
        // original bytes, which stay whole for the next case.
        QByteArray flipped = bytes;
        // XOR with 1 changes the lowest bit alone, so 0x10 would become 0x11 and 0x11 would become
        // 0x10. The file keeps its length, which sets this damage apart from a session cut short.
        flipped[c.at] = char(flipped[c.at] ^ 0x01);
        // Both cases use the names S.ptx and S.rpp, so they need separate folders. Otherwise the
        // second could find what the first left behind.
        const QString dir = vantrel_test::home() + QStringLiteral("/damaged/") + c.name;
        const std::string session =
            write_file(dir + QStringLiteral("/S.ptx"), flipped.toStdString());
        const QString project = dir + QStringLiteral("/S.rpp");
        QProcess p;
        p.start(vantrel_test::sesquin_path(), {"--no-pause", "--progress", "--report", "-o",
                                               project, QString::fromStdString(session)});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.exit_code);
        std::string warning;
        bool problem = false;
        for (const QByteArray& line : p.readAllStandardError().split('\n')) {
            vadodo::parse_warning_line(line.toStdString(), warning);
            if (line.startsWith("problem kind=")) problem = true;
        }
        // Checked before the exit code sorts the cases, so the refused session must give the full
        // advice as well.
        EXPECT_EQ(QString::fromStdString(warning), words);
        EXPECT_FALSE(problem);
        const std::string console = p.readAllStandardOutput().toStdString();
        EXPECT_EQ(console.find("problem report"), std::string::npos) << console;
        if (c.exit_code != 0) continue;
        std::string text;
        ASSERT_TRUE(vadodo::read_text_file(existing_report_for(project.toStdString()), text));
        const SeededReport r = parse_report_text(text, nullptr);
        ASSERT_FALSE(r.look.isEmpty()) << text;
        EXPECT_EQ(r.look.first(), words);
    }
}

// 1 alone takes the singular; 0 takes the plural. The part about settings has the same wording for
// any number.
TEST(ReportParse, CountsWording) {
    EXPECT_EQ(countTracks(1), "1 track");
    EXPECT_EQ(countTracks(0), "0 tracks");
    EXPECT_EQ(countPlugins(1, 1), "1 plug-in, 1 with settings");
    EXPECT_EQ(countPlugins(0, 0), "0 plug-ins, 0 with settings");
    // The two counts are joined by a middle dot with a space on either side.
    EXPECT_EQ(countsText(12, 5, 3), QString::fromUtf8("12 tracks \u00B7 5 plug-ins, 3 with settings"));
    EXPECT_EQ(countsText(1, 1, 1), QString::fromUtf8("1 track \u00B7 1 plug-in, 1 with settings"));
}

// The steps build on each other. With no file there, the answer is the current name, though
// nothing exists under it. With the older name alone on disk, that one is returned. Once both
// exist, the current name wins again.
TEST(ReportParse, ExistingReportPrefersTheCurrentName) {
    const QString dir = vantrel_test::home() + QStringLiteral("/p");
    const std::string project = (dir + "/Song.rpp").toStdString();
    EXPECT_EQ(existing_report_for(project), (dir + "/Song-vantrel-report.txt").toStdString());
    write_file(dir + "/Song-sesquin-report.txt", "old");
    EXPECT_EQ(existing_report_for(project), (dir + "/Song-sesquin-report.txt").toStdString());
    write_file(dir + "/Song-vantrel-report.txt", "new");
    EXPECT_EQ(existing_report_for(project), (dir + "/Song-vantrel-report.txt").toStdString());
}

TEST(ReportParse, SeedFolderStoresReportsByStem) {
    const QString dir = vantrel_test::home() + QStringLiteral("/sweep");
    // Of the three files this is the one that counts. The second has no source line and so no stem
    // to be stored under; the third has a source line, but its name does not end in "-report.txt".
    write_file(dir + "/a-report.txt", "source   /x/Song Final.ptx\n3 tracks (3 audio/aux)\n");
    write_file(dir + "/b-report.txt", "no source line here\n");
    write_file(dir + "/c-notes.txt", "source   /x/Other.ptx\n");
    std::map<std::string, SeededReport> seeds;
    EXPECT_EQ(load_seed_reports(dir.toStdString(), seeds), 1);
    // Comes before the lookup, because operator[] on a map adds a default entry for a key that is
    // missing.
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(seeds["song final"].tracks, 3);
    // A folder that does not exist counts as no reports and is not an error.
    EXPECT_EQ(load_seed_reports((dir + "/missing").toStdString(), seeds), 0);
}

// ---- conversions.tsv -----------------------------------------------------------------------

Conversion record(int run, const QString& name) {
    Conversion c;
    c.runId = run;
    c.name = name;
    // The same minute for all records, so tests that compare order differ by run and name alone.
    // Tests that filter by date set their own.
    c.when = QStringLiteral("2024-05-01 10:00");
    return c;
}

TEST(ConversionsFile, RoundTripKeepsEveryStoredField) {
    // The name holds a tab and a line feed, the two characters that separate fields and records in
    // the file. Each is written as a space, so "Na\tme\nx" is read back as "Na me x". The carriage
    // return in the problem text below gets the same treatment.
    Conversion c = record(7, QStringLiteral("Na\tme\nx"));
    c.source = "/s/a.ptx";
    c.output = "/o/a/a.rpp";
    c.folder = "/o/a";
    c.report = "/o/a/a-vantrel-report.txt";
    c.summary = QStringLiteral("3 tracks") + kUnit + QStringLiteral("1 audio file not found");
    c.ok = false;
    c.severity = 2;
    c.unread = false;
    c.problem = "crash: x\r";
    c.detail = "Writing track 1 of 2";
    c.problemSent = "2024-05-02";
    c.problemId = "1700000000000-1";
    const std::string path = (vantrel_test::home() + "/conversions.tsv").toStdString();
    ASSERT_TRUE(write_conversions_file(path, {c, record(6, "b")}));
    std::string text;
    ASSERT_TRUE(vadodo::read_text_file(path, text));
    // One line feed a record, the last one included. A tab or line feed let through from the name
    // would raise these counts.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 28);  // 15 fields a line

    LoadedConversions back;
    ASSERT_TRUE(read_conversions_file(path, back));
    ASSERT_EQ(back.records.size(), 2u);
    EXPECT_EQ(back.maxRunId, 7);
    const Conversion& r = back.records[0];
    EXPECT_EQ(r.name, "Na me x");
    EXPECT_EQ(r.summary, c.summary);
    EXPECT_EQ(r.problem, "crash: x ");
    EXPECT_EQ(r.detail, c.detail);
    EXPECT_EQ(r.problemSent, c.problemSent);
    EXPECT_EQ(r.problemId, c.problemId);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.unread);
    EXPECT_EQ(r.severity, 2);
    // Whether the project exists is not stored. It is looked up on reading, and nothing was
    // written at this output path.
    EXPECT_FALSE(r.exists);
    EXPECT_EQ(back.records[1].name, "b");

    // An empty list is a valid history: the write succeeds and leaves a file of no bytes.
    ASSERT_TRUE(write_conversions_file(path, {}));
    ASSERT_TRUE(vadodo::read_text_file(path, text));
    EXPECT_TRUE(text.empty());
    // The result still holds the two records and run 7 from the first read. Reading must replace
    // them, not append to them, and must bring the highest run back to 0.
    ASSERT_TRUE(read_conversions_file(path, back));
    EXPECT_TRUE(back.records.empty());
    EXPECT_EQ(back.maxRunId, 0);
}

TEST(ConversionsFile, MalformedLinesAndFields) {
    // A real file, so that one record is read back as existing. The others name an output that is
    // not there, or none.
    const QString project = vantrel_test::home() + "/p/A.rpp";
    write_file(project, "<REAPER_PROJECT\n");
    const std::string text =
        "1\tw\tten fields\ts\to\tf\tr\tsum\t1\t0\n"                          // 10: dropped
        "x\tw\tbad run\ts\t" + project.toStdString() + "\tf\t\tsum\ttrue\t1\t1\n"  // 11 fields
        "99999999999\tw\ttoo big\ts\to\tf\tr\tsum\t1\t99999999999\t 1\tp\td\n"   // 14 fields
        "\n"
        "4\tw\tfull\ts\t\tf\t\tsum\t1\t-1\t1\tp\td\tsent\tid\textra\n"          // 16 fields
        "3\tw\tno final lf\ts\t\t\t\tsum\t0\t0\t1\t\t\t\t";
    const LoadedConversions l = parse_conversions_text(text);
    // The line of 10 fields and the blank line are left out. A line needs at least 11 fields, up
    // to the unread flag; a missing line feed at the end of the text does not matter.
    ASSERT_EQ(l.records.size(), 4u);
    EXPECT_EQ(l.maxRunId, 4);
    EXPECT_EQ(l.records[0].name, "bad run");
    // A run that is not a number reads as 0 and the record is kept.
    EXPECT_EQ(l.records[0].runId, 0);
    EXPECT_FALSE(l.records[0].ok);  // "true" is not "1"
    EXPECT_TRUE(l.records[0].exists);
    EXPECT_FALSE(l.records[0].reportExists);
    // 99999999999 does not fit in a 32-bit int. It becomes 0, not a clamped or wrapped number, so
    // it cannot push up the highest run, which stays 4.
    EXPECT_EQ(l.records[1].runId, 0);
    EXPECT_EQ(l.records[1].severity, 0);
    EXPECT_FALSE(l.records[1].unread);  // " 1" is not "1"
    EXPECT_TRUE(l.records[1].problem.isEmpty());  // fewer than 15 fields
    EXPECT_FALSE(l.records[1].exists);
    // Negative severities are taken as they are.
    EXPECT_EQ(l.records[2].severity, -1);
    EXPECT_EQ(l.records[2].problemId, "id");
    EXPECT_EQ(l.records[3].name, "no final lf");
    // The next write gives every record all 15 fields.
    const std::string again = conversions_text(l.records);
    // Four records with 14 tabs each make 56. The short lines are filled up with empty fields, and
    // the sixteenth field of "full" is not written back.
    EXPECT_EQ(std::count(again.begin(), again.end(), '\t'), 4 * 14);
}

// The file is taken as it is read, in blocks that end anywhere: inside a line, inside a
// character of several bytes, between a carriage return and its line feed. Every block size
// gives the records and the kept lines of the whole text.
TEST(ConversionsFile, ReadInBlocksOfAnySize) {
    // An array, not a pointer, because one line contains a 0 byte and the length has to come from
    // sizeof. The lines mix good records with three that cannot be used: too few fields, broken
    // UTF-8 and the 0 byte.
    const char raw[] =
        "5\t2024-05-01 10:00\tCaf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\t/s/a.ptx\t/o/a.rpp\t/o\t/o/a.txt\tsum\t1\t1\t1\tp\td\t\tid5\n"
        "1\tw\tten fields\ts\to\tf\tr\tsum\t1\t0\n"
        "5\t2024-05-01 10:00\tsame minute\tC:\\s\\b.ptx\t\t\t\tsum\t0\t2\t0\r\n"
        "4\tw\tbad \xc3\x28 utf-8\ts\to\tf\tr\tsum\t1\t0\t1\n"
        "\n"
        "4\tw\tnul\t\0\to\tf\tr\tsum\t1\t0\t1\n"
        "4\tw2\tfull\ts\t\tf\t\tsum\t1\t-1\t1\tp\td\tsent\tid\textra\tmore\n"
        "3\tw2\tno final lf\ts\t\t\t\tsum \xe2\x82\xac\t0\t0\t1\t\t\t\t";
    // The length is given because a string built from the bare pointer would end at the 0 byte.
    // The 1 taken off is the terminator the compiler adds.
    const std::string text_with_nul(raw, sizeof raw - 1);
    const char nul_line[] = "4\tw\tnul\t\0\to\tf\tr\tsum\t1\t0\t1\n";
    const LoadedConversions whole = parse_conversions_text(text_with_nul);
    ASSERT_EQ(whole.records.size(), 4u);
    EXPECT_EQ(whole.records[0].name, QString::fromUtf8("Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"));
    EXPECT_EQ(whole.records[1].when, whole.records[0].when);
    EXPECT_EQ(whole.records[1].problemId, "");  // 11 fields; the "\r" stays in the last one
    EXPECT_EQ(whole.records[3].summary, QString::fromUtf8("sum \xe2\x82\xac"));
    // Ten fields, bad UTF-8 and the 0 byte make 3. The blank line is neither a record nor an
    // unusable line.
    EXPECT_EQ(whole.unusableCount, 3);
    // Unusable lines are kept byte for byte, in file order and with their line feeds, so they can
    // be written out again unchanged.
    EXPECT_EQ(whole.unusable, "1\tw\tten fields\ts\to\tf\tr\tsum\t1\t0\n"
                              "4\tw\tbad \xc3\x28 utf-8\ts\to\tf\tr\tsum\t1\t0\t1\n" +
                                  std::string(nul_line, sizeof nul_line - 1));
    // Records are compared through their written form, which covers all stored fields at once. The
    // reader hands its records over oldest first, hence the other writer function in the loop.
    const std::string want = conversions_text(whole.records);

    // Blocks of 1 split every multi-byte character and the "\r\n". The last size passes the whole
    // text in one call.
    for (std::size_t block : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7), std::size_t(64),
                              text_with_nul.size()}) {
        ConversionsReader reader;
        for (std::size_t at = 0; at < text_with_nul.size(); at += block)
            reader.take(text_with_nul.data() + at, std::min(block, text_with_nul.size() - at));
        const LoadedHistory got = reader.finish();
        EXPECT_EQ(conversions_text_oldest_first(got.oldestFirst), want) << "blocks of " << block;
        EXPECT_EQ(got.unusable, whole.unusable) << "blocks of " << block;
        EXPECT_EQ(got.unusableCount, 3) << "blocks of " << block;
        EXPECT_EQ(got.maxRunId, 5) << "blocks of " << block;
    }

    // A read that starts again forgets what it was given first.
    ConversionsReader reader;
    // 200 bytes end inside the fourth line, after two records and one unusable line. restart() has
    // to drop those and the unfinished line too, or the count of 3 and the text compared below
    // would come out wrong.
    reader.take(text_with_nul.data(), 200);
    reader.restart();
    reader.take(text_with_nul.data(), text_with_nul.size());
    const LoadedHistory again = reader.finish();
    EXPECT_EQ(conversions_text_oldest_first(again.oldestFirst), want);
    EXPECT_EQ(again.unusableCount, 3);
}

// The records' texts share blocks of memory, yet each is a string of its own: ended by a 0
// where the system's calls want one, changed without touching the others, alive after the rest
// of the record is gone, and growing in place once it is the last one in its block.
TEST(ConversionsFile, RecordTextsStandApart) {
    const std::string line =
        "7\t2024-05-01 10:00\tName\t/s/S.ptx\t/o/S/S.rpp\t/o/S\t/o/S/S.txt\tsum\t1\t1\t1\tcrash: x\td\t2024-05-02\tid7\n";
    std::vector<Conversion> records = parse_conversions_text(line).records;
    ASSERT_EQ(records.size(), 1u);
    // The copy outlives the vector it came from, so its texts must keep their shared memory alive
    // by themselves.
    Conversion c = records[0];
    records.clear();
    // All eleven text fields; the other four of the 15 are the run, the severity and two flags.
    const std::vector<std::pair<QString*, QString>> fields = {
        {&c.when, "2024-05-01 10:00"}, {&c.name, "Name"},        {&c.source, "/s/S.ptx"},
        {&c.output, "/o/S/S.rpp"},     {&c.folder, "/o/S"},      {&c.report, "/o/S/S.txt"},
        {&c.summary, "sum"},           {&c.problem, "crash: x"}, {&c.detail, "d"},
        {&c.problemSent, "2024-05-02"}, {&c.problemId, "id7"}};
    for (const auto& [field, want] : fields) {
        EXPECT_EQ(*field, want);
        // Reads one place past the last character, where the terminating 0 must be even though
        // another field's text may follow in the same block.
        EXPECT_EQ(field->utf16()[field->size()], 0) << want.toStdString();
    }
    // One field grows and another is changed at its first character. If either wrote into the
    // shared block, a neighbouring field such as the source or the output would no longer match.
    c.name += QStringLiteral(" and more");
    c.folder.replace(0, 1, QStringLiteral("X"));
    EXPECT_EQ(c.name, "Name and more");
    EXPECT_EQ(c.folder, "Xo/S");
    EXPECT_EQ(c.source, "/s/S.ptx");
    EXPECT_EQ(c.output, "/o/S/S.rpp");
    // The last string holding the block grows in it.
    const QString summary = c.summary;
    // Drops the record's other texts, which leaves the summary as the last one holding the block.
    c = Conversion();
    // Shares its data with the summary until the append. The 200 added characters must show up in
    // this string and leave the summary at "sum".
    QString grown = summary;
    grown += QString(200, u'y');
    EXPECT_EQ(grown, "sum" + QString(200, u'y'));
    EXPECT_EQ(summary, "sum");
}

TEST(ConversionsFile, MissingFileLeavesTheOutputAlone) {
    LoadedConversions out;
    // Any value other than the default would do: it shows that a failed read does not reset the
    // result.
    out.maxRunId = 9;
    EXPECT_FALSE(read_conversions_file((vantrel_test::home() + "/none.tsv").toStdString(), out));
    EXPECT_EQ(out.maxRunId, 9);
}

TEST(ConversionsFile, CompletionReadsAtMost300ReportsFromTheEnd) {
    const QString report = vantrel_test::home() + "/r/A-vantrel-report.txt";
    write_file(report, "NEEDS A LOOK\n  placed OFFLINE - x\n    P x1\n");
    const QString quiet = vantrel_test::home() + "/r/B-vantrel-report.txt";
    write_file(quiet, "NEEDS A LOOK\n  nothing - everything\n");
    std::vector<Conversion> recs;
    // Four hundred records that qualify: converted, severity 1, an existing report and a summary
    // without a reason. The two added after them are skipped and do not use up an attempt, so the
    // 300 reads cover indexes 399 down to 100.
    for (int i = 0; i < 400; ++i) {
        Conversion c = record(1, QString::number(i));
        c.severity = 1;
        c.summary = "s";
        c.report = report;
        c.reportExists = true;
        recs.push_back(c);
    }
    Conversion done = record(1, "done");  // already has its reason: not read again
    done.severity = 1;
    // The separator in the summary is what marks the reason as already there.
    done.summary = QStringLiteral("s") + kUnit + "kept";
    done.report = report;
    done.reportExists = true;
    // Copied before the next push, so it has the same report as record 399 and differs in the ok
    // flag alone.
    Conversion failed = recs.back();  // not converted: never read
    failed.ok = false;
    recs.push_back(done);
    recs.push_back(failed);

    complete_summaries(recs);
    const QString completed = QStringLiteral("s") + kUnit + "1 plug-in offline, settings not carried";
    EXPECT_EQ(recs[99].summary, "s");  // the 301st attempt from the end is not made
    EXPECT_EQ(recs[100].summary, completed);
    EXPECT_EQ(recs[399].summary, completed);
    EXPECT_EQ(recs[400].summary, done.summary);
    EXPECT_EQ(recs[401].summary, "s");

    // A report with nothing to look at leaves the summary as it was.
    Conversion calm = record(1, "calm");
    calm.severity = 1;
    calm.summary = "s";
    calm.report = quiet;
    calm.reportExists = true;
    std::vector<Conversion> one{calm};
    complete_summaries(one);
    EXPECT_EQ(one[0].summary, "s");
}

TEST(ConversionsFile, KeysIgnoreCaseOfTheProjectPath) {
    Conversion a = record(1, "a");
    Conversion b = a;
    // Run and name are equal, so the case of the path is the one difference between the two keys.
    a.output = "/X/Song.rpp";
    b.output = "/x/song.RPP";
    EXPECT_EQ(conversionKey(a), conversionKey(b));
    // With no output path on either record, the run still keeps the keys apart.
    Conversion c = record(1, "a");
    Conversion d = record(2, "a");
    EXPECT_NE(conversionKey(c), conversionKey(d));
}

// ---- the list model ------------------------------------------------------------------------

// Marks as a std::vector: comparing two empty QLists trips the sanitizer inside Qt's header.
std::vector<int> marks_of(const ConversionsModel& m) {
    // Rows come in the order they were marked, not sorted; the tests below depend on that.
    const QList<int> l = m.markedRows();
    return std::vector<int>(l.begin(), l.end());
}

// Reads through data(), so it lists the rows shown after filtering, not all the records held.
QStringList names_of(const ConversionsModel& m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r), ConversionsModel::NameRole).toString();
    return out;
}

TEST(ConversionsModelTest, InsertionOrder) {
    struct Case {
        int run;
        const char* name;
        QStringList expect;
    };
    // Each case adds one record to b and d of run 7 and a of run 6. A newer run goes on top, an
    // older one to the end. Within a run the names sort without regard to case, so "C" lands
    // between b and d.
    const Case kCases[] = {
        {7, "C", {"b", "C", "d", "a"}},
        {8, "z", {"z", "b", "d", "a"}},
        {6, "A", {"b", "d", "a", "A"}},  // an equal name goes after
        {5, "q", {"b", "d", "a", "q"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ConversionsModel m;
        // Fatal ends the program at the first broken rule of the model interface, such as a row
        // inserted without its signals. It is declared after the model so that it is destroyed
        // first.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.loadAll({record(7, "b"), record(7, "d"), record(6, "a")});
        m.add(record(c.run, c.name));
        EXPECT_EQ(names_of(m), c.expect);
    }
}

// A record added to a long list is one inserted row (or none when it is not shown), never a
// reset, and the list then reads as a fresh load of the same records would.
TEST(ConversionsModelTest, AddInsertsOneRowUnlessANewerRunReplacesTheNewestView) {
    struct Case {
        const char* what;
        // False shows the newest run alone. A record of a newer run then replaces all the rows,
        // the one case here that expects a reset.
        bool showAll;
        const char* filter;
        int run;
        const char* name;
        int inserted, resets;
    } kCases[] = {
        {"newest run, all shown", true, "", 8, "m", 1, 0},
        {"the current run", true, "", 7, "m", 1, 0},
        {"an older run", true, "", 2, "m", 1, 0},
        {"the current run, newest only", false, "", 7, "m", 1, 0},
        {"an older run, newest only", false, "", 2, "m", 0, 0},
        {"a newer run, newest only", false, "", 8, "m", 0, 1},
        {"filtered out", true, "zz", 7, "m", 0, 0},
        {"passing the filter", true, "zz", 7, "zz top", 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Seven runs of three names, 21 records, newest run first as loadAll() expects them.
        std::vector<Conversion> records;
        for (int run = 7; run >= 1; --run)
            for (const char* n : {"b", "zz", "q"}) records.push_back(record(run, n));
        ConversionsModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.loadAll(records);
        m.setShowAll(c.showAll);
        m.setFilter(c.filter);
        m.setMarked(0, true);
        // The spies start after loading, filtering and marking, so they count what add() does and
        // nothing else.
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
        m.add(record(c.run, c.name));
        EXPECT_EQ(inserted.size(), c.inserted);
        EXPECT_EQ(resets.size(), c.resets);
        // The mark set on row 0 goes in all cases, even when the new record is not shown and no
        // row changes. Marks are row numbers, which an insertion would shift.
        EXPECT_TRUE(marks_of(m).empty());

        // A second model loaded from the first one's records, with the same view and filter,
        // serves as the reference for order and for which rows start a run.
        ConversionsModel fresh;
        const std::vector<Conversion> newest_first(m.records().begin(), m.records().end());
        fresh.loadAll(newest_first);
        fresh.setShowAll(c.showAll);
        fresh.setFilter(c.filter);
        EXPECT_EQ(names_of(m), names_of(fresh));
        // The file the writer makes of the model's list reads newest run first, as loaded.
        EXPECT_EQ(conversions_text_oldest_first(m.oldestFirst()), conversions_text(newest_first));
        for (int r = 0; r < fresh.rowCount(); ++r)
            EXPECT_EQ(m.data(m.index(r), ConversionsModel::RunFirstRole),
                      fresh.data(fresh.index(r), ConversionsModel::RunFirstRole)) << r;
    }
}

TEST(ConversionsModelTest, RolesAndBounds) {
    ConversionsModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Conversion a = record(2, "a");
    a.problem = "crash: x";
    m.loadAll({a, record(2, "b"), record(1, "c")});
    const QHash<int, QByteArray> names = m.roleNames();
    // The roles are written as numbers here, 257 to 270, so that a change in their order is
    // noticed. 256 is Qt::UserRole itself and is not used.
    EXPECT_EQ(names.size(), 14);
    EXPECT_EQ(names.value(257), "name");
    EXPECT_EQ(names.value(270), "problemSent");
    EXPECT_TRUE(m.data(m.index(0), 269).toBool());
    EXPECT_FALSE(m.data(m.index(1), 269).toBool());
    // True where a row's run differs from the row above: rows 0 and 2 of runs 2, 2, 1.
    EXPECT_TRUE(m.data(m.index(0), 268).toBool());
    EXPECT_FALSE(m.data(m.index(1), 268).toBool());
    EXPECT_TRUE(m.data(m.index(2), 268).toBool());
    EXPECT_EQ(m.data(m.index(2), 265).toInt(), 1);
    // One role past the last, one before the first and one row past the end each give an invalid
    // QVariant.
    EXPECT_FALSE(m.data(m.index(0), 271).isValid());
    EXPECT_FALSE(m.data(m.index(0), 256).isValid());
    EXPECT_FALSE(m.data(m.index(3), 257).isValid());
}

TEST(ConversionsModelTest, FilterAndNewestRun) {
    ConversionsModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Conversion a = record(3, "Alpha");
    a.when = "2024-05-03 09:00";
    Conversion b = record(3, "beta");
    b.when = "2024-06-01 09:00";
    b.folder = "/alpha/folder";
    b.summary = "alpha summary";
    Conversion c = record(2, "gamma");
    c.output = "/out/ALPHA.rpp";
    c.when = "2024-05-20 10:00";
    c.unread = false;
    m.loadAll({a, b, c});

    // Matches the start of the date and time text. beta is from June and drops out.
    m.setFilter("2024-05");
    EXPECT_EQ(names_of(m), QStringList({"Alpha", "gamma"}));
    m.setFilter("alpha");  // name or output, never folder or summary
    EXPECT_EQ(names_of(m), QStringList({"Alpha", "gamma"}));
    EXPECT_EQ(m.unreadCount(), 2);  // counts filtered records too

    m.setMarked(1, true);
    m.setFilter("alpha");  // the same text keeps the marks
    EXPECT_EQ(marks_of(m), std::vector<int>({1}));
    // Shows the same rows as "alpha", since matching ignores case, but the texts are compared
    // exactly and so the marks go.
    m.setFilter("Alpha");  // another text rebuilds and clears them
    EXPECT_TRUE(marks_of(m).empty());

    m.setFilter("2024-05");  // runFirst is judged between neighbouring shown rows
    EXPECT_TRUE(m.data(m.index(1), ConversionsModel::RunFirstRole).toBool());
    m.setFilter("");
    m.setShowAll(false);
    // gamma belongs to run 2 and is hidden while run 3 is the newest.
    EXPECT_EQ(names_of(m), QStringList({"Alpha", "beta"}));
    EXPECT_TRUE(m.data(m.index(0), ConversionsModel::RunFirstRole).toBool());
    EXPECT_FALSE(m.data(m.index(1), ConversionsModel::RunFirstRole).toBool());
}

TEST(ConversionsModelTest, MarkRanges) {
    struct Case {
        const char* name;
        QList<int> before;
        // The ends may come in either order and may lie outside the list. 5 to 2 marks 2 to 5, and
        // -3 to 100 is cut to 0 to 9. 12 to 20 touches no row, yet without add it still clears the
        // earlier marks.
        int a, b;
        // With add, earlier marks keep their places and new rows follow without repeats: 7, 1 and
        // then 0, 2, 3 and so on, leaving out 1 and 7.
        bool add;
        QList<int> expect;
    };
    const Case kCases[] = {
        {"reversed range replaces", {8}, 5, 2, false, {2, 3, 4, 5}},
        {"clamped range adds after earlier marks", {7, 1}, -3, 100, true,
         {7, 1, 0, 2, 3, 4, 5, 6, 8, 9}},
        {"single row", {}, 4, 4, false, {4}},
        {"range past the end only", {3}, 12, 20, false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ConversionsModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        std::vector<Conversion> recs;
        for (int i = 0; i < 10; ++i) recs.push_back(record(1, QString(QChar('a' + i))));
        m.loadAll(recs);
        m.setMarks(c.before);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        m.markRange(c.a, c.b, c.add);
        EXPECT_EQ(marks_of(m), std::vector<int>(c.expect.begin(), c.expect.end()));
        // One signal over all ten rows, not one a row. It has to cover rows that lose their mark
        // too, such as row 8 in the first case.
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
        EXPECT_EQ(changed[0][1].toModelIndex().row(), 9);
    }
}

TEST(ConversionsModelTest, MarkEdits) {
    ConversionsModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    m.markRange(0, 3, false);  // empty list: nothing
    m.markAll();
    m.clearMarks();
    EXPECT_EQ(changed.size(), 0);

    // The spy from above keeps counting. Loading resets the model, which is not a dataChanged
    // signal, so the count is still 0 here.
    m.loadAll({record(1, "a"), record(1, "b"), record(1, "c"), record(1, "d"), record(1, "e")});
    m.setMarked(4, true);
    m.setMarked(1, true);
    m.setMarked(1, true);  // already marked
    m.setMarked(9, true);  // outside
    EXPECT_EQ(marks_of(m), std::vector<int>({4, 1}));
    // Two real changes, two signals. Marking a marked row again or a row outside the list sends
    // none.
    EXPECT_EQ(changed.size(), 2);
    EXPECT_TRUE(m.data(m.index(4), ConversionsModel::MarkedRole).toBool());
    m.setMarked(4, false);
    EXPECT_EQ(marks_of(m), std::vector<int>({1}));
    m.markAll();
    EXPECT_EQ(m.markedCount(), 5);
    m.add(record(1, "f"));  // any rebuild clears the marks
    EXPECT_EQ(m.markedCount(), 0);
}

TEST(ConversionsModelTest, ReadStateFlagsAndProblemSent) {
    ConversionsModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Conversion a = record(1, "a");
    a.problemId = "1-1";
    Conversion b = record(1, "b");
    // The file is really there, but loadAll() does not look for it; the record counts as missing
    // until restat() is called.
    b.output = write_file(vantrel_test::home() + "/o/b.rpp", "x").c_str();
    m.loadAll({a, b, record(1, "c")});
    m.setFilter("b");
    // Returns how many records changed, hidden ones included: the filter shows one row, yet three
    // were unread. The second call finds none left.
    EXPECT_EQ(m.markAllRead(), 3);
    EXPECT_EQ(m.markAllRead(), 0);
    EXPECT_EQ(m.unreadCount(), 0);

    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // Takes the shown row, not the record's index. Row 0 is b while the filter is on.
    m.restat(0);
    EXPECT_TRUE(m.data(m.index(0), ConversionsModel::ExistsRole).toBool());
    m.restat(0);  // unchanged: no signal
    EXPECT_EQ(changed.size(), 1);

    m.markProblemSent("1-1", "2024-05-02");  // filtered out: changes without a signal
    m.markProblemSent("nope", "2024-05-02");
    // Records b and c have no problem id. An empty id must match neither of them, and the last
    // check sees that c stayed untouched.
    m.markProblemSent("", "2024-05-02");
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(m.byProblemId("1-1")->problemSent, "2024-05-02");
    EXPECT_EQ(m.byProblemId(""), nullptr);
    EXPECT_TRUE(m.records()[2].problemSent.isEmpty());
}

}  // namespace
