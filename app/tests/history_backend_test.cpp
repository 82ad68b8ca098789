// Backend's side of the history: converted rows closed into records and leaving the queue,
// failed rows recorded while they stay queued, the run's folder, the verdict cache, and a real
// conversion's record surviving a restart. The history owner's own cases are with its tests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <memory>
#include <string>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "converter_args.h"
#include "platform.h"
#include "support/report_files.h"
#include "support/test_env.h"
#include "queue.h"

namespace {

using vantrel_test::write_file;
using vantrel_test::read_file;
using vantrel_test::kLookReport;

// A record's summary is the counts, then, when there is a reason to look, this character and the
// reason. Taking section 0 on it, as the verdict check further down does, gives the counts alone.
const QChar kUnit(0x001F);
const QString kDot = QString::fromUtf8(" \u00B7 ");

// A queued session and the project a run wrote for it.
struct Row {
    QString session;
    QString project;
};

// The session file is really written, but the project is only a path: a test that wants the record
// to find it on disk must write it itself. For "Song" the paths are work/Song.ptx and
// work/out/Song/Song.rpp below home. Rows are appended, so queue indexes follow the order of the
// calls.
Row queue_row(vantrel_test::WholeApp& b, const QString& name, const QString& report_dir = {}) {
    const QString dir = vantrel_test::home() + "/work";
    Row r{write_file(dir + "/" + name + ".ptx", "session " + name.toUtf8()),
          dir + "/out/" + name + "/" + name + ".rpp"};
    vadodo::QueueRow q;
    q.path = r.session.toStdString();
    q.stem = name.toStdString();
    q.checked = true;
    q.report_dir_override = report_dir.toStdString();
    b.editQueueForTest().rows.push_back(q);
    return r;
}

// Uses the application's own rule for the report's path, so a report planted here is the one the
// backend looks for beside the project.
QString report_of(const QString& project) {
    return QString::fromStdString(vadodo::report_path_for(project.toStdString()));
}

QString history_path(const vantrel_test::WholeApp& b) { return b.appDataDir() + "/conversions.tsv"; }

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
    // Begins with the separator so that it can be added straight onto the counts. The words are
    // the ones the verdict of kLookReport yields.
    const QString reason = kUnit + QStringLiteral("1 plug-in offline, settings not carried");
    // The run's summary supplies the counts only when it has "written". With tracks 12 and fx 5
    // but no "written", the record shows the report's 7 tracks and 2 plug-ins instead. A
    // needs_look of 0 silences an older verdict, while 2 gives severity 1 with the verdict's
    // reason. Text that is no report still reads as a verdict of zeros, which differs from
    // "Converted", the summary when nothing at all is known.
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
        // Every case uses the name "Song", so files would carry over. The last case expects no
        // report and would otherwise find the "hello" one written by the case before it.
        QDir(vantrel_test::home() + "/work").removeRecursively();
        vantrel_test::WholeApp b;
        b.conversionsModel()->loadAll({});  // not the records of the case before
        const Row r = queue_row(b, "Song");
        write_file(r.project, "<REAPER_PROJECT\n");
        if (c.report) write_file(report_of(r.project), c.report);
        // Stored under the session's path before the row is closed, so it stands for a verdict
        // already known when this run ends.
        if (c.older) b.rememberReport(r.session.toStdString(), vantrel_test::WholeApp::parseReportText(c.older));
        // The first argument is the run's id, which the record must carry as its runId.
        b.setRunFactsForTest(4, c.summary, {}, {});
        // The spies are made after the setup, so the counts below cover retireRow alone: one
        // signal of each kind for one closed row.
        QSignalSpy queue(&b, &Backend::queueChanged);
        QSignalSpy conv(&b, &Backend::conversionsChanged);
        QSignalSpy sel(&b, &Backend::selectionChanged);

        b.retireRow(0, r.project.toStdString());

        EXPECT_TRUE(b.queueForHistoryTest().rows.empty());
        EXPECT_EQ(queue.size(), 1);
        EXPECT_EQ(conv.size(), 1);
        EXPECT_EQ(sel.size(), 1);
        // Stops the case here if there is no record, since the next line takes the first one by
        // index.
        ASSERT_EQ(b.totalConversionCount(), 1);
        const Conversion& rec = b.conversionsModel()->records()[0];
        EXPECT_EQ(rec.summary, c.expect);
        EXPECT_EQ(rec.severity, c.severity);
        EXPECT_EQ(rec.name, "Song");
        EXPECT_EQ(rec.source, r.session);
        EXPECT_EQ(rec.output, r.project);
        EXPECT_EQ(rec.folder, QFileInfo(r.project).path());
        EXPECT_EQ(rec.report, report_of(r.project));
        // The report's path is filled in either way; only this flag tells whether a file is there.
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
            // This holds for the "hello" case too: a file that parses to zeros still counts as
            // having a report.
            EXPECT_TRUE(b.seeded(r.session.toStdString()).hasReport);
            EXPECT_EQ(b.rowCounts(r.session.toStdString()), c.expect.section(kUnit, 0, 0));
        }
    }
}

