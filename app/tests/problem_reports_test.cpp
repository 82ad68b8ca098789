// Problem reports and feedback over a stand-in for their host: the texts, the posts to a
// loopback HTTPS report service (keys made at test time), the Desktop folder and file, and the
// mail links.
#include <gtest/gtest.h>

#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>
#include <QUrlQuery>

#include <memory>
#include <vector>

#include "service/mailto.h"
#include "service/problem_reports.h"
#include "service/report_text.h"
#include "service/service.h"
#include "support/https_test_server.h"
#include "support/problem_reports_stand_in.h"
#include "support/report_test_helpers.h"
#include "support/test_env.h"
#include "support/url_catcher.h"

using vantrel_test::answer;
using vantrel_test::CapturedRequest;
using vantrel_test::desktop;
using vantrel_test::HttpsTestServer;
using vantrel_test::kUnreachable;
using vantrel_test::masked;
using vantrel_test::read_all;
using vantrel_test::record;
using vantrel_test::Route;
using vantrel_test::today;
using vantrel_test::UrlCatcher;
using vantrel_test::write_file;
using StandIn = vantrel_test::ProblemReportsStandIn;

namespace {

// Runs ProblemReports against a real Service whose posts go to a loopback server, with the host
// object holding the conversions and noting what was marked sent or revealed. A test loads
// records, sets the server's answer, calls the reports object and then looks at the request, the
// signal, the host's notes and the caught mail links. Service and reports are built anew for each
// test.
class ProblemReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(server_.start(&error, 120, 32 << 20)) << error.toStdString();
        service_ = std::make_unique<Service>(StandIn::dataDir(), &host_);
        reports_ = std::make_unique<ProblemReports>(*service_, &host_);
        service_->setTestServiceBase(server_.base());
        service_->setTestSslConfiguration(server_.ssl_configuration());
        // The handler is set for the whole process, so mailto links land in mail_.urls and no mail
        // program starts. It must be taken off again in TearDown, before mail_ is destroyed.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail_, "open");
        // The tests below write to the Desktop folder and one deletes it with all it holds, so the
        // location must be the test's own. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), desktop());
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        // The reports object was built on a reference to the service, so it has to go first; the
        // server stops once neither can post to it.
        reports_.reset();
        service_.reset();
        server_.stop();
    }

    ProblemReports& b() { return *reports_; }
    Service& service() { return *service_; }
    // Replaces all the records, so what an earlier part of a test marked on them is gone. The run
    // number decides which records runProblemIds looks at.
    void load(std::vector<Conversion> records, int run = 1) {
        host_.records = std::move(records);
        host_.run = run;
    }
    // Gives the body of the latest post, or an empty object when none arrived, so that the value
    // checks fail with a message instead of reading past an empty list.
    QJsonObject last_body() const {
        const QList<CapturedRequest> got = server_.requests_to(QStringLiteral("POST"), QStringLiteral("/v1/report"));
        return got.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(got.last().body).object();
    }
    const Conversion* by_id(const QString& id) { return host_.recordByProblemId(id); }

    HttpsTestServer server_;
    StandIn host_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<ProblemReports> reports_;
    UrlCatcher mail_;
};

// ---- posting --------------------------------------------------------------------------------

struct PostResult {
    // A count and not a flag, so that a callback made twice can be told from one made once.
    int calls = 0;
    bool ok = false;
    QJsonObject reply;
    QString error;
};

// Turns the asynchronous post into a plain call by running the event loop until the callback
// comes. The result is shared with the callback, which keeps it alive if the answer arrives after
// the wait has given up. The wait is 20 s and the default limit 30 s, so a post that ends only at
// its default limit fails here.
PostResult post(ProblemReports& b, const QJsonObject& body, int timeout_ms = 30000) {
    auto result = std::make_shared<PostResult>();
    b.postJson(QStringLiteral("/v1/report"), body, timeout_ms,
               [result](bool ok, const QJsonObject& reply, const QString& error) {
                   ++result->calls;
                   result->ok = ok;
                   result->reply = reply;
                   result->error = error;
               });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result->calls > 0; }, 20000));
    QTest::qWait(50);  // a second call would show here
    return *result;
}

// Success hangs on "ok" being the JSON value true, whatever the HTTP status: 500 with true
// succeeds, 200 with 1 or "true" does not. Otherwise a message that is not empty is passed on word
// for word, and everything else becomes the one sentence for a service that cannot be reached.
TEST_F(ProblemReportsTest, EveryAnswerOfTheServiceGivesItsSentence) {
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        bool ok;
        QString error;
    };
    const Case cases[] = {
        {"ok true", 200, R"({"ok":true})", true, {}},
        {"ok true under an error status", 500, R"({"ok":true,"id":"7"})", true, {}},
        {"ok as the number 1", 200, R"({"ok":1})", false, kUnreachable},
        {"ok as the string true", 200, R"({"ok":"true"})", false, kUnreachable},
        {"empty message", 200, R"({"ok":false,"message":""})", false, kUnreachable},
        {"no ok and no message", 200, R"({"id":"3"})", false, kUnreachable},
        {"message under 429", 429, R"({"ok":false,"message":"Too many reports today."})", false,
         QStringLiteral("Too many reports today.")},
        {"message under 500", 500, R"({"ok":false,"message":"The service is resting."})", false,
         QStringLiteral("The service is resting.")},
        {"message under 200", 200, R"({"message":"Refused."})", false, QStringLiteral("Refused.")},
        {"an array", 200, R"([{"ok":true}])", false, kUnreachable},
        {"an empty body", 200, "", false, kUnreachable},
        {"not JSON", 200, "<html>ok</html>", false, kUnreachable},
        {"a 404 page", 404, "not found", false, kUnreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.set_route(QStringLiteral("POST"), QStringLiteral("/v1/report"), answer(c.status, c.body));
        const PostResult r = post(b(), QJsonObject{{QStringLiteral("subject"), QStringLiteral("s")}});
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.error, c.error);
        // An accepted post, or one refused with the service's own message, hands the whole parsed
        // object to the callback. An error with this prefix is the program's own sentence, and the
        // reply beside it must be empty.
        if (c.ok || !c.error.startsWith(QLatin1String("vantrel.com")))
            EXPECT_EQ(r.reply, QJsonDocument::fromJson(c.body).object());
        else
            EXPECT_TRUE(r.reply.isEmpty());
    }
}

