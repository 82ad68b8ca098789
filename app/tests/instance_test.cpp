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

#include <QGuiApplication>
#include <QLocalServer>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include "shell/single_instance.h"
#include "platform/instance_lock.h"
#include "platform/private_files.h"
#include "platform/shell_platform.h"
#include "support/test_env.h"

using vantrel_test::poll_until;
using vantrel_test::read_file;

namespace {

QString socket_path() { return single_instance::socket_name(); }

// Whether the whole program can be started here: the Windows test run under Wine has no
// Qt5Compat, which vantrel.exe's window needs.
#ifdef _WIN32
constexpr bool kProgramRuns = false;
#else
constexpr bool kProgramRuns = true;
#endif
constexpr const char* kNoProgram = "starts vantrel.exe, whose window needs Qt5Compat, which Qt for Windows here lacks";

// A vantrel process of the current test's home, killed when the test ends.
class Instance {
public:
    explicit Instance(const QString& log, const QString& folder = QString(), const QStringList& args = {}) {
        if (!folder.isEmpty()) process_.setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VANTREL_TEST_ADDPATHS_LOG"), log);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        vantrel_test::quiet_program_config();
        process_.start(vantrel_test::vantrel_path(), args);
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

int run_second(const QStringList& args, const QString& folder = QString()) {
    QProcess p;
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    vantrel_test::quiet_program_config();
    p.start(vantrel_test::vantrel_path(), args);
    if (!p.waitForFinished(30000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

}  // namespace

#ifdef _WIN32
// The pipe is named for this user, and a pipe of that name is handed paths only when this user
// made it: named pipes are seen by every user of the machine.
TEST(SingleInstance, PipeIsThisUsersAndCheckedForItsOwner) {
    const QString name = single_instance::socket_name();
    EXPECT_TRUE(name.startsWith(QStringLiteral("vantrel.instance."))) << name.toStdString();
    EXPECT_FALSE(private_files::own_socket(name)) << "nothing listens yet";
    QLocalServer server;
    ASSERT_TRUE(single_instance::listen(server)) << server.errorString().toStdString();
    EXPECT_TRUE(private_files::own_socket(name));
    server.close();
    EXPECT_FALSE(private_files::own_socket(name));
}
#else
// The socket lives in a folder of this user's only, in the runtime folder.
TEST(SingleInstance, SocketLivesInAPrivateFolder) {
    const QString name = single_instance::socket_name();
    EXPECT_EQ(name, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/vantrel/instance"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(name).path()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}
#endif

// Without a private runtime folder the temporary folder gets one; when another user holds its
// name, vantrel refuses to start and says so, handing its paths to no one.
TEST(SingleInstance, FolderTakenBySomeoneElseIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "the runtime folder is Linux's; on Windows the pipe's owner is checked "
                    "(PipeIsThisUsersAndCheckedForItsOwner)";
#else
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    ::chmod(runtime.constData(), 0777);  // shared: not a runtime folder of this user's
    const QString mine = QDir::tempPath() + QStringLiteral("/vantrel-") + QString::number(::geteuid());
    EXPECT_EQ(single_instance::socket_name(), mine + QStringLiteral("/instance"));
    QDir(mine).removeRecursively();
    if (::geteuid() != 0) {
        ::chmod(runtime.constData(), 0700);
        GTEST_SKIP() << "handing a folder to another user needs root";
    }
    // Another user's folder under this user's name, with a listener file planted in it.
    ASSERT_TRUE(QDir().mkpath(mine));
    vantrel_test::write_file(mine + QStringLiteral("/instance"), "planted");
    ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0777), 0);
    QString problem;
    EXPECT_EQ(single_instance::socket_name(&problem), QString());
    EXPECT_TRUE(problem.contains(mine)) << problem.toStdString();
    QProcess p;
    p.start(vantrel_test::vantrel_path(), {QStringLiteral("/some/session.ptx")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("belongs to someone else"));
    EXPECT_EQ(read_file(mine + QStringLiteral("/instance")), QByteArray("planted"));
    ::chown(QFile::encodeName(mine).constData(), 0, 0);
    QDir(mine).removeRecursively();
    ::chmod(runtime.constData(), 0700);
#endif
}

TEST(SingleInstance, ArgumentsAreOptionsOrPathsAndOnlyPathsAreHandedOver) {
    const QString cwd = QStringLiteral("/work/here");
    const struct {
        std::vector<const char*> argv;
        bool settings, reopen;
        QList<QByteArray> paths;
    } cases[] = {
        {{}, false, false, {}},
        {{" /x/One.ptx\r", "--settings-open", "proj/Demo.ptx"},
         true, false, {"/work/here/ /x/One.ptx\r", "/work/here/proj/Demo.ptx"}},
        // Only the two options are options: any other name is a file's, a dash first or not.
        {{"--reopen-app-settings", "--mix.ptx", "-v", ""}, false, true, {"/work/here/--mix.ptx", "/work/here/-v"}},
        // After "--" even an option's name is a file's.
        {{"--", "--settings-open", "--"}, false, false, {"/work/here/--settings-open", "/work/here/--"}},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv{const_cast<char*>("vantrel")};
        for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        const single_instance::Arguments args = single_instance::read_arguments(int(argv.size()) - 1, argv.data(), cwd);
        EXPECT_EQ(args.settingsOpen, c.settings);
        EXPECT_EQ(args.reopenAppSettings, c.reopen);
        EXPECT_EQ(args.paths, c.paths);
        QByteArray bytes;
        for (const QByteArray& p : c.paths) bytes += p + '\0';
        EXPECT_EQ(single_instance::hand_over_bytes(args), bytes);
    }
}

TEST(SingleInstance, ArgumentsAreResolvedAgainstTheLaunchFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "a launch's arguments as the bytes of Linux's argv; Windows hands main() its arguments "
                    "in the ANSI code page";
#endif
    const QString cwd = QStringLiteral("/home/u/songs");
    const struct {
        QByteArray arg;
        QByteArray meant;
    } cases[] = {
        {"Demo.ptx", "/home/u/songs/Demo.ptx"},
        {"./proj/../Demo.ptx", "/home/u/songs/Demo.ptx"},
        {"../other/B.ptx", "/home/u/other/B.ptx"},
        {"/abs/C.ptx", "/abs/C.ptx"},
        // Every byte of a name stays: spaces, tabs and line breaks, dashes, a backslash.
        {" proj \r", "/home/u/songs/ proj \r"},
        {"/abs/Tab\tNew\nline.ptx", "/abs/Tab\tNew\nline.ptx"},
        {"--take 2.ptx", "/home/u/songs/--take 2.ptx"},
        {"a\\b.ptx", "/home/u/songs/a\\b.ptx"},
        // A name that is not text keeps its bytes; only a relative one gets the folder.
        {"/abs/\xff\xfe.ptx", "/abs/\xff\xfe.ptx"},
        {"x\xff.ptx", "/home/u/songs/x\xff.ptx"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(single_instance::absolute_argument(c.arg, cwd), c.meant) << c.arg.toStdString();
}

TEST(SingleInstance, RecordsAreTakenExactlyAndOptionsAndUnreadableNamesSetApart) {
#ifdef _WIN32
    GTEST_SKIP() << "a launch's arguments as the bytes of Linux's argv; Windows hands main() its arguments "
                    "in the ANSI code page";
#endif
    const QList<QByteArray> records = {" /x/One.ptx\r", "--settings-open", "", "/x/Tab\tNew\nline.ptx",
                                       "/x/\xff.ptx", "/x/Two.ptx"};
    QStringList unreadable;
    EXPECT_EQ(single_instance::paths_in(records, &unreadable),
              (QStringList{QStringLiteral(" /x/One.ptx\r"), QStringLiteral("/x/Tab\tNew\nline.ptx"),
                           QStringLiteral("/x/Two.ptx")}));
    EXPECT_EQ(unreadable, QStringList{QStringLiteral("/x/\uFFFD.ptx")});
}

TEST(SingleInstance, RecordSplitAcrossReadsStaysOneRecord) {
    single_instance::RecordBuffer buffer;
    EXPECT_EQ(buffer.feed(QByteArray("/one\0/tw", 8)), QList<QByteArray>{"/one"});
    EXPECT_EQ(buffer.feed("o\nx"), QList<QByteArray>{});
    EXPECT_EQ(buffer.feed(QByteArray("\0\0/three", 8)), (QList<QByteArray>{"/two\nx", ""}));
    EXPECT_EQ(buffer.flush(), QList<QByteArray>{"/three"});
    EXPECT_EQ(buffer.flush(), QList<QByteArray>{});
}

TEST(SingleInstance, SecondLaunchHandsItsPathsToTheFirst) {
    if (!kProgramRuns) GTEST_SKIP() << kNoProgram;
    const QString log = vantrel_test::home() + QStringLiteral("/addpaths.log");
    Instance first(log);
    ASSERT_TRUE(poll_until([] { return QFileInfo::exists(socket_path()); }, 30000));
    ASSERT_TRUE(first.running());

    // Only this user may reach the socket.
    const QFileInfo socket(socket_path());
#ifndef _WIN32
    EXPECT_EQ(socket.ownerId(), ::getuid());
#endif
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(socket.permissions() & others, QFile::Permissions());

    // The names come as they were given: a relative one with a space first and a line end at
    // its end means that name in the launch's folder.
    const QString one = vantrel_test::home() + QStringLiteral("/ Session One.ptx\r");
    const QString two = vantrel_test::home() + QStringLiteral("/two.ptx");
    EXPECT_EQ(run_second({QStringLiteral(" Session One.ptx\r"), two}, vantrel_test::home()), 0);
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

TEST(SingleInstance, RelativePathsMeanTheLaunchFolderOfTheProcessThatGotThem) {
    if (!kProgramRuns) GTEST_SKIP() << kNoProgram;
    // Two folders each holding a proj/Demo.ptx: a relative path means the one beside the
    // launch that was given it, for the first launch and for a later one alike.
    const QString a = vantrel_test::home() + QStringLiteral("/a");
    const QString b = vantrel_test::home() + QStringLiteral("/b");
    for (const QString& d : {a, b}) {
        ASSERT_TRUE(QDir().mkpath(d + QStringLiteral("/proj")));
        ASSERT_EQ(QProcess::execute(vantrel_test::make_demo_session_path(), {d + QStringLiteral("/proj")}), 0);
        ASSERT_TRUE(QFileInfo::exists(d + QStringLiteral("/proj/Demo.ptx")));
    }
    const QString log = vantrel_test::home() + QStringLiteral("/addpaths.log");
    const QString queue = vantrel_test::home() + QStringLiteral("/.config/vantrel/queue.tsv");
    Instance first(log, a, {QStringLiteral("proj/Demo.ptx")});
    ASSERT_TRUE(poll_until([] { return QFileInfo::exists(socket_path()); }, 30000));
    ASSERT_TRUE(poll_until([&] { return !read_file(log).isEmpty(); }, 10000));
    EXPECT_EQ(read_file(log), (a + QStringLiteral("/proj/Demo.ptx\n")).toUtf8());

    EXPECT_EQ(run_second({QStringLiteral("proj/Demo.ptx")}, b), 0);
    const QByteArray both = (a + QStringLiteral("/proj/Demo.ptx\n") + b + QStringLiteral("/proj/Demo.ptx\n")).toUtf8();
    EXPECT_TRUE(poll_until([&] { return read_file(log) == both; }, 10000)) << read_file(log).toStdString();
    // The saved queue holds the two sessions by their full paths.
    EXPECT_TRUE(poll_until([&] {
        const QList<QByteArray> rows = read_file(queue).split('\n');
        int full = 0;
        for (const QByteArray& r : rows)
            if (r.startsWith((a + QStringLiteral("/proj/Demo.ptx\t")).toUtf8()) ||
                r.startsWith((b + QStringLiteral("/proj/Demo.ptx\t")).toUtf8()))
                ++full;
        return full == 2;
    }, 10000)) << read_file(queue).toStdString();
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
    // With no instance to wait for, the wait ends at its first look (or before one, with no
    // name to look for) instead of giving an old instance its fifty looks of 200 ms.
    EXPECT_LE(single_instance::wait_for_release(), 1);
    if (!kProgramRuns) GTEST_SKIP() << "the wait was checked; the start " << kNoProgram;
    // The program started that way comes up and draws its window.
    QProcess p;
    run_with_shot(p, vantrel_test::home() + QStringLiteral("/s.png"), {QStringLiteral("--reopen-app-settings")});
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(vantrel_test::home() + QStringLiteral("/s.png")));
}

TEST(ScreenshotHook, SavesTheWindowAndTheIconBesideIt) {
    if (!kProgramRuns) GTEST_SKIP() << kNoProgram;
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

// The data folder's lock: the first taker holds it and writes its socket name; a second taker
// finds it held and reads that name.
// The program's identity in the taskbar ("VantrelAudio.vantrel", read back as the system holds
// it for the process) or the desktop file it is grouped by; on Windows also the named mutex
// that marks, for other programs, that an instance runs, from the mark on.
TEST(ShellIdentity, TaskbarIdentityAndRunningMark) {
    shell_platform::set_taskbar_identity();
#ifdef _WIN32
    const wchar_t* mark = L"Local\\VantrelAudio.vantrel.running";
    EXPECT_EQ(::OpenMutexW(SYNCHRONIZE, FALSE, mark), nullptr) << "no mark before it is made";
    shell_platform::mark_running();
    const HANDLE held = ::OpenMutexW(SYNCHRONIZE, FALSE, mark);
    EXPECT_NE(held, nullptr) << ::GetLastError();
    if (held) ::CloseHandle(held);

    using GetId = HRESULT(WINAPI*)(PWSTR*);
    using FreeMemory = void(WINAPI*)(void*);
    const HMODULE shell = ::LoadLibraryW(L"shell32.dll");
    const HMODULE ole = ::LoadLibraryW(L"ole32.dll");
    ASSERT_TRUE(shell && ole);
    auto get_id = reinterpret_cast<GetId>(
        reinterpret_cast<void*>(::GetProcAddress(shell, "GetCurrentProcessExplicitAppUserModelID")));
    auto free_memory = reinterpret_cast<FreeMemory>(reinterpret_cast<void*>(::GetProcAddress(ole, "CoTaskMemFree")));
    ASSERT_TRUE(get_id && free_memory);
    PWSTR id = nullptr;
    const HRESULT got = get_id(&id);
    // Wine 8 keeps no identity: its reading answers E_NOTIMPL.
    if (got == E_NOTIMPL) GTEST_SKIP() << "the system does not say the process's taskbar identity (Wine)";
    ASSERT_EQ(got, S_OK);
    EXPECT_EQ(QString::fromWCharArray(id).toStdString(), "VantrelAudio.vantrel");
    free_memory(id);
#else
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "vantrel");
#endif
}

TEST(DataFolderLock, HeldOnceWithItsHoldersName) {
    const QString folder = vantrel_test::home() + QStringLiteral("/data");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString holder, problem;
    EXPECT_EQ(instance_lock::take(folder, QStringLiteral("/run/a/instance"), &holder, &problem),
              instance_lock::Outcome::taken);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(read_file(folder + QStringLiteral("/vantrel.lock")), QByteArray("/run/a/instance\n"));
    EXPECT_EQ(instance_lock::take(folder, QStringLiteral("/run/b/instance"), &holder, &problem),
              instance_lock::Outcome::held);
    EXPECT_EQ(holder, QStringLiteral("/run/a/instance"));
    EXPECT_EQ(read_file(folder + QStringLiteral("/vantrel.lock")), QByteArray("/run/a/instance\n"));
}

// A window that has saved and gone lets go of the lock before its process ends, so that a copy
// restarted in its place takes the folder even while the system is still ending the old one.
TEST(DataFolderLock, LetGoOfItIsTakenByTheNextWindow) {
    const QString folder = vantrel_test::home() + QStringLiteral("/released");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString holder, problem;
    ASSERT_EQ(instance_lock::take(folder, QStringLiteral("/run/old/instance"), &holder, &problem),
              instance_lock::Outcome::taken);
    ASSERT_EQ(instance_lock::take(folder, QStringLiteral("/run/new/instance"), &holder, &problem),
              instance_lock::Outcome::held);
    EXPECT_EQ(holder, QStringLiteral("/run/old/instance"));

    instance_lock::release();
    EXPECT_EQ(instance_lock::take(folder, QStringLiteral("/run/new/instance"), &holder, &problem),
              instance_lock::Outcome::taken);
    EXPECT_EQ(read_file(folder + QStringLiteral("/vantrel.lock")), QByteArray("/run/new/instance\n"));

    // Letting go twice, or with nothing held, does nothing more.
    instance_lock::release();
    instance_lock::release();
    EXPECT_EQ(instance_lock::take(folder, QStringLiteral("/run/third/instance"), &holder, &problem),
              instance_lock::Outcome::taken);
    instance_lock::release();
}

#ifndef _WIN32
// What is at the lock's name but is not a plain file of this user's alone is never opened
// through: it is set aside, the notice says why in plain words, and a lock of the program's own
// is taken. What a link or a second name points at stays as it was; a FIFO is never read.
TEST(DataFolderLock, AStrayFileAtItsNameIsSetAsideAndTheLockTaken) {
    struct Case {
        const char* what;
        const char* reason;
        bool root;  // only the super-user can plant it
    };
    const Case cases[] = {
        {"symbolic link", "it is a symbolic link", false},
        {"second name", "it has a second name (a hard link)", false},
        {"FIFO", "it is not a plain file", false},
        {"device", "it is not a plain file", true},
        {"folder", "it is a folder", false},
        {"other user", "it belongs to another user", true},
    };
    const QString victim = vantrel_test::home() + QStringLiteral("/victim.txt");
    vantrel_test::write_file(victim, "private");
    const QByteArray target = QFile::encodeName(victim);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.root && geteuid() != 0) continue;
        const QString folder = vantrel_test::home() + QLatin1Char('/') + QString::fromLatin1(c.what);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QByteArray lock = QFile::encodeName(folder + QStringLiteral("/vantrel.lock"));
        const QString kind = QString::fromLatin1(c.what);
        int fifo = -1;
        if (kind == QStringLiteral("symbolic link")) {
            ASSERT_EQ(::symlink(target.constData(), lock.constData()), 0);
        } else if (kind == QStringLiteral("second name")) {
            ASSERT_EQ(::link(target.constData(), lock.constData()), 0);
        } else if (kind == QStringLiteral("FIFO")) {
            // Held open with bytes in it: an open by the lock never waits, and a read would show.
            ASSERT_EQ(::mkfifo(lock.constData(), 0600), 0);
            fifo = ::open(lock.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(fifo, 0);
            ASSERT_EQ(::write(fifo, "x\n", 2), 2);
        } else if (kind == QStringLiteral("device")) {
            ASSERT_EQ(::mknod(lock.constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
        } else if (kind == QStringLiteral("folder")) {
            ASSERT_TRUE(QDir().mkpath(QFile::decodeName(lock) + QStringLiteral("/inside")));
        } else {
            vantrel_test::write_file(QFile::decodeName(lock), "/run/someone/else\n");
            ASSERT_EQ(::chown(lock.constData(), 65534, 65534), 0);
        }
        QString holder, problem;
        EXPECT_EQ(instance_lock::take(folder, QStringLiteral("/run/c/instance"), &holder, &problem),
                  instance_lock::Outcome::taken);
        const QStringList aside = QDir(folder).entryList({QStringLiteral("vantrel.lock.unreadable-*")},
                                                         QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1) << problem.toStdString();
        EXPECT_EQ(problem, QStringLiteral("vantrel could not use vantrel.lock (%1). The file was set aside as %2 in %3, "
                                          "and vantrel made a new one.")
                               .arg(QLatin1String(c.reason), aside.first(), QDir::toNativeSeparators(folder)));
        struct stat st {};
        ASSERT_EQ(::lstat(lock.constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1);
        EXPECT_EQ(read_file(folder + QStringLiteral("/vantrel.lock")), QByteArray("/run/c/instance\n"));
        EXPECT_EQ(read_file(victim), QByteArray("private"));
        if (fifo >= 0) {
            int waiting = -1;
            EXPECT_EQ(::ioctl(fifo, FIONREAD, &waiting), 0);
            EXPECT_EQ(waiting, 2) << "the FIFO was read";
            ::close(fifo);
        }
    }
}

// Another user's lock that its window holds is that window's: it is left alone and found held.
TEST(DataFolderLock, AnotherUsersHeldLockIsLeftAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another user";
    const QString folder = vantrel_test::home() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray lock = QFile::encodeName(folder + QStringLiteral("/vantrel.lock"));
    vantrel_test::write_file(QFile::decodeName(lock), "/run/other/instance\n");
    ASSERT_EQ(::chown(lock.constData(), 65534, 65534), 0);
    const int held = ::open(lock.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    QString holder, problem;
    EXPECT_EQ(instance_lock::take(folder, QStringLiteral("/run/c/instance"), &holder, &problem),
              instance_lock::Outcome::held);
    EXPECT_EQ(holder, QStringLiteral("/run/other/instance"));
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("vantrel.lock.unreadable-*")}, QDir::AllEntries).isEmpty());
    ::close(held);
}
#else
// What is at the lock's name but is not a plain file of this user's alone is never opened
// through: it is set aside, the notice says why in plain words, and a lock of the program's own
// is taken (Windows: a second name and a folder; Wine makes no symbolic links of its own, and
// a link to a folder is the next test's).
TEST(DataFolderLock, AStrayFileAtItsNameIsSetAsideAndTheLockTaken) {
    const QString victim = vantrel_test::home() + QStringLiteral("/victim.txt");
    vantrel_test::write_file(victim, "private");
    for (const bool hard : {true, false}) {
        SCOPED_TRACE(hard ? "second name" : "folder");
        const QString folder = vantrel_test::home() + (hard ? QStringLiteral("/hard") : QStringLiteral("/folder"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString lock = folder + QStringLiteral("/vantrel.lock");
        if (hard)
            ASSERT_TRUE(vantrel_test::make_hardlink(victim, lock));
        else
            ASSERT_TRUE(QDir().mkpath(lock + QStringLiteral("/inside")));
        QString holder, problem;
        EXPECT_EQ(instance_lock::take(folder, QStringLiteral("/run/c/instance"), &holder, &problem),
                  instance_lock::Outcome::taken);
        const QStringList aside = QDir(folder).entryList({QStringLiteral("vantrel.lock.unreadable-*")},
                                                         QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral("vantrel.lock"))) << problem.toStdString();
        EXPECT_EQ(read_file(victim), QByteArray("private"));
    }
}

// A link to a folder at the lock's name is never opened through and the folder it names stays
// where it is, as it is: the link itself is set aside and a lock taken, or, where the system
// would move the folder in its place (Wine), no lock is taken and the notice says to remove it.
TEST(DataFolderLock, ALinkToAFolderAtItsNameIsNeitherOpenedThroughNorMoved) {
    if (!vantrel_test::folder_symlinks_work()) GTEST_SKIP() << vantrel_test::kNoSymlinks;
    const QString victim = vantrel_test::home() + QStringLiteral("/victim-folder");
    vantrel_test::write_file(victim + QStringLiteral("/keep.txt"), "private");
    const QString folder = vantrel_test::home() + QStringLiteral("/data");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString lock = folder + QStringLiteral("/vantrel.lock");
    ASSERT_TRUE(vantrel_test::make_symlink(victim, lock));
    QString holder, problem;
    const instance_lock::Outcome got =
        instance_lock::take(folder, QStringLiteral("/run/c/instance"), &holder, &problem);
    const QStringList aside = QDir(folder).entryList({QStringLiteral("vantrel.lock.unreadable-*")},
                                                     QDir::AllEntries | QDir::System);
    if (vantrel_test::folder_links_move_as_themselves()) {
        EXPECT_EQ(got, instance_lock::Outcome::taken);
        ASSERT_EQ(aside.size(), 1) << problem.toStdString();
        EXPECT_TRUE(vantrel_test::is_link(folder + u'/' + aside.first()));
        EXPECT_TRUE(problem.contains(QStringLiteral("(it is a symbolic link)"))) << problem.toStdString();
        EXPECT_EQ(read_file(lock), QByteArray("/run/c/instance\n"));
    } else {
        EXPECT_EQ(got, instance_lock::Outcome::unsafe);
        EXPECT_TRUE(aside.isEmpty());
        EXPECT_EQ(problem, QStringLiteral("vantrel cannot use its lock file %1 (it is a symbolic link), and could not "
                                          "set it aside. Remove it and start vantrel again.")
                               .arg(QDir::toNativeSeparators(lock)));
        EXPECT_TRUE(vantrel_test::is_link(lock));
    }
    EXPECT_EQ(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("keep.txt")});
    EXPECT_EQ(read_file(victim + QStringLiteral("/keep.txt")), QByteArray("private"));
}
#endif
