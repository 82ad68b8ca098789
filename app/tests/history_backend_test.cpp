// Backend's history: converted rows closed into records, failed rows recorded, the report
// moved into a row's report folder, the verdict cache, the selected conversion and its
// report text, and the history surviving a restart.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <unistd.h>

#include <memory>
#include <string>

#include "backend/backend.h"
#include "converter_args.h"
#include "platform.h"
#include "support/test_env.h"

namespace {

const QChar kUnit(0x001F);
const QString kDot = QString::fromUtf8(" \u00B7 ");

QString write_file(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
    return path;
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const char kLookReport[] =
    "source   /s/Song.ptx\n"
    "7 tracks (7 audio/aux, 0 instrument), 3 clips, 0 MIDI notes\n"
    "  2 instance(s) found, 1 written with their settings\n"
    "\nNEEDS A LOOK\n"
    "  placed OFFLINE - named, settings not carried (reasons above):\n"
    "    Pro-Q 3                  x1\n"
    "\nPRIVACY\n";

// A queued session and the project a run wrote for it.
struct Row {
    QString session;
    QString project;
};

Row queue_row(Backend& b, const QString& name, const QString& report_dir = {}) {
    const QString dir = vantrel_test::home() + "/work";
    Row r{write_file(dir + "/" + name + ".ptx", "session " + name.toUtf8()),
          dir + "/out/" + name + "/" + name + ".rpp"};
    vadodo::QueueRow q;
    q.path = r.session.toStdString();
    q.stem = name.toStdString();
    q.checked = true;
    q.report_dir_override = report_dir.toStdString();
    b.queueForHistoryTest().rows.push_back(q);
    return r;
}

QString report_of(const QString& project) {
    return QString::fromStdString(vadodo::report_path_for(project.toStdString()));
}

QString history_path(const Backend& b) { return b.appDataDir() + "/conversions.tsv"; }

TEST(RetireRow, SummaryAndSeverityTable) {
    struct Case {
        const char* name;
        const char* report;  // null: none written
        const char* older;   // an earlier verdict of the session; null for none
        std::map<std::string, long> summary;
        QString expect;
        int severity;
    };
    const QString counts = QStringLiteral("12 tracks") + kDot + "5 plug-ins, 3 with settings";
    const QString reason = kUnit + QStringLiteral("1 plug-in offline, settings not carried");
    const Case kCases[] = {
        {"clean summary beats an older verdict with problems", nullptr, kLookReport,
         {{"tracks", 12}, {"fx", 5}, {"written", 3}, {"needs_look", 0}}, counts, 0},
        {"summary needs a look: the verdict gives the reason", nullptr, kLookReport,
         {{"tracks", 12}, {"fx", 5}, {"written", 3}, {"needs_look", 2}}, counts + reason, 1},
        {"nothing known", nullptr, nullptr, {}, "Converted", 0},
        {"report only", kLookReport, nullptr, {},
         QStringLiteral("7 tracks") + kDot + "2 plug-ins, 1 with settings" + reason, 1},
        {"summary without written keeps the report's counts", kLookReport, nullptr,
         {{"tracks", 12}, {"fx", 5}, {"needs_look", 0}},
         QStringLiteral("7 tracks") + kDot + "2 plug-ins, 1 with settings" + reason, 1},
        {"not a report", "hello", nullptr, {},
         QStringLiteral("0 tracks") + kDot + "0 plug-ins, 0 with settings", 0},
        {"one of each", nullptr, nullptr, {{"tracks", 1}, {"fx", 1}, {"written", 1}},
         QStringLiteral("1 track") + kDot + "1 plug-in, 1 with settings", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QDir(vantrel_test::home() + "/work").removeRecursively();
        Backend b;
        b.conversionsModel()->loadAll({});  // not the records of the case before
        const Row r = queue_row(b, "Song");
        write_file(r.project, "<REAPER_PROJECT\n");
        if (c.report) write_file(report_of(r.project), c.report);
        if (c.older) b.rememberReport(r.session.toStdString(), Backend::parseReportText(c.older));
        b.setRunFactsForTest(4, c.summary, {}, {});
        QSignalSpy queue(&b, &Backend::queueChanged);
        QSignalSpy conv(&b, &Backend::conversionsChanged);
        QSignalSpy sel(&b, &Backend::selectionChanged);

        b.retireRow(0, r.project.toStdString());

        EXPECT_TRUE(b.queueForHistoryTest().rows.empty());
        EXPECT_EQ(queue.size(), 1);
        EXPECT_EQ(conv.size(), 1);
        EXPECT_EQ(sel.size(), 1);
        ASSERT_EQ(b.totalConversionCount(), 1);
        const Conversion& rec = b.conversionsModel()->records()[0];
        EXPECT_EQ(rec.summary, c.expect);
        EXPECT_EQ(rec.severity, c.severity);
        EXPECT_EQ(rec.name, "Song");
        EXPECT_EQ(rec.source, r.session);
        EXPECT_EQ(rec.output, r.project);
        EXPECT_EQ(rec.folder, QFileInfo(r.project).path());
        EXPECT_EQ(rec.report, report_of(r.project));
        EXPECT_EQ(rec.reportExists, c.report != nullptr);
        EXPECT_TRUE(rec.ok && rec.exists && rec.unread);
        EXPECT_EQ(rec.runId, 4);
        EXPECT_TRUE(rec.problem.isEmpty() && rec.problemId.isEmpty() && rec.detail.isEmpty());
        EXPECT_TRUE(QDateTime::fromString(rec.when, "yyyy-MM-dd HH:mm").isValid());
        EXPECT_EQ(b.runConvertedForTest(), 1);
        // Written beside the interface, within a fraction of a second.
        EXPECT_TRUE(vantrel_test::wait_until(
            [&] { return read_file(history_path(b)).contains(rec.summary.toUtf8()); }, 5000));
        if (c.report) {  // the report read here is the session's verdict now
            EXPECT_TRUE(b.seeded(r.session.toStdString()).hasReport);
            EXPECT_EQ(b.rowCounts(r.session.toStdString()), c.expect.section(kUnit, 0, 0));
        }
    }
}

TEST(RetireRow, ReportMovesIntoTheRowsReportFolder) {
    Backend b;
    const QString folder = vantrel_test::home() + "/reports/deep";
    const Row r = queue_row(b, "Song", folder);
    write_file(r.project, "<REAPER_PROJECT\n");
    write_file(report_of(r.project), kLookReport);
    const QString dest = folder + "/Song-vantrel-report.txt";
    write_file(dest, "an older report");

    b.retireRow(0, r.project.toStdString());

    const Conversion& rec = b.conversionsModel()->records()[0];
    EXPECT_EQ(rec.report, dest);
    EXPECT_TRUE(rec.reportExists);
    EXPECT_EQ(read_file(dest), QByteArray(kLookReport));
    EXPECT_FALSE(QFileInfo::exists(report_of(r.project)));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);  // no temporary file left
    EXPECT_EQ(rec.severity, 1);
}

TEST(RetireRow, MissingReportStillMakesTheFolder) {
    Backend b;
    const QString folder = vantrel_test::home() + "/reports/new/one";
    const Row r = queue_row(b, "Song", folder);
    write_file(r.project, "<REAPER_PROJECT\n");
    b.retireRow(0, r.project.toStdString());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const Conversion& rec = b.conversionsModel()->records()[0];
    EXPECT_EQ(rec.report, report_of(r.project));
    EXPECT_FALSE(rec.reportExists);
    EXPECT_EQ(rec.summary, "Converted");
}

// The move cannot finish: the report stays beside the project, and whatever stood at the
// target is still there.
TEST(RetireRow, FailedMoveKeepsTheReport) {
    struct Case {
        const char* name;
        bool read_only_folder;
    };
    for (const Case& c : {Case{"a folder in the report's place", false},
                          Case{"a write-protected report folder", true}}) {
        SCOPED_TRACE(c.name);
        if (c.read_only_folder && geteuid() == 0) continue;  // permissions do not bind root
        QDir(vantrel_test::home()).removeRecursively();
        QDir().mkpath(vantrel_test::home());
        Backend b;
        const QString folder = vantrel_test::home() + "/reports";
        const Row r = queue_row(b, "Song", folder);
        write_file(r.project, "<REAPER_PROJECT\n");
        write_file(report_of(r.project), kLookReport);
        const QString dest = folder + "/Song-vantrel-report.txt";
        if (c.read_only_folder) {
            write_file(dest, "kept");
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        } else {
            write_file(dest + "/inside.txt", "kept");
        }

        b.retireRow(0, r.project.toStdString());
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const Conversion& rec = b.conversionsModel()->records()[0];
        EXPECT_EQ(rec.report, report_of(r.project));
        EXPECT_TRUE(rec.reportExists);
        EXPECT_EQ(read_file(report_of(r.project)), QByteArray(kLookReport));
        EXPECT_EQ(read_file(c.read_only_folder ? dest : dest + "/inside.txt"), "kept");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        EXPECT_EQ(rec.severity, 1);  // the report was still read
    }
}

TEST(RetireRow, RunFolderIgnoresAsciiCase) {
    Backend b;
    const QString h = vantrel_test::home();
    for (const char* n : {"A", "B", "C"}) queue_row(b, n);
    b.retireRow(0, (h + "/D/A/A.rpp").toStdString());
    b.retireRow(0, (h + "/d/B/B.rpp").toStdString());
    EXPECT_TRUE(b.runOneFolderForTest());
    b.retireRow(0, (h + "/E/C/C.rpp").toStdString());
    EXPECT_FALSE(b.runOneFolderForTest());
    EXPECT_EQ(b.runConvertedForTest(), 3);
    const Conversion& rec = b.conversionsModel()->records()[0];
    EXPECT_FALSE(rec.exists);  // the written file is gone
    EXPECT_EQ(b.conversionsModel()->records().size(), 3u);
}

TEST(RetireRow, ProblemTextGetsAnId) {
    Backend b;
    const Row r = queue_row(b, "Song");
    write_file(r.project, "<REAPER_PROJECT\n");
    b.setRunFactsForTest(2, {}, "unmatched-tracks: 1 track(s) matched no strip row",
                         "Writing track 1 of 1");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    b.retireRow(0, r.project.toStdString());
    const Conversion& rec = b.conversionsModel()->records()[0];
    EXPECT_EQ(rec.problem, "unmatched-tracks: 1 track(s) matched no strip row");
    EXPECT_EQ(rec.detail, "Writing track 1 of 1");
    const QStringList id = rec.problemId.split(u'-');
    ASSERT_EQ(id.size(), 2);
    EXPECT_GE(id[0].toLongLong(), before);
    EXPECT_GE(id[1].toInt(), 1);
    EXPECT_NE(b.newProblemId(), b.newProblemId());
}

TEST(FailRow, FailedRowStaysQueuedAndIsRecorded) {
    Backend b;
    queue_row(b, "Bad");
    queue_row(b, "Worse");
    b.setRunFactsForTest(3, {}, {}, "Reading session");

    b.failRow(-1, "no");
    b.failRow(2, "no");
    b.addFailedConversion(-1, "no", "x");
    b.addFailedConversion(2, "no", "x");
    EXPECT_EQ(b.queueForHistoryTest().rows[0].state, 0);
    EXPECT_EQ(b.totalConversionCount(), 0);

    b.failRow(1, "The converter crashed on this session.");
    b.addFailedConversion(1, "The converter crashed on this session.",
                          "crash: the converter stopped unexpectedly (code 0x0000000b)");
    const vadodo::QueueRow& row = b.queueForHistoryTest().rows[1];
    EXPECT_EQ(row.state, 5);
    EXPECT_EQ(row.note, "The converter crashed on this session.");
    ASSERT_EQ(b.totalConversionCount(), 1);
    const Conversion& rec = b.conversionsModel()->records()[0];
    EXPECT_EQ(rec.summary, QString::fromUtf8("Didn\u2019t convert"));
    EXPECT_EQ(rec.severity, 2);
    EXPECT_FALSE(rec.ok);
    EXPECT_TRUE(rec.output.isEmpty() && rec.report.isEmpty());
    EXPECT_EQ(rec.detail, "Reading session");
    EXPECT_FALSE(rec.problemId.isEmpty());
    EXPECT_EQ(rec.runId, 3);

    // The selection stays on the failed record when a record sorting before it arrives.
    b.setSelectedConversion(0);
    const QString id = b.selectedProblemId();
    b.failRow(0, "Could not write");
    b.addFailedConversion(0, "Could not write", "write: x");
    EXPECT_EQ(b.conversionsModel()->records()[0].name, "Bad");
    EXPECT_EQ(b.selectedConversion(), 1);
    EXPECT_EQ(b.selectedProblemId(), id);
    EXPECT_EQ(b.queueForHistoryTest().rows.size(), 2u);
    EXPECT_TRUE(vantrel_test::wait_until([&] { return read_file(history_path(b)).contains("write: x"); }, 5000));
}

std::unique_ptr<Backend> backend_with(int n) {
    auto b = std::make_unique<Backend>();
    for (int i = 0; i < n; ++i) {
        Conversion c;
        c.name = QString("r%1").arg(i);
        c.runId = 1;
        b->conversionsModel()->add(c);
    }
    return b;
}

TEST(SelectedConversion, ReadAtTheNextTurnOfTheEventLoop) {
    auto b = backend_with(5);
    QSignalSpy conv(b.get(), &Backend::conversionsChanged);
    QSignalSpy sel(b.get(), &Backend::selectionChanged);
    b->setSelectedConversion(2);
    EXPECT_EQ(sel.size(), 1);
    EXPECT_EQ(b->unreadCount(), 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(b->unreadCount(), 4);
    EXPECT_FALSE(b->conversionsModel()->at(2)->unread);
    EXPECT_EQ(conv.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(history_path(*b)));

    b->setSelectedConversion(3);
    b->setSelectedConversion(-1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(b->conversionsModel()->at(3)->unread);

    sel.clear();
    b->setSelectedConversion(7);
    EXPECT_EQ(b->selectedConversion(), -1);
    EXPECT_EQ(sel.size(), 0);
    b->setSelectedConversion(1);
    b->setSelectedConversion(1);
    EXPECT_EQ(sel.size(), 1);
    b->setSelectedConversion(-5);
    EXPECT_EQ(b->selectedConversion(), -1);
    EXPECT_EQ(b->selectedReportTitle(), "");
}

TEST(SelectedConversion, MarkAllReadWritesOnlyWhenSomethingChanged) {
    auto b = backend_with(2);
    QSignalSpy conv(b.get(), &Backend::conversionsChanged);
    b->markAllRead();
    EXPECT_EQ(conv.size(), 1);
    EXPECT_EQ(b->unreadCount(), 0);
    QFile::remove(history_path(*b));
    b->markAllRead();
    EXPECT_EQ(conv.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(history_path(*b)));
}

TEST(SelectedConversion, AttachTitleAndClamp) {
    auto b = backend_with(5);
    EXPECT_EQ(b->attachReportTitle(), "");
    b->setSelectedConversion(3);
    EXPECT_EQ(b->attachReportTitle(), "r3");
    b->markConversion(1, true);
    EXPECT_EQ(b->attachReportTitle(), "r1");
    b->markConversion(1, true);  // already marked: nothing
    b->markConversion(4, true);
    EXPECT_EQ(b->attachReportTitle(), "");
    EXPECT_EQ(b->markedConversionCount(), 2);
    b->markAllConversions();
    EXPECT_EQ(b->markedConversionCount(), 5);
    b->clearConversionMarks();
    EXPECT_EQ(b->markedConversionCount(), 0);

    QSignalSpy conv(b.get(), &Backend::conversionsChanged);
    QSignalSpy sel(b.get(), &Backend::selectionChanged);
    b->setConversionFilter("r1");  // 1 row shown, row 3 selected: cleared
    EXPECT_EQ(b->conversionCount(), 1);
    EXPECT_EQ(b->totalConversionCount(), 5);
    EXPECT_EQ(b->selectedConversion(), -1);
    EXPECT_EQ(conv.size(), 1);
    EXPECT_EQ(sel.size(), 1);
    b->setSelectedConversion(0);
    b->setConversionFilter("nothing");
    EXPECT_EQ(b->selectedConversion(), -1);
}

TEST(SelectedConversion, ReportTextTable) {
    const QString queued =
        "The session is still in the queue to try again. A problem report is how problems like "
        "this one get fixed.\n";
    const QString gone =
        "The session is no longer in the queue; add it again to try again. A problem report is how "
        "problems like this one get fixed.\n";
    struct Case {
        const char* name;
        QString problem, detail, source;
        QString expect;
    };
    // /s/a.ptx and /s/b.ptx are queued; /s/c.ptx was removed from the queue after its run.
    const Case kCases[] = {
        {"hang", "hang: the converter stopped responding and was stopped after 10 minutes",
         "Writing track 2 of 9", "/s/a.ptx",
         "This session did not convert.\n\n"
         "What happened:  the converter stopped responding and was stopped after 10 minutes\n"
         "While:          Writing track 2 of 9\n"
         "Session:        /s/a.ptx\n\n" + queued},
        {"no colon", "something odd", "", "/s/b.ptx",
         "This session did not convert.\n\nWhat happened:  something odd\n"
         "Session:        /s/b.ptx\n\n" + queued},
        {"row removed since", "something odd", "", "/s/c.ptx",
         "This session did not convert.\n\nWhat happened:  something odd\n"
         "Session:        /s/c.ptx\n\n" + gone},
        {"neither problem nor detail", "", "", "",
         "This session did not convert.\n\nSession:        \n\n" + gone},
    };
    Backend b;
    for (const char* path : {"/s/a.ptx", "/s/b.ptx"}) {
        vadodo::QueueRow row;
        row.path = path;
        b.queueForHistoryTest().rows.push_back(row);
    }
    EXPECT_EQ(b.reportTextFor(nullptr), "");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Conversion r;
        r.ok = false;
        r.problem = c.problem;
        r.detail = c.detail;
        r.source = c.source;
        r.report = write_file(vantrel_test::home() + "/never-read.txt", "no");
        r.reportExists = true;
        EXPECT_EQ(b.reportTextFor(&r), c.expect);
    }
}

TEST(SelectedConversion, MissingReportThenRelocated) {
    auto b = backend_with(0);
    Conversion c;
    c.name = "Song";
    c.source = vantrel_test::home() + "/s/Song.ptx";
    c.output = write_file(vantrel_test::home() + "/o/Song/Song.rpp", "<REAPER_PROJECT\n");
    c.report = vantrel_test::home() + "/o/Song/Song-vantrel-report.txt";
    c.reportExists = true;  // as recorded; the file was deleted since
    b->conversionsModel()->add(c);

    // Nothing selected: no record changes, but the file is written and both signals go.
    const QString moved = write_file(vantrel_test::home() + "/elsewhere/Song.rpp", "x");
    QSignalSpy conv(b.get(), &Backend::conversionsChanged);
    QSignalSpy sel(b.get(), &Backend::selectionChanged);
    b->relocateSelected(moved);
    EXPECT_EQ(conv.size(), 1);
    EXPECT_EQ(sel.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(history_path(*b)));
    EXPECT_EQ(b->conversionsModel()->records()[0].output, c.output);
    b->relocateSelected(vantrel_test::home() + "/no/such/file.rpp");
    EXPECT_EQ(conv.size(), 1);

    b->setSelectedConversion(0);
    EXPECT_FALSE(b->selectedReportExists());  // refreshed from the disk on selection
    EXPECT_EQ(b->selectedReportText(),
        QString::fromUtf8("No report was found for this conversion.\n\nThe report is saved next "
                          "to the project as <name>-vantrel-report.txt. If the report was moved, "
                          "use Find the report\u2026 to locate the file."));
    const QString found = write_file(vantrel_test::home() + "/found/r.txt", "the report\n");
    b->relocateSelectedReport(found);
    EXPECT_EQ(b->selectedReportText(), "the report\n");
    EXPECT_EQ(b->selectedReportPath(), found);
    EXPECT_TRUE(b->selectedReportExists());
    b->relocateSelected(moved);
    EXPECT_EQ(b->selectedOutput(), moved);
    EXPECT_TRUE(b->selectedExists());
    EXPECT_FALSE(b->selectedSourceExists());
    EXPECT_TRUE(b->selectedConverted());
    EXPECT_TRUE(read_file(history_path(*b)).contains(found.toUtf8()));
}

TEST(HistoryFile, LoadedAtStartWithTheRunCounter) {
    QString data;
    {
        Backend b;
        data = b.appDataDir();
    }
    write_file(data + "/conversions.tsv",
               "5\t2024-05-01 10:00\tA\ts\t\t\t\t" + QByteArray("sum") +
                   "\t1\t0\t1\t\t\t\t\n"
                   "short\tline\n"
                   "3\t2024-04-01 10:00\tB\ts\t\t\t\tsum\t0\t2\t0\n");
    Backend b;
    EXPECT_EQ(b.totalConversionCount(), 2);
    EXPECT_EQ(b.unreadCount(), 1);
    EXPECT_EQ(b.runIdForTest(), 5);
}

// The in-tree converter writes a project and its report for a demo session; closing the row
// files the report into the row's report folder and keeps the record across a restart.
TEST(RealConverter, ConvertedDemoSessionBecomesAnUnreadRecord) {
    const QString work = vantrel_test::home() + "/demo";
    QDir().mkpath(work);
    QProcess make;
    make.start(vantrel_test::make_demo_session_path(), {work});
    ASSERT_TRUE(make.waitForFinished(60000));
    const QString session = work + "/Demo.ptx";
    ASSERT_TRUE(QFileInfo::exists(session));
    const QString project = work + "/out/Demo/Demo.rpp";
    QDir().mkpath(QFileInfo(project).path());

    QProcess conv;
    conv.start(vantrel_test::sesquin_path(),
               {"--no-pause", "--report", "--progress", "-o", project, session});
    ASSERT_TRUE(conv.waitForFinished(60000));
    ASSERT_EQ(conv.exitCode(), 0);
    const vadodo::ConverterOutput out =
        vadodo::read_converter_output(conv.readAllStandardOutput().toStdString());
    ASSERT_FALSE(out.written.empty());
    std::map<std::string, long> summary;
    for (const QByteArray& line : conv.readAllStandardError().split('\n'))
        vadodo::parse_summary_line(line.toStdString(), summary);
    ASSERT_EQ(summary.count("tracks"), 1u);

    const QString folder = vantrel_test::home() + "/filed reports";
    QString data;
    {
        Backend b;
        data = b.appDataDir();
        vadodo::QueueRow row;
        row.path = session.toStdString();
        row.stem = "Demo";
        row.report_dir_override = folder.toStdString();
        b.queueForHistoryTest().rows.push_back(row);
        b.setRunFactsForTest(1, summary, {}, {});
        b.retireRow(0, out.written);

        ASSERT_EQ(b.conversionCount(), 1);
        EXPECT_EQ(b.unreadCount(), 1);
        const Conversion& rec = b.conversionsModel()->records()[0];
        EXPECT_TRUE(rec.summary.startsWith(QStringLiteral("1 track") + kDot +
                                           "0 plug-ins, 0 with settings"))
            << rec.summary.toStdString();
        EXPECT_EQ(rec.report, folder + "/Demo-vantrel-report.txt");
        EXPECT_TRUE(QFileInfo::exists(rec.report));
        EXPECT_FALSE(QFileInfo::exists(report_of(project)));
        b.setSelectedConversion(0);
        EXPECT_TRUE(b.selectedReportText().contains("NEEDS A LOOK"));
        QCoreApplication::processEvents();
    }
    Backend again;
    ASSERT_EQ(again.totalConversionCount(), 1);
    EXPECT_EQ(again.runIdForTest(), 1);
    const Conversion& rec = again.conversionsModel()->records()[0];
    EXPECT_EQ(rec.runId, 1);
    EXPECT_TRUE(rec.exists);
    EXPECT_TRUE(rec.reportExists);
    EXPECT_FALSE(rec.unread);  // read by the selection before the restart
}

// A session file cut short converts as a record that needs a look for that reason, in the
// converter's words, with no problem to report about the application.
TEST(RealConverter, SessionCutShortNeedsALookAndIsNoProblem) {
    const QString work = vantrel_test::home() + "/cut";
    QFile whole(vantrel_test::shared_dir() + QStringLiteral("/corpus/TestPTX.ptx"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString session = write_file(work + "/Cut.ptx", whole.readAll().left(31454));
    const QString project = work + "/out/Cut/Cut.rpp";
    QDir().mkpath(QFileInfo(project).path());
    QProcess conv;
    conv.start(vantrel_test::sesquin_path(),
               {"--no-pause", "--report", "--progress", "-o", project, session});
    ASSERT_TRUE(conv.waitForFinished(60000));
    ASSERT_EQ(conv.exitCode(), 0);
    std::map<std::string, long> summary;
    std::string warning;
    for (const QByteArray& line : conv.readAllStandardError().split('\n')) {
        vadodo::parse_summary_line(line.toStdString(), summary);
        vadodo::parse_warning_line(line.toStdString(), warning);
        EXPECT_FALSE(line.startsWith("problem kind=")) << line.toStdString();
    }
    EXPECT_EQ(summary.count("problem"), 0u);
    EXPECT_FALSE(warning.empty());

    Backend b;
    vadodo::QueueRow row;
    row.path = session.toStdString();
    row.stem = "Cut";
    b.queueForHistoryTest().rows.push_back(row);
    b.setRunFactsForTest(1, summary, {}, {});
    b.retireRow(0, project.toStdString());
    const Conversion& rec = b.conversionsModel()->records()[0];
    EXPECT_EQ(rec.severity, 1);
    EXPECT_TRUE(rec.summary.endsWith(kUnit + QStringLiteral("THIS SESSION FILE LOOKS INCOMPLETE. "
                                                            "Re-copy the .ptx from the original and "
                                                            "convert it again.")))
        << rec.summary.toStdString();
    EXPECT_TRUE(rec.problem.isEmpty());
    EXPECT_TRUE(rec.problemId.isEmpty());
}

}  // namespace