TEST_F(ProblemReportsTest, PostSendsCompactJsonWithTheServiceHeaders) {
    server_.set_route(QStringLiteral("POST"), QStringLiteral("/v1/report"), answer(200, R"({"ok":true})"));
    const QJsonObject body{{QStringLiteral("subject"), QStringLiteral("caf\u00E9")},
                           {QStringLiteral("list"), QJsonArray{1, 2}}};
    ASSERT_TRUE(post(b(), body).ok);
    const QList<CapturedRequest> got = server_.requests_to(QStringLiteral("POST"), QStringLiteral("/v1/report"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
    EXPECT_EQ(got[0].headers.value(QStringLiteral("user-agent")), QStringLiteral("vantrel/1.0.2"));
    // Qt fills in this header from the system's locale when a request leaves it unset, so the
    // fixed "*" keeps the user's language out of the request.
    EXPECT_EQ(got[0].headers.value(QStringLiteral("accept-language")), QStringLiteral("*"));
    // The comparison is byte for byte, so the accented letter must go out as UTF-8 and the body
    // without indentation or line breaks.
    EXPECT_EQ(got[0].body, QJsonDocument(body).toJson(QJsonDocument::Compact));
    EXPECT_FALSE(got[0].body.contains('\n'));
}

TEST_F(ProblemReportsTest, AStalledOrClosedServiceCannotBeReached) {
    Route stall = answer(200, R"({"ok":true})");
    // The server holds back its answer for 15 s from the first byte on, while the post may take 1
    // s. The bound of 10 s below lies between the two, so the failure must come from the post's
    // own limit and not from the server finishing.
    stall.stall_after = 0;
    stall.stall_ms = 15000;
    server_.set_route(QStringLiteral("POST"), QStringLiteral("/v1/report"), stall);
    QElapsedTimer clock;
    clock.start();
    PostResult r = post(b(), {}, 1000);
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, kUnreachable);
    EXPECT_LT(clock.elapsed(), 10000);

    server_.stop();  // nothing listens on the port any more
    // The default limit of 30 s is longer than the 20 s that post() waits, so the callback has to
    // come from the failed connection itself.
    r = post(b(), {});
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.error, kUnreachable);
}

TEST_F(ProblemReportsTest, TwoPostsAreTwoRequestsWithOneCallbackEach) {
    server_.set_route(QStringLiteral("POST"), QStringLiteral("/v1/report"), answer(200, R"({"ok":true})"));
    // The second post starts before the event loop has run, so both are under way together. A
    // failure adds 100 and a success 1, so a sum of 1 means exactly one call, and a good one.
    int first = 0, second = 0;
    b().postJson(QStringLiteral("/v1/report"), {{QStringLiteral("n"), 1}}, 30000,
                 [&](bool ok, const QJsonObject&, const QString&) { first += ok ? 1 : 100; });
    b().postJson(QStringLiteral("/v1/report"), {{QStringLiteral("n"), 2}}, 30000,
                 [&](bool ok, const QJsonObject&, const QString&) { second += ok ? 1 : 100; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return first && second; }, 20000));
    QTest::qWait(50);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(server_.requests_to(QStringLiteral("POST"), QStringLiteral("/v1/report")).size(), 2);
}

// ---- the texts ------------------------------------------------------------------------------

TEST(ReportTexts, ProblemReportTextPieceByPiece) {
    vantrel::ProblemReport r;
    r.version = QStringLiteral("1.0.2");
    r.build = 308;
    r.when = QDateTime(QDate(2025, 4, 9), QTime(7, 5));
    r.system = QStringLiteral("Debian GNU/Linux 12");
    // Only the last part of the path is printed, "sesquin", which keeps the user's folder names
    // out of the heading.
    r.converter = QStringLiteral("/opt/v/sesquin");
    r.comment = QStringLiteral("  it stopped \n");
    // The total in the headings comes from this count and not from the sessions held: with 3 here
    // and two sessions added, they read "1 of 3" and "2 of 3".
    r.idCount = 3;
    r.sessions.push_back({QStringLiteral("Song"), QStringLiteral("crash: boom"), QStringLiteral("reading clips"),
                          false, QStringLiteral("Song.ptx"), QStringLiteral("line one\nline two\n")});
    // The empty strings show what becomes of missing parts: no detail drops the "while:" line
    // altogether, no session file gives "not attached", and no report gives the bracketed note.
    r.sessions.push_back({QStringLiteral("Other"), QStringLiteral("hang"), QString(), true, QString(), QString()});
    r.settings = QStringLiteral("# cfg\na = 1\n");
    EXPECT_EQ(vantrel::problem_report_text(r).toStdString(),
              "vantrel 1.0.2 (build 308) -- problem report\n"
              "2025-04-09 07:05 -- Debian GNU/Linux 12\n"
              "converter: sesquin\n"
              "\n"
              "WHAT WAS HAPPENING\n"
              "it stopped\n"
              "\n"
              "SESSION 1 of 3 -- Song\n"
              "problem:      crash: boom\n"
              "while:        reading clips\n"
              "converted:    no\n"
              "session file: attached (Song.ptx)\n"
              "\n"
              "REPORT\n"
              "line one\nline two\n"
              "\n"
              "SESSION 2 of 3 -- Other\n"
              "problem:      hang\n"
              "converted:    yes\n"
              "session file: not attached\n"
              "\n"
              "REPORT\n"
              "(no report was written)\n"
              "\n"
              "SETTINGS\n"
              "# cfg\na = 1\n");

    r.converter.clear();
    // A comment of nothing but white space counts as none, just as an empty one would. With no
    // sessions the text goes straight on to the settings.
    r.comment = QStringLiteral(" \n\t\n");
    r.sessions.clear();
    const QString t = vantrel::problem_report_text(r);
    EXPECT_TRUE(t.contains(QStringLiteral("converter: (not found yet)\n\nWHAT WAS HAPPENING\n(not described)\n\nSETTINGS\n")))
        << t.toStdString();
}

