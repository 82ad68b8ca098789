// One instance per user: the hand-over bytes, the first instance's reading of them, and two
// real vantrel processes, the second handing its paths to the first. Also the screenshot hook.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <unistd.h>

#include "backend/single_instance.h"
#include "support/test_env.h"

using vantrel_test::poll_until;
using vantrel_test::read_file;

namespace {

QString socket_path() { return QDir::tempPath() + QLatin1Char('/') + single_instance::socket_name(); }

// A vantrel process of the current test's home, killed when the test ends.
class Instance {
public:
    explicit Instance(const QString& log) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VANTREL_TEST_ADDPATHS_LOG"), log);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        vantrel_test::quiet_program_config();
        process_.start(vantrel_test::vantrel_path(), {});
        process_.waitForStarted(10000);
    }
    ~Instance() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    bool running() {
        process_.waitForFinished(0);  // takes note of an end that already happened
        return process_.state() == QProcess::Running;
    }

private:
    QProcess process_;
};

int run_second(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    vantrel_test::quiet_program_config();
    p.start(vantrel_test::vantrel_path(), args);
    if (!p.waitForFinished(30000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

}  // namespace

TEST(SingleInstance, SocketNameHoldsTheUserId) {
    EXPECT_EQ(single_instance::socket_name(),
              QStringLiteral("vantrel.instance.") + QString::number(::getuid()));
}

TEST(SingleInstance, HandOverBytesAreTheArgumentsOnePerLine) {
    char prog[] = "vantrel", a[] = " /x/One.ptx\r", b[] = "--settings-open";
    char* with_args[] = {prog, a, b, nullptr};
    EXPECT_EQ(single_instance::hand_over_bytes(3, with_args), QByteArray(" /x/One.ptx\r\n--settings-open\n"));
    char* alone[] = {prog, nullptr};
    EXPECT_EQ(single_instance::hand_over_bytes(1, alone), QByteArray());
}

TEST(SingleInstance, PathsAreTrimmedAndOptionsDropped) {
    const QList<QByteArray> lines = {" /x/One.ptx\r", "--settings-open", "--reopen-app-settings", "",
                                     " \t\r", "/x/Two.ptx"};
    EXPECT_EQ(single_instance::paths_in(lines),
              (QStringList{QStringLiteral("/x/One.ptx"), QStringLiteral("/x/Two.ptx")}));
}

TEST(SingleInstance, LineSplitAcrossReadsStaysOneLine) {
    single_instance::LineBuffer buffer;
    EXPECT_EQ(buffer.feed("/one\n/tw"), QList<QByteArray>{"/one"});
    EXPECT_EQ(buffer.feed("o"), QList<QByteArray>{});
    EXPECT_EQ(buffer.feed("\n\n/three"), (QList<QByteArray>{"/two", ""}));
    EXPECT_EQ(buffer.flush(), QList<QByteArray>{"/three"});
    EXPECT_EQ(buffer.flush(), QList<QByteArray>{});
}

TEST(SingleInstance, SecondLaunchHandsItsPathsToTheFirst) {
    const QString log = vantrel_test::home() + QStringLiteral("/addpaths.log");
    Instance first(log);
    ASSERT_TRUE(poll_until([] { return QFileInfo::exists(socket_path()); }, 30000));
    ASSERT_TRUE(first.running());

    // Only this user may reach the socket.
    const QFileInfo socket(socket_path());
    EXPECT_EQ(socket.ownerId(), ::getuid());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(socket.permissions() & others, QFile::Permissions());

    const QString one = vantrel_test::home() + QStringLiteral("/Session One.ptx");
    const QString two = vantrel_test::home() + QStringLiteral("/two.ptx");
    EXPECT_EQ(run_second({QLatin1Char(' ') + one + QLatin1Char('\r'), two}), 0);
    ASSERT_TRUE(poll_until([&] { return !read_file(log).isEmpty(); }, 10000));
    QThread::msleep(300);  // a second call would have arrived by now
    EXPECT_EQ(read_file(log), (one + QLatin1Char('\t') + two + QLatin1Char('\n')).toUtf8());

    // Without arguments nothing is handed over, and options of a second launch do nothing.
    EXPECT_EQ(run_second({}), 0);
    EXPECT_EQ(run_second({QStringLiteral("--settings-open")}), 0);
    QThread::msleep(300);
    EXPECT_EQ(read_file(log), (one + QLatin1Char('\t') + two + QLatin1Char('\n')).toUtf8());

    // A restarted copy waits for the old instance to go: 50 attempts about 200 ms apart
    // while it stays, then it hands over like any second launch.
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(run_second({QStringLiteral("--reopen-app-settings")}), 0);
    EXPECT_GE(waited.elapsed(), 50 * 200);
    EXPECT_EQ(read_file(log), (one + QLatin1Char('\t') + two + QLatin1Char('\n')).toUtf8());
    EXPECT_TRUE(first.running());
}

namespace {

// Runs vantrel until its screenshot hook ends it.
void run_with_shot(QProcess& p, const QString& shot, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PTX_SHOT"), shot);
    env.insert(QStringLiteral("PTX_SHOT_MS"), QStringLiteral("300"));
    p.setProcessEnvironment(env);
    vantrel_test::quiet_program_config();
    p.start(vantrel_test::vantrel_path(), args);
    p.waitForFinished(60000);
}

}  // namespace

TEST(SingleInstance, RestartedCopyWithoutAnOldInstanceStartsAtOnce) {
    // With no instance to wait for, the wait ends at its first look instead of giving an old
    // instance its fifty looks of 200 ms: far below that bound however busy the machine is.
    QElapsedTimer took;
    took.start();
    single_instance::wait_for_release();
    EXPECT_LT(took.elapsed(), 50 * 200 / 4);
    // The program started that way comes up and draws its window.
    QProcess p;
    run_with_shot(p, vantrel_test::home() + QStringLiteral("/s.png"), {QStringLiteral("--reopen-app-settings")});
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(vantrel_test::home() + QStringLiteral("/s.png")));
}

TEST(ScreenshotHook, SavesTheWindowAndTheIconBesideIt) {
    const QString shot = vantrel_test::home() + QStringLiteral("/Shot.PNG");
    QProcess p;
    run_with_shot(p, shot, {});
    ASSERT_EQ(p.state(), QProcess::NotRunning);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().contains(("PTX_SHOT saved: " + shot + "\n").toLocal8Bit()));
    EXPECT_FALSE(QImage(shot, "PNG").isNull());
    const QImage icon(vantrel_test::home() + QStringLiteral("/Shot-icon.png"));
    EXPECT_EQ(icon.size(), QSize(64, 64));
}
