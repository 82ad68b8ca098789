// The system's polite requests to end reach the application's quit (what "Stop and quit" runs):
// once, on the application's thread, from its event loop; and where the system ends the
// process as soon as the handler returns (a Windows console closed, a logoff, a shutdown), only
// after that quit has run. A process asks its quit once, so each request is made in a fresh run
// of this program.
#include "platform/quit_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <atomic>
#include <iterator>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace {

const char kRequestVar[] = "VANTREL_TEST_QUIT_REQUEST";
constexpr int kNeverCame = 60000;

struct Request {
    const char* what;
    unsigned long code;  // the signal, or the console event
    bool made;           // made through the system (a signal raised, a console event generated);
                         // else handed to the registered handler, as the system's thread does
};

#ifdef _WIN32
const Request kRequests[] = {
    {"Ctrl+Break on the program's console", CTRL_BREAK_EVENT, true},
    {"the console closed", CTRL_CLOSE_EVENT, false},
    {"a logoff", CTRL_LOGOFF_EVENT, false},
    {"a shutdown", CTRL_SHUTDOWN_EVENT, false},
};
#else
const Request kRequests[] = {
    {"SIGTERM", SIGTERM, true},
    {"SIGINT", SIGINT, true},
    {"SIGHUP", SIGHUP, true},
};
#endif

// Makes the request and runs the event loop until the quit comes (in the fresh run).
void make_request(const Request& r) {
    std::atomic<int> quits{0};
    std::atomic<bool> returned{false};
    std::atomic<bool> answer{false};
    bool returned_before_quit = true;
    bool on_app_thread = false;
    quit_signals::install([&] {
        ++quits;
        returned_before_quit = returned.load();
        on_app_thread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    std::thread handler;
    if (r.made) {
#ifdef _WIN32
        // This run leads a process group of its own on the console it was given (see below),
        // so the event reaches no other program.
        if (!GenerateConsoleCtrlEvent(r.code, GetCurrentProcessId())) {
            const DWORD error = GetLastError();
            if (error == ERROR_INVALID_HANDLE && !GetConsoleWindow())
                GTEST_SKIP() << "this run was given no console to make the event on";
            FAIL() << "GenerateConsoleCtrlEvent: error " << error;
        }
#else
        ASSERT_EQ(::raise(static_cast<int>(r.code)), 0);
#endif
    } else {
#ifdef _WIN32
        handler = std::thread([&] {
            answer = quit_signals::console_event(r.code);
            returned = true;
        });
#endif
    }
    const bool came = QTest::qWaitFor([&] { return quits.load() > 0; }, kNeverCame);
    if (!came && handler.joinable()) handler.detach();
    ASSERT_TRUE(came) << "the quit never came";
    EXPECT_TRUE(on_app_thread);
    if (!handler.joinable()) {
        EXPECT_EQ(quits.load(), 1);
        return;
    }
    handler.join();
    EXPECT_TRUE(answer.load());
    EXPECT_FALSE(returned_before_quit) << "the handler returned before the quit had run";

#ifdef _WIN32
    // Asked again, it waits for the event loop as before and the quit is not run twice.
    returned = false;
    handler = std::thread([&] {
        answer = quit_signals::console_event(r.code);
        returned = true;
    });
    const bool back = QTest::qWaitFor([&] { return returned.load(); }, kNeverCame);
    if (!back) handler.detach();
    ASSERT_TRUE(back);
    handler.join();
    EXPECT_TRUE(answer.load());
    EXPECT_EQ(quits.load(), 1);
#endif
}

// Each request of the table with made == `made`, each in a fresh run of this test; the runs
// that had no way to make theirs are named in a skip.
void run_each(bool made) {
    const QByteArray asked = qgetenv(kRequestVar);
    const int count = static_cast<int>(std::size(kRequests));
    if (!asked.isEmpty()) {
        const int i = asked.toInt();
        ASSERT_TRUE(i >= 0 && i < count) << asked.constData();
        make_request(kRequests[i]);
        return;
    }
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromUtf8(self->test_suite_name()), QString::fromUtf8(self->name()));
    QStringList skipped;
    for (int i = 0; i < count; ++i) {
        if (kRequests[i].made != made) continue;
        SCOPED_TRACE(kRequests[i].what);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRequestVar), QString::number(i));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
#ifdef _WIN32
        run.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
            args->flags |= CREATE_NEW_PROCESS_GROUP;
        });
#endif
        run.start(QCoreApplication::applicationFilePath(), {filter});
        ASSERT_TRUE(run.waitForFinished(kNeverCame)) << "the run did not end";
        const QByteArray output = run.readAll();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.constData();
        EXPECT_EQ(run.exitCode(), 0) << output.constData();
        if (output.contains("[  SKIPPED ] 1 test")) {
            skipped << QString::fromUtf8(kRequests[i].what);
            continue;
        }
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    }
    // Wine without a display gives a program no console, so no console event can be made there.
    if (!skipped.isEmpty())
        GTEST_SKIP() << "no console to make the event on: " << skipped.join(QStringLiteral(", ")).toStdString();
}

}  // namespace

// Made through the system: the real registration routes the request into the quit.
TEST(QuitSignals, ARequestMadeThroughTheSystemQuitsOnce) { run_each(true); }

#ifdef _WIN32
// A console closed, a logoff, a shutdown: the system ends the process once the handler returns,
// so the handler returns only after the quit has run on the application's thread.
TEST(QuitSignals, ASessionEndingWaitsForTheQuit) { run_each(false); }
#endif