TEST(RetireRow, RunFolderIgnoresAsciiCase) {
    vantrel_test::WholeApp b;
    const QString h = vantrel_test::home();
    for (const char* n : {"A", "B", "C"}) queue_row(b, n);
    // Index 0 each time, because a closed row leaves the queue and the next one moves up. The
    // folders compared are those above each project's own: D and d count as one, then E makes the
    // run span more than one folder.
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

TEST(FailRow, FailedRowStaysQueuedAndIsRecorded) {
    vantrel_test::WholeApp b;
    queue_row(b, "Bad");
    queue_row(b, "Worse");
    b.setRunFactsForTest(3, {}, {}, "Reading session");

    // With two rows, -1 and 2 are the indexes just outside the queue on either side. Both calls
    // must ignore them, leaving no row changed and no record made.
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
    // The detail is the last argument of setRunFactsForTest, the step the run had reached, and not
    // part of either text passed for the failure.
    EXPECT_EQ(rec.detail, "Reading session");
    EXPECT_FALSE(rec.problemId.isEmpty());
    EXPECT_EQ(rec.runId, 3);

    // The selection stays on the failed record when a record sorting before it arrives.
    b.setSelectedConversion(0);
    // The id is remembered because the index is about to change. "Worse" is record 0 now; once
    // "Bad" is recorded it sorts first, and the selection has to move to 1 to stay on the same
    // record. The 0 passed to failRow is a queue row, not a record.
    const QString id = b.selectedProblemId();
    b.failRow(0, "Could not write");
    b.addFailedConversion(0, "Could not write", "write: x");
    EXPECT_EQ(b.conversionsModel()->records()[0].name, "Bad");
    EXPECT_EQ(b.selectedConversion(), 1);
    EXPECT_EQ(b.selectedProblemId(), id);
    EXPECT_EQ(b.queueForHistoryTest().rows.size(), 2u);
    EXPECT_TRUE(vantrel_test::wait_until([&] { return read_file(history_path(b)).contains("write: x"); }, 5000));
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
    // The path of the written project comes from standard output, while the summary is gathered
    // from standard error.
    const vadodo::ConverterOutput out =
        vadodo::read_converter_output(conv.readAllStandardOutput().toStdString());
    ASSERT_FALSE(out.written.empty());
    std::map<std::string, long> summary;
    // Every line is offered to the parser and the values collect in one map. The check after the
    // loop makes sure that at least the track count was found.
    for (const QByteArray& line : conv.readAllStandardError().split('\n'))
        vadodo::parse_summary_line(line.toStdString(), summary);
    ASSERT_EQ(summary.count("tracks"), 1u);

    // Not created here, so closing the row has to make the folder. The space in its name is part
    // of what is tried.
    const QString folder = vantrel_test::home() + "/filed reports";
    QString data;
    {
        // This instance must be gone before the next one is made, so that what the second shows
        // was read back from disk.
        vantrel_test::WholeApp b;
        data = b.appDataDir();
        vadodo::QueueRow row;
        row.path = session.toStdString();
        row.stem = "Demo";
        row.report_dir_override = folder.toStdString();
        b.editQueueForTest().rows.push_back(row);
        b.setRunFactsForTest(1, summary, {}, {});
        b.retireRow(0, out.written);

        ASSERT_EQ(b.conversionCount(), 1);
        EXPECT_EQ(b.unreadCount(), 1);
        const Conversion& rec = b.conversionsModel()->records()[0];
        // Only the start is compared, because this session needs a look and its reason follows the
        // counts.
        EXPECT_TRUE(rec.summary.startsWith(QStringLiteral("1 track") + kDot +
                                           "0 plug-ins, 0 with settings"))
            << rec.summary.toStdString();
        EXPECT_EQ(rec.report, folder + "/Demo-vantrel-report.txt");
        EXPECT_TRUE(QFileInfo::exists(rec.report));
        // The report was moved, not copied: nothing is left beside the project.
        EXPECT_FALSE(QFileInfo::exists(report_of(project)));
        b.setSelectedConversion(0);
        EXPECT_TRUE(b.selectedReportText().contains("NEEDS A LOOK"));
        // Selecting a record marks it read at the next turn of the event loop, not at once.
        // Without this turn the record could be saved as unread and the last check would fail.
        QCoreApplication::processEvents();
    }
    vantrel_test::WholeApp again;
    ASSERT_EQ(again.totalConversionCount(), 1);
    // The run counter is restored from the saved records, here from the single record of run 1.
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
    // Keeps only the first 31454 bytes. The corpus file must be longer than that, as left()
    // returns the whole of a shorter one and nothing would be cut.
    const QString session = write_file(work + "/Cut.ptx", whole.readAll().left(31454));
    const QString project = work + "/out/Cut/Cut.rpp";
    QDir().mkpath(QFileInfo(project).path());
    QProcess conv;
    conv.start(vantrel_test::sesquin_path(),
               {"--no-pause", "--report", "--progress", "-o", project, session});
    ASSERT_TRUE(conv.waitForFinished(60000));
    // A session cut short is still a successful conversion for the converter; the damage is told
    // by a warning line, not by the exit code.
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

    vantrel_test::WholeApp b;
    vadodo::QueueRow row;
    row.path = session.toStdString();
    row.stem = "Cut";
    b.editQueueForTest().rows.push_back(row);
    b.setRunFactsForTest(1, summary, {}, {});
    // The warning parsed above is not handed to the backend, so the reason checked below has to
    // come from what the conversion left on disk.
    b.retireRow(0, project.toStdString());
    const Conversion& rec = b.conversionsModel()->records()[0];
    EXPECT_EQ(rec.severity, 1);
    // The separator is part of the comparison, so the converter's sentence must be the whole
    // reason, with nothing before it.
    EXPECT_TRUE(rec.summary.endsWith(kUnit + QStringLiteral("THIS SESSION FILE LOOKS INCOMPLETE. "
                                                            "Re-copy the .ptx from the original and "
                                                            "convert it again.")))
        << rec.summary.toStdString();
    EXPECT_TRUE(rec.problem.isEmpty());
    EXPECT_TRUE(rec.problemId.isEmpty());
}

}  // namespace