TEST(ReportTexts, FeedbackTextPieceByPiece) {
    vantrel::Feedback f;
    f.version = QStringLiteral("1.0.2");
    f.build = 308;
    f.when = QDateTime(QDate(2025, 12, 31), QTime(23, 59));
    f.system = QStringLiteral("Sys");
    f.description = QStringLiteral("   ");
    EXPECT_EQ(vantrel::feedback_text(f).toStdString(),
              "vantrel 1.0.2 (build 308) -- feedback\n2025-12-31 23:59 -- Sys\n\nTHE IDEA\n(not described)\n");

    // The same structure makes both kinds of message; this flag changes the title and turns "THE
    // IDEA" into "WHAT HAPPENED".
    f.feedback = false;
    f.description = QStringLiteral("It broke.");
    f.includeDetails = true;
    f.settings = QStringLiteral("# cfg\n");
    // One report ends in a line feed and the other does not. Both get one more, so "report A" ends
    // its line and "report B\n" is followed by an empty one. The settings get none of their own.
    f.attached = {{QStringLiteral("A"), QStringLiteral("report A")}, {QStringLiteral("B"), QStringLiteral("report B\n")}};
    EXPECT_EQ(vantrel::feedback_text(f).toStdString(),
              "vantrel 1.0.2 (build 308) -- problem report\n2025-12-31 23:59 -- Sys\n\n"
              "WHAT HAPPENED\nIt broke.\n"
              "\nSETTINGS\n# cfg\n"
              "\nATTACHED CONVERSION -- A\nreport A\n"
              "\nATTACHED CONVERSION -- B\nreport B\n\n");
}

TEST(ReportTexts, CutsAndSubjects) {
    const QString marker = QStringLiteral("\n\n[report truncated at 2 MB]\n");
    // A text exactly at the limit is left alone, and one character more brings the cut. The marker
    // is added after the cut, so a cut text is longer than the limit by the marker's length.
    const QString exact(vantrel::kReportTextLimit, u'x');
    EXPECT_EQ(vantrel::cap_report_text(exact), exact);
    const QString over = exact + u'y';
    EXPECT_EQ(vantrel::cap_report_text(over), exact + marker);

    const QString head = QStringLiteral("The report is in the folder \u201CF\u201D on the Desktop. Please attach the "
                                        "files in that folder to this email.\n\n");
    // The mail carries at most 1200 characters of the report: with 1201 the last is dropped and a
    // note sends the reader to the folder. The sentence in front does not count towards the 1200.
    const QString t1200(1200, u'a');
    EXPECT_EQ(vantrel::fallback_mail_text(QStringLiteral("F"), t1200), head + t1200);
    EXPECT_EQ(vantrel::fallback_mail_text(QStringLiteral("F"), t1200 + u'b'),
              head + t1200 + QStringLiteral("\n[the full report is in the folder]"));

    EXPECT_EQ(vantrel::problem_subject(QStringLiteral("Song"), 1), QStringLiteral("vantrel problem report: Song"));
    // The number is the count less the session named, so 2 gives "and 1 more", and a count of 1
    // leaves the phrase out.
    EXPECT_EQ(vantrel::problem_subject(QStringLiteral("Song"), 2), QStringLiteral("vantrel problem report: Song and 1 more"));
    EXPECT_EQ(vantrel::problem_subject(QString(), 0), QStringLiteral("vantrel problem report: "));
    const QDateTime when(QDate(2025, 1, 2), QTime(3, 4));
    // The time is written without a colon, 03:04 as 0304, since Windows does not allow one in file
    // names. Names go down to the minute, so two made within one minute are the same.
    EXPECT_EQ(vantrel::problem_folder_name(when), QStringLiteral("vantrel problem report 2025-01-02 0304"));
    EXPECT_EQ(vantrel::feedback_file_name(true, when), QStringLiteral("vantrel-feedback-20250102-0304.txt"));
    EXPECT_EQ(vantrel::feedback_file_name(false, when), QStringLiteral("vantrel-report-20250102-0304.txt"));
}

