// Problem reports and feedback through the whole application: the run's problems are the
// history's records of the runs' last run, a report made marks them in the history, saved in
// conversions.tsv and told to the window, and the feedback attaches the history's marked or
// selected conversions with their reports (a loopback HTTPS report service, keys made at test
// time). The reports' own cases are in problem_reports_test.cpp.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <vector>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "service/report_text.h"
#include "support/https_test_server.h"
#include "support/report_test_helpers.h"
#include "support/test_env.h"
#include "support/url_catcher.h"

using vantrel_test::answer;
using vantrel_test::CapturedRequest;
using vantrel_test::desktop;
using vantrel_test::HttpsTestServer;
using vantrel_test::read_all;
using vantrel_test::record;
using vantrel_test::Route;
using vantrel_test::today;
using vantrel_test::UrlCatcher;
using vantrel_test::write_file;

namespace {

// Each test gets a loopback HTTPS server and a whole application pointed at it, with mailto and
// file links caught instead of opened. A test puts records into the history through load(), lets
// the application act on them, and reads the outcome from the history, from conversions.tsv, from
// signals or from the caught links.
class ReportTest : public ::testing::Test {
protected:
    // The server starts first because the application is given its address and its TLS settings. A
    // failed start leaves backend_ null; the test body is then skipped, though TearDown still
    // runs.
    void SetUp() override {
        QString error;
        ASSERT_TRUE(server_.start(&error, 120, 32 << 20)) << error.toStdString();
        backend_ = std::make_unique<vantrel_test::WholeApp>();
        backend_->setTestServiceBase(server_.base());
        backend_->setTestSslConfiguration(server_.ssl_configuration());
        // Qt keeps URL handlers for the whole process and by pointer, so these stay set across
        // restart() and must be unset while mail_ and files_ still live.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail_, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &files_, "open");
        // A report written to the Desktop has to land in the test's own folder, so another
        // location ends the test before its body runs.
        ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), desktop());
    }
    // The link handlers go first, then the application, and the server it talks to goes last.
    void TearDown() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        backend_.reset();
        server_.stop();
    }

    // restart() destroys this object, so no reference or record pointer taken before it may be
    // used afterwards.
    vantrel_test::WholeApp& b() { return *backend_; }
    // A new start over a data folder without conversions.tsv.
    void restart() {
        // The path is read while the application lives. The file goes only once the application is
        // gone, so nothing it still writes can reach the next start.
        const QString tsv = b().appDataDir() + QStringLiteral("/conversions.tsv");
        backend_.reset();
        QFile::remove(tsv);
        backend_ = std::make_unique<vantrel_test::WholeApp>();
        backend_->setTestServiceBase(server_.base());
        backend_->setTestSslConfiguration(server_.ssl_configuration());
    }
    // Replaces the history and sets the number of the last run, which decides the records
    // runProblemIds() looks at. The default of 1 fits records made without a run number.
    void load(std::vector<Conversion> records, int run = 1) {
        b().conversionsModel()->loadAll(std::move(records));
        b().setRunFactsForTest(run, {}, {}, {});
    }
    QJsonObject last_body() const {
        const QList<CapturedRequest> got = server_.requests_to(QStringLiteral("POST"), QStringLiteral("/v1/report"));
        return got.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(got.last().body).object();
    }
    const Conversion* by_id(const QString& id) { return b().conversionsModel()->byProblemId(id); }

    // Declared before backend_, so it is destroyed after the application that uses it.
    HttpsTestServer server_;
    std::unique_ptr<vantrel_test::WholeApp> backend_;
    UrlCatcher mail_;
    UrlCatcher files_;
};

// ---- problem reports ------------------------------------------------------------------------

TEST_F(ReportTest, RunProblemIdsAreTheUnsentProblemsOfTheRunsLastRun) {
    // With 4 as the last run, "1-2" drops out as sent, "Clean" for having no problem and "0-9" for
    // belonging to run 3.
    std::vector<Conversion> rs;
    rs.push_back(record("Song", "1-1", "crash: the converter stopped unexpectedly (code 0xC0000005)", 4));
    rs.push_back(record("Sent", "1-2", "hang", 4));
    rs.back().problemSent = "2025-01-01";
    rs.push_back(record("Clean", "", "", 4));
    rs.push_back(record("Plain", "1-3", "stopped without a reason", 4));
    // A conversion that succeeded can still carry a problem: ok plays no part, and "1-3" is
    // expected in the list.
    rs.back().ok = true;
    rs.push_back(record("Older", "0-9", "hang", 3));
    load(rs, 4);
    EXPECT_EQ(b().runProblemIds(), (QStringList{"1-1", "1-3"}));
    // The records stay as they are; moving the last run to 3 is enough to turn the answer into
    // "0-9".
    b().setRunFactsForTest(3, {}, {}, {});
    EXPECT_EQ(b().runProblemIds(), QStringList{"0-9"});
}