// Letters, digits and - . _ ~ stay as they are; the other characters become percent codes of their
// UTF-8 bytes. A space must be %20, as mail programs may show a plus sign as such, and an
// unencoded & would end the subject early. An empty body leaves out its part of the link, while an
// empty subject keeps "subject=".
TEST(Mailto, EncodingTable) {
    struct Case {
        QString to, subject, body;
        const char* expected;  // fully encoded; null: the address is invalid
    };
    const Case cases[] = {
        {"s@x.io", "a b&c", "", "mailto:s@x.io?subject=a%20b%26c"},
        {"s@x.io", "Hi", "line\nn\u00E9e", "mailto:s@x.io?subject=Hi&body=line%0An%C3%A9e"},
        {"s@x.io", "A-z.0_9~", "+/?#=%!*'()", "mailto:s@x.io?subject=A-z.0_9~&body=%2B%2F%3F%23%3D%25%21%2A%27%28%29"},
        {"s@x.io", "", "", "mailto:s@x.io?subject="},
        {"s@x.io", "\r\n\t", "\U0001F600", "mailto:s@x.io?subject=%0D%0A%09&body=%F0%9F%98%80"},
        {"s p@x.io", "s", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject.toStdString());
        const QUrl url = vantrel::mailto_url(c.to, c.subject, c.body);
        if (!c.expected) {
            EXPECT_FALSE(url.isValid());
            continue;
        }
        ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
        // The fully encoded form is asked for because QUrl's default text decodes some of the
        // codes, and the comparison would then miss a wrong one.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), c.expected);
    }
}

TEST_F(ProblemReportsTest, OpenMailGoesToTheSupportAddressAndAnInvalidOneOpensNothing) {
    b().openMail(QStringLiteral("a b"), QStringLiteral("x"));
    ASSERT_EQ(mail_.urls.size(), 1);
    EXPECT_EQ(mail_.urls[0].toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:") + b().supportEmail() + QStringLiteral("?subject=a%20b&body=x"));
    // Gives the same link as text without opening it: the count of caught links is still 1 below.
    EXPECT_EQ(b().devMailtoText(QStringLiteral("a b"), QStringLiteral("x")), mail_.urls[0].toString(QUrl::FullyEncoded));
    // The space makes the address invalid, so no link reaches the handler.
    b().openMailTo(QStringLiteral("no body@x"), QStringLiteral("s"), QString());
    EXPECT_EQ(mail_.urls.size(), 1);
    EXPECT_TRUE(b().supportEmail().contains(u'@'));
    EXPECT_TRUE(b().contactEmail().contains(u'@'));
}

// ---- problem reports ------------------------------------------------------------------------

TEST_F(ProblemReportsTest, RunProblemIdsOfTheHostsRunAndProblemInfo) {
    const QString session = write_file(vantrel_test::home() + "/s/Song.ptx", "ptx");
    std::vector<Conversion> rs;
    rs.push_back(record("Song", "1-1", "crash: the converter stopped unexpectedly (code 0xC0000005)", 4));
    rs.back().source = session;
    rs.push_back(record("Sent", "1-2", "hang", 4));
    rs.back().problemSent = "2025-01-01";
    rs.push_back(record("Clean", "", "", 4));
    rs.push_back(record("Plain", "1-3", "stopped without a reason", 4));
    rs.back().ok = true;
    rs.back().source = vantrel_test::home() + "/s/gone.ptx";
    rs.push_back(record("Older", "0-9", "hang", 3));
    load(rs, 4);

    // "Sent" is left out because it has its sent date, "Clean" because it has no problem id, and
    // "Older" because it belongs to run 3 while the host is at run 4. "Plain" stays although it
    // converted: a problem can be reported for a session that came through.
    EXPECT_EQ(b().runProblemIds(), (QStringList{"1-1", "1-3"}));

    // The empty and the unknown id are passed over, and the answers follow the order asked for,
    // not that of the records: 1-3 comes before 1-1.
    const QVariantList info = b().problemInfo({"", "1-3", "nope", "1-1"});
    ASSERT_EQ(info.size(), 2);
    const QVariantMap plain = info[0].toMap(), song = info[1].toMap();
    EXPECT_EQ(plain.value("id").toString(), "1-3");
    EXPECT_EQ(plain.value("name").toString(), "Plain");
    EXPECT_EQ(plain.value("detail").toString(), "stopped without a reason");
    EXPECT_TRUE(plain.value("converted").toBool());
    // The record names a session file, but that file does not exist, so there is none to offer.
    EXPECT_FALSE(plain.value("hasSession").toBool());
    // The kind in front, "crash: ", is taken off; the detail of "Plain" has no such prefix and is
    // kept whole.
    EXPECT_EQ(song.value("detail").toString(), "the converter stopped unexpectedly (code 0xC0000005)");
    EXPECT_FALSE(song.value("converted").toBool());
    EXPECT_TRUE(song.value("hasSession").toBool());
}

TEST_F(ProblemReportsTest, ProblemReportTextReadsTheRecordsAndLeavesTheUsageIdOut) {
    service().setUsageShare(true);  // gives the copy its anonymous usage id
    // Makes sure the id really is in the settings file; without this, the check further down that
    // the report leaves it out would pass for nothing.
    ASSERT_TRUE(read_all(StandIn::configPath()).contains("usage.install"));
    const QString report = write_file(vantrel_test::home() + "/out/B-vantrel-report.txt", "the report of B\n");
    std::vector<Conversion> rs;
    rs.push_back(record("B", "b", "crash: boom"));
    rs.back().detail = "reading tracks";
    rs.back().report = report;
    rs.back().reportExists = true;
    rs.back().source = write_file(vantrel_test::home() + "/s/B.ptx", "ptx");
    rs.push_back(record("C", "c", "hang"));
    rs.back().report = vantrel_test::home() + "/out/gone-vantrel-report.txt";
    // The record still claims a report that is no longer on disk. The text goes by what can be
    // read and says that no report was written.
    rs.back().reportExists = true;
    load(rs);

    // An id without a record still counts in the total but takes no number, so B is "1 of 3" and C
    // "2 of 3".
    const QString t = b().problemReportText({"deleted", "b", "c"}, QStringLiteral("words"), true);
    EXPECT_TRUE(t.startsWith("vantrel 1.0.2 (build 308) -- problem report\n"));
    EXPECT_TRUE(t.contains("\nSESSION 1 of 3 -- B\nproblem:      crash: boom\nwhile:        reading tracks\n"
                           "converted:    no\nsession file: attached (B.ptx)\n\nREPORT\nthe report of B\n\nSESSION 2 of 3 -- C\n"))
        << t.toStdString();
    EXPECT_TRUE(t.contains("session file: not attached\n\nREPORT\n(no report was written)\n\nSETTINGS\n"));
    // The settings alone, without the file's comments (which point at a document the reader
    // does not have).
    EXPECT_FALSE(t.contains("OPTIONS.md"));
    EXPECT_FALSE(t.mid(t.indexOf("\nSETTINGS\n")).contains("\n#"));
    EXPECT_TRUE(t.contains("usage.share"));
    EXPECT_FALSE(t.contains("usage.install"));
    // B's session file exists, but the last argument is false, so the text must not call it
    // attached.
    EXPECT_FALSE(b().problemReportText({"b"}, {}, false).contains("attached (B.ptx)"));
}

TEST_F(ProblemReportsTest, ProblemReportTextIsCutAtTwoMegabytes) {
    const QString report = write_file(vantrel_test::home() + "/out/r.txt", QByteArray(vantrel::kReportTextLimit + 10, 'x'));
    std::vector<Conversion> rs{record("Big", "big", "hang")};
    rs[0].report = report;
    rs[0].reportExists = true;
    load(rs);
    const QString t = b().problemReportText({"big"}, {}, false);
    // The limit holds for the whole text with its headings, and 29 is the length of the marker
    // with its line feeds. The settings, which would follow the report, fall away with the cut.
    EXPECT_EQ(t.size(), vantrel::kReportTextLimit + 29);
    EXPECT_TRUE(t.endsWith("xxx\n\n[report truncated at 2 MB]\n"));
}

TEST_F(ProblemReportsTest, OnlineReportCarriesTheSessionsUpToThreeMebibytes) {
    const qint64 limit = vantrel::kAttachLimit;
    const QString home = vantrel_test::home();
    std::vector<Conversion> rs;
    const struct {
        const char* id;
        const char* file;
        qint64 size;
    } sessions[] = {{"a", "under.ptx", limit - 1}, {"b", "exact.ptx", limit}, {"c", "over.ptx", limit + 1}};
    // Each file is filled with the letter of its id, so the decoded attachment shows whose content
    // was sent as well as how much. The sizes lie one byte below the limit, on it and one above.
    for (const auto& s : sessions) {
        rs.push_back(record(QStringLiteral("Name ") + s.id, s.id, "hang"));
        rs.back().source = write_file(home + "/s/" + s.file, QByteArray(s.size, s.id[0]));
    }
    rs.push_back(record("Open", "d", "hang"));  // not in the report: stays open
    load(rs);
    server_.set_route(QStringLiteral("POST"), QStringLiteral("/v1/report"),
                      answer(200, R"({"ok":true,"id":"R-17","omitted":["exact.ptx"]})"));
    QSignalSpy sent(&b(), &ProblemReports::problemReportSent);
    // "gone" has no record. It still counts in the subject, which takes its name from the first id
    // that has one: four ids give "Name a and 3 more".
    const QStringList ids{"gone", "a", "b", "c"};
    b().sendProblemReportOnline(ids, QStringLiteral("it hung"), true, QStringLiteral("  me@example.org \n"));
    ASSERT_TRUE(sent.wait(30000));

    const QJsonObject body = last_body();
    EXPECT_EQ(body.value("subject").toString(), "vantrel problem report: Name a and 3 more");
    EXPECT_EQ(body.value("version").toString(), "1.0.2 (build 308)");
    EXPECT_EQ(body.value("replyTo").toString(), "me@example.org");
    // masked() takes out the time, since the text is built a second time here and the minute may
    // have changed in between.
    EXPECT_EQ(masked(body.value("text").toString()), masked(b().problemReportText(ids, "it hung", true)));
    const QJsonArray files = body.value("files").toArray();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].toObject().value("name").toString(), "under.ptx");
    EXPECT_EQ(QByteArray::fromBase64(files[0].toObject().value("data").toString().toLatin1()), QByteArray(limit - 1, 'a'));
    EXPECT_EQ(files[1].toObject().value("name").toString(), "exact.ptx");
    // Base64 turns every three bytes, or a part of three, into four characters. The +2 rounds up:
    // 4 bytes give (4 + 2) / 3 * 4 = 8.
    EXPECT_EQ(files[1].toObject().value("data").toString().size(), (limit + 2) / 3 * 4);

    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0][0].toBool());
    EXPECT_EQ(sent[0][1].toString(), "R-17");
    // Two sources make up this list: the file held back here for its size comes first, then the
    // one the service says it left out. A user is told of both.
    EXPECT_EQ(sent[0][2].toStringList(), (QStringList{"over.ptx", "exact.ptx"}));
    EXPECT_EQ(sent[0][3].toString(), "");
    ASSERT_EQ(host_.sent.size(), 1u);
    // The host is handed the ids as they were asked for, the one without a record included.
    EXPECT_EQ(host_.sent[0].ids, ids);
    EXPECT_EQ(host_.sent[0].date, today());
    for (const char* id : {"a", "b", "c"}) EXPECT_EQ(by_id(id)->problemSent, today()) << id;
    EXPECT_EQ(by_id("d")->problemSent, "");
    EXPECT_EQ(b().runProblemIds(), QStringList{"d"});
}