// Sent online or written to the Desktop, a report marks the history's records it names (sent
// that day, or saved that day and not sent), which is saved and told to the window; the others
// stay open.
TEST_F(ReportTest, AReportMadeMarksTheHistoryAndTellsTheWindow) {
    struct Way {
        const char* what;
        bool online;
    };
    const Way ways[] = {{"online", true}, {"on the Desktop", false}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // Without a fresh start, marks from the first way would still be in the history and in the
        // file when the second is checked.
        restart();
        std::vector<Conversion> rs{record("A", "a", "hang"), record("B", "b", "hang"), record("Open", "d", "hang")};
        rs[0].source = write_file(vantrel_test::home() + "/s/A.ptx", "ptx");
        load(rs);
        server_.set_route(QStringLiteral("POST"), QStringLiteral("/v1/report"),
                          answer(200, R"({"ok":true,"id":"R-5"})"));
        // The spies belong to the new application and are set after load(), so the signals counted
        // come from the report and not from loading.
        QSignalSpy sent(&b(), &Backend::problemReportSent);
        QSignalSpy changed(&b(), &Backend::conversionsChanged);
        QSignalSpy selection(&b(), &Backend::selectionChanged);
        // "gone" names no record. It comes first to show that an unknown id does not keep "a" and
        // "b" from being marked.
        const QStringList ids{"gone", "a", "b"};
        if (way.online) {
            b().sendProblemReportOnline(ids, QStringLiteral("it hung"), true, {});
            // wait() sees only a signal emitted while it runs the event loop, so this relies on
            // the send returning before the answer is handled.
            ASSERT_TRUE(sent.wait(30000));
            ASSERT_EQ(sent.size(), 1);
            EXPECT_TRUE(sent[0][0].toBool());
            EXPECT_EQ(sent[0][1].toString(), "R-5");
        } else {
            ASSERT_FALSE(b().sendProblemReport(ids, QStringLiteral("it hung"), true).isEmpty());
            // mail_ outlives restart() and the online way ran before this one, so a count of
            // exactly 1 also shows that the online way opened no mail.
            EXPECT_EQ(mail_.urls.size(), 1);
        }
        EXPECT_GE(changed.size(), 1);
        EXPECT_GE(selection.size(), 1);
        const QString mark = way.online ? today() : QStringLiteral("saved ") + today();
        for (const char* id : {"a", "b"}) EXPECT_EQ(by_id(id)->problemSent, mark) << id;
        EXPECT_EQ(by_id("d")->problemSent, "");
        // Either mark closes a problem: "saved " with the date takes "a" and "b" off the list just
        // as a plain date does.
        EXPECT_EQ(b().runProblemIds(), QStringList{"d"});
        EXPECT_TRUE(read_all(b().appDataDir() + "/conversions.tsv").contains(mark.toUtf8()));
    }
}

// ---- feedback -------------------------------------------------------------------------------

TEST_F(ReportTest, FeedbackAttachesTheHistorysMarkedOrSelectedConversions) {
    b().setUsageShare(true);
    // Makes sure the key is really in the settings file; otherwise its absence from the details
    // below would prove nothing.
    ASSERT_TRUE(read_all(b().appDataDir() + "/vantrel.cfg").contains("usage.install"));
    load({record("A", "", ""), record("B", "", ""), record("C", "", "")});
    const QString details = b().bugReportText("idea", true, false, false);
    EXPECT_TRUE(details.contains("usage.share"));
    EXPECT_FALSE(details.contains("usage.install"));

    // With no row marked, the selected one is attached: index 1 is B.
    b().setSelectedConversion(1);
    QString t = b().bugReportText("x", false, true, true);
    EXPECT_EQ(t.count("ATTACHED CONVERSION -- "), 1);
    EXPECT_TRUE(t.contains("ATTACHED CONVERSION -- B\nThis session did not convert."));

    // Marks win over the selection: B is still selected but is left out, and with {2, 0} the text
    // of C stands before that of A.
    b().conversionsModel()->setMarks({2, 0});
    t = b().bugReportText("x", false, true, true);
    EXPECT_EQ(t.count("ATTACHED CONVERSION -- "), 2);
    EXPECT_LT(t.indexOf("-- C\n"), t.indexOf("-- A\n"));
    EXPECT_FALSE(t.contains("-- B\n"));
}

}  // namespace