TEST_F(ProblemReportsTest, OnlineReportWithoutSessionsOrIdsAndARefusal) {
    const QString session = write_file(vantrel_test::home() + "/s/A.ptx", "ptx");
    std::vector<Conversion> rs{record("A", "a", "hang"), record("B", "b", "hang")};
    rs[0].source = session;
    load(rs);
    server_.set_route(QStringLiteral("POST"), QStringLiteral("/v1/report"), answer(200, R"({"ok":true})"));
    QSignalSpy sent(&b(), &ProblemReports::problemReportSent);

    // The session file exists but is not wanted, so the body has no "files" at all rather than an
    // empty list, and a blank reply address likewise leaves out its key.
    b().sendProblemReportOnline({"a", "b"}, {}, false, QStringLiteral("   "));
    ASSERT_TRUE(sent.wait(20000));
    QJsonObject body = last_body();
    EXPECT_EQ(body.value("subject").toString(), "vantrel problem report: A and 1 more");
    EXPECT_FALSE(body.contains("files"));
    EXPECT_FALSE(body.contains("replyTo"));
    EXPECT_TRUE(body.value("text").toString().contains("SESSION 2 of 2 -- B"));
    EXPECT_EQ(sent[0][1].toString(), "");
    EXPECT_TRUE(sent[0][2].toStringList().isEmpty());

    // A report without ids is still sent; its subject ends after the colon and its text has no
    // session part.
    b().sendProblemReportOnline({}, {}, true, {});
    ASSERT_TRUE(sent.wait(20000));
    body = last_body();
    EXPECT_EQ(body.value("subject").toString(), "vantrel problem report: ");
    EXPECT_FALSE(body.value("text").toString().contains("SESSION"));

    load({record("C", "c", "hang")});
    server_.set_route(QStringLiteral("POST"), QStringLiteral("/v1/report"),
                      answer(429, R"({"ok":false,"message":"One report a minute, please."})"));
    b().sendProblemReportOnline({"c"}, {}, true, {});
    ASSERT_TRUE(sent.wait(20000));
    EXPECT_FALSE(sent.last()[0].toBool());
    EXPECT_EQ(sent.last()[1].toString(), "");
    EXPECT_TRUE(sent.last()[2].toStringList().isEmpty());
    EXPECT_EQ(sent.last()[3].toString(), "One report a minute, please.");
    // A refusal must leave the record open, so that the user can send it again; the id is still
    // offered below.
    EXPECT_EQ(by_id("c")->problemSent, "");
    EXPECT_EQ(host_.sent.size(), 2u);  // the two that went, not the refused one
    EXPECT_EQ(b().runProblemIds(), QStringList{"c"});
}

TEST_F(ProblemReportsTest, DesktopFallbackFolderHoldsTheReportAndTheSessions) {
    const QString home = vantrel_test::home();
    std::vector<Conversion> rs{record("One", "1", "hang"), record("Two", "2", "hang"), record("Three", "3", "hang")};
    rs[0].source = write_file(home + "/a/song.ptx", "first");
    rs[1].source = write_file(home + "/b/song.ptx", "second");
    rs[2].source = home + "/c/missing.ptx";
    load(rs);
    ASSERT_FALSE(QFileInfo::exists(desktop()));  // made when missing

    const QStringList ids{"1", "2", "3"};
    const QString folder = b().sendProblemReport(ids, QStringLiteral("it hung"), true);
    ASSERT_FALSE(folder.isEmpty());
    const QStringList made = QDir(desktop()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(made.size(), 1);
    // A pattern and not the exact name, as the clock may pass into the next minute during the
    // test.
    EXPECT_TRUE(QRegularExpression("^vantrel problem report \\d{4}-\\d\\d-\\d\\d \\d{4}$").match(made[0]).hasMatch())
        << made[0].toStdString();
    EXPECT_EQ(folder, QDir::toNativeSeparators(desktop() + "/" + made[0]));
    // Two sessions share a file name, so the second is copied with its place in the report in
    // front, "2 song.ptx". The third does not exist and is left out without failing the rest.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"2 song.ptx", "problem-report.txt", "song.ptx"}));
    EXPECT_EQ(read_all(folder + "/song.ptx"), "first");
    EXPECT_EQ(read_all(folder + "/2 song.ptx"), "second");
    const QString text = QString::fromUtf8(read_all(folder + "/problem-report.txt"));
    EXPECT_EQ(masked(text), masked(b().problemReportText(ids, "it hung", true)));

    // Saved for the user to send, not sent: nothing has gone yet.
    for (const char* id : {"1", "2", "3"}) EXPECT_EQ(by_id(id)->problemSent, "saved " + today());
    // What is revealed is the report file inside the folder, not the folder itself.
    EXPECT_EQ(host_.revealed, QStringList{QDir::toNativeSeparators(folder + "/problem-report.txt")});
    EXPECT_TRUE(b().lastMailOpened());
    ASSERT_EQ(mail_.urls.size(), 1);
    const QUrl mail = mail_.urls[0];
    EXPECT_EQ(mail.path(), b().supportEmail());
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "vantrel problem report: One and 2 more");
    // The mail names the folder as it was really made and takes its words from the same text that
    // was written there.
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), vantrel::fallback_mail_text(made[0], text));
}

// A session file whose copy fails is left out of the Desktop folder, and the report there, the
// mail and lastFilesNotCopied name it as not copied; the sessions that were copied are
// attached, and a copy never replaces a file already in the folder or the report itself.
TEST_F(ProblemReportsTest, DesktopFallbackNamesTheSessionsItCouldNotCopy) {
    const QString home = vantrel_test::home();
    struct Case {
        const char* name;
        std::vector<QString> files;   // each record's session file, under its own folder
        QStringList inFolder;         // the folder's files afterwards
        QStringList notCopied;
        // These lines give the session's own file name, not the name of its copy: the folder holds
        // "1 problem-report.txt", while the report says "problem-report.txt".
        QStringList sessionLines;     // each record's "session file:" line in the folder's report
    };
    const std::vector<Case> cases = {
        // The third "s.ptx" goes to "3 s.ptx", which the second session already took.
        {"the numbered name is taken", {"s.ptx", "3 s.ptx", "s.ptx"},
         {"3 s.ptx", "problem-report.txt", "s.ptx"}, {"s.ptx"},
         {"attached (s.ptx)", "attached (3 s.ptx)", "not attached (s.ptx could not be copied)"}},
        {"a session named as the report", {"problem-report.txt"}, {"1 problem-report.txt", "problem-report.txt"},
         {}, {"attached (problem-report.txt)"}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Folder names go by the minute, so without this the next case could come upon the folder
        // and files of the one before.
        QDir(desktop()).removeRecursively();
        std::vector<Conversion> rs;
        QStringList ids;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            // The number runs on over the cases, so ids and source folders do not repeat. In the
            // second case the id is 4 while the copy starts with "1 ": the copies are numbered by
            // place in the report, not by id.
            const QString id = QString::number(++k);
            rs.push_back(record(QStringLiteral("Song %1").arg(id), id, "hang"));
            rs.back().source = write_file(home + QStringLiteral("/s%1/").arg(id) + c.files[i], ("session " + id).toUtf8());
            ids << id;
        }
        load(rs);
        mail_.urls.clear();

        const QString folder = b().sendProblemReport(ids, QStringLiteral("it hung"), true);
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), c.inFolder);
        EXPECT_EQ(b().lastFilesNotCopied(), c.notCopied);
        // Nothing already in the folder was written over.
        if (c.files.size() == 3) {
            // Each source holds its own id, so the content tells which session a copy came from:
            // the third must not have replaced either of the first two.
            EXPECT_EQ(read_all(folder + "/s.ptx"), "session " + ids[0].toUtf8());
            EXPECT_EQ(read_all(folder + "/3 s.ptx"), "session " + ids[1].toUtf8());
        }
        const QString text = QString::fromUtf8(read_all(folder + "/problem-report.txt"));
        QStringList lines;
        // With the multiline option ^ and $ match at every line of the text, so one pass collects
        // the "session file:" lines in the order of the sessions.
        static const QRegularExpression line(QStringLiteral("^session file: (.*)$"), QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(text); it.hasNext();) lines << it.next().captured(1);
        EXPECT_EQ(lines, c.sessionLines) << text.toStdString();
        ASSERT_EQ(mail_.urls.size(), 1);
        const QString body = QUrlQuery(mail_.urls[0]).queryItemValue("body", QUrl::FullyDecoded);
        EXPECT_EQ(body, vantrel::fallback_mail_text(QFileInfo(folder).fileName(), text));
    }
}

// The service down and a desktop that opens nothing: the send fails and marks nothing; the
// report saved to the Desktop is noted as saved, not sent, and no mail program is claimed.
TEST_F(ProblemReportsTest, WithTheServiceDownAndNoMailProgramNothingIsCalledSent) {
    load({record("One", "1", "hang")});
    server_.stop();
    // Makes the host refuse to open links, so the mail of the Desktop report further down fails as
    // well.
    host_.refuseUrls = true;
    QSignalSpy answered(&b(), &ProblemReports::problemReportSent);
    b().sendProblemReportOnline({"1"}, QStringLiteral("it hung"), false, QString());
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_FALSE(answered.at(0).at(0).toBool());
    EXPECT_EQ(by_id("1")->problemSent, "");
    EXPECT_TRUE(host_.sent.empty());

    // The folder is made even though no mail can be opened, and its path is returned: the two
    // outcomes are separate, and the mail's is asked for through lastMailOpened().
    const QString folder = b().sendProblemReport({"1"}, QStringLiteral("it hung"), false);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder + "/problem-report.txt"));
    EXPECT_FALSE(b().lastMailOpened());
    EXPECT_TRUE(mail_.urls.isEmpty());
    EXPECT_EQ(by_id("1")->problemSent, "saved " + today());
}

TEST_F(ProblemReportsTest, DesktopFallbackThatCannotWriteChangesNothing) {
    load({record("One", "1", "hang")});
    // Without ids there is no report to save, and the Desktop folder must not be made for nothing.
    EXPECT_EQ(b().sendProblemReport({}, {}, true), "");
    EXPECT_FALSE(QFileInfo::exists(desktop()));

    // A plain file in the folder's place makes creating the folder fail whatever rights the test
    // runs with.
    write_file(desktop(), "a file where the Desktop folder should be");
    EXPECT_EQ(b().sendProblemReport({"1"}, {}, true), "");
    EXPECT_EQ(b().writeReportFile({}, false, true, false), "");
    EXPECT_EQ(by_id("1")->problemSent, "");
    // The failed save left the record unmarked, so the problem is still offered for reporting.
    EXPECT_EQ(b().runProblemIds(), QStringList{"1"});
    EXPECT_TRUE(mail_.urls.isEmpty());
    EXPECT_TRUE(host_.sent.empty());
    EXPECT_TRUE(host_.revealed.isEmpty());
}

// ---- feedback -------------------------------------------------------------------------------

TEST_F(ProblemReportsTest, FeedbackTextAttachesMarkedOrSelectedConversions) {
    service().setUsageShare(true);
    std::vector<Conversion> rs{record("A", "", ""), record("B", "", ""), record("C", "", "")};
    load(rs);
    const QString prefix = "vantrel 1.0.2 (build 308) -- feedback\n<when> -- " + QSysInfo::prettyProductName() + "\n\n";
    // The three flags ask for the settings, for feedback rather than a problem report, and for the
    // attached conversions. The last is on here, but nothing is marked or selected yet, so no
    // conversion is attached.
    EXPECT_EQ(masked(b().bugReportText("  ", false, true, true)), prefix + "THE IDEA\n(not described)\n");

    const QString details = b().bugReportText("idea", true, false, false);
    EXPECT_TRUE(details.contains("WHAT HAPPENED\nidea\n\nSETTINGS\n"));
    EXPECT_FALSE(details.contains("OPTIONS.md"));
    EXPECT_TRUE(details.contains("usage.share"));
    EXPECT_FALSE(details.contains("usage.install"));

    // With nothing marked, the selected conversion is the one attached; index 1 is B.
    host_.selected = 1;
    QString t = b().bugReportText("x", false, true, true);
    EXPECT_EQ(t.count("ATTACHED CONVERSION -- "), 1);
    EXPECT_TRUE(t.contains("ATTACHED CONVERSION -- B\nthe report of B\n"));

    // Marks go before the selection: B is still selected but no longer attached. The marked ones
    // come in the order of the marks, so index 2, C, stands before index 0, A.
    host_.marks = {2, 0};
    t = b().bugReportText("x", false, true, true);
    EXPECT_EQ(t.count("ATTACHED CONVERSION -- "), 2);
    EXPECT_LT(t.indexOf("-- C\n"), t.indexOf("-- A\n"));
    EXPECT_FALSE(t.contains("-- B\n"));
    EXPECT_FALSE(b().bugReportText("x", false, true, false).contains("ATTACHED"));
}

TEST_F(ProblemReportsTest, MessagesOnlineAndTheirAnswers) {
    QSignalSpy sent(&b(), &ProblemReports::messageSent);
    server_.set_route(QStringLiteral("POST"), QStringLiteral("/v1/report"), answer(200, R"({"ok":true,"id":42})"));
    b().sendMessageOnline("an idea", false, true, false, " me@example.org ");
    ASSERT_TRUE(sent.wait(20000));
    QJsonObject body = last_body();
    EXPECT_EQ(body.value("subject").toString(), "vantrel feedback");
    EXPECT_EQ(body.value("version").toString(), "1.0.2 (build 308)");
    EXPECT_EQ(body.value("replyTo").toString(), "me@example.org");
    EXPECT_EQ(masked(body.value("text").toString()), masked(b().bugReportText("an idea", false, true, false)));
    // The service answered with the number 42, and the signal carries it as text. An answer
    // without an id gives an empty string further down.
    EXPECT_EQ(sent.last(), (QList<QVariant>{true, "42", ""}));

    server_.set_route(QStringLiteral("POST"), QStringLiteral("/v1/report"), answer(200, R"({"ok":true})"));
    b().sendMessageOnline("it broke", false, false, false, "  ");
    ASSERT_TRUE(sent.wait(20000));
    body = last_body();
    EXPECT_EQ(body.value("subject").toString(), "vantrel problem report (from Help)");
    EXPECT_FALSE(body.contains("replyTo"));
    EXPECT_EQ(sent.last(), (QList<QVariant>{true, "", ""}));

    // The stall limit shortened: a service that sends nothing cannot be reached.
    Route stall = answer(200, R"({"ok":true})");
    stall.stall_after = 0;
    stall.stall_ms = 15000;
    server_.set_route(QStringLiteral("POST"), QStringLiteral("/v1/report"), stall);
    b().setTestReportTimeout(1000);
    b().sendMessageOnline("x", false, true, false, {});
    // The server stays silent for 15 s and this wait ends after 10 s, so the signal can only come
    // in time through the shortened limit.
    ASSERT_TRUE(sent.wait(10000));
    EXPECT_EQ(sent.last(), (QList<QVariant>{false, "", kUnreachable}));
}

TEST_F(ProblemReportsTest, WriteReportFilePutsTheTextOnTheDesktop) {
    const QString path = b().writeReportFile("idea", false, true, false);
    ASSERT_FALSE(path.isEmpty());
    const QFileInfo file(path);
    EXPECT_EQ(file.absolutePath(), desktop());
    EXPECT_TRUE(QRegularExpression("^vantrel-feedback-\\d{8}-\\d{4}\\.txt$").match(file.fileName()).hasMatch());
    EXPECT_EQ(masked(QString::fromUtf8(read_all(path))), masked(b().bugReportText("idea", false, true, false)));
    // The flag for feedback also picks the start of the file name, so the two kinds can be told
    // apart on the Desktop.
    EXPECT_TRUE(QFileInfo(b().writeReportFile("x", false, false, false)).fileName().startsWith("vantrel-report-"));
    EXPECT_TRUE(host_.revealed.isEmpty());  // not shown in the file manager
}

}  // namespace
