// The program's life as the system meets it, with real vantrel processes: a polite request to
// end (SIGTERM, SIGINT, SIGHUP) quits in order, during a run too; a killed window takes its
// converter along; one window per data folder whatever runtime folder a launch has; sessions
// added by launch arguments or a hand-over are on disk at once, under their exact names.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <map>
#include <set>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include "queue/queue_file.h"
#include "shell/single_instance.h"
#include "support/fake_converter.h"
#include "support/test_env.h"

using vantrel_test::poll_until;
using vantrel_test::read_file;

namespace {

using vantrel_test::data_dir;
QString queue_path() { return data_dir() + QStringLiteral("/queue.tsv"); }
QString marker_path() { return data_dir() + QStringLiteral("/running.json"); }

// How long a wait for another process's state may take before the state counts as never
// coming: the sanitized build beside a busy machine starts, checks and quits slowly, never
// wrongly, so this only ends a test that would otherwise hang.
constexpr int kNeverCame = 300000;

// A vantrel process of the current test's home; killed when the test ends if it still runs.
class Window {
public:
    explicit Window(const QStringList& args = {}, const QMap<QString, QString>& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VANTREL_TEST_ADDPATHS_LOG"), log());
        for (auto it = extra.begin(); it != extra.end(); ++it) env.insert(it.key(), it.value());
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        vantrel_test::quiet_program_config();
        process_.start(vantrel_test::vantrel_path(), args);
        process_.waitForStarted(kNeverCame);
    }
    ~Window() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kNeverCame);
        }
    }
    static QString log() { return vantrel_test::home() + QStringLiteral("/addpaths.log"); }
    pid_t pid() const { return pid_t(process_.processId()); }
    void signal(int sig) const { ::kill(pid(), sig); }
    // Up: its socket answers (a killed window's stale socket file does not), so its handlers
    // are in place and later launches reach it.
    bool up() const {
        return poll_until([] { return single_instance::hand_over(QByteArray()); }, kNeverCame);
    }
    bool ended(int ms = kNeverCame) { return process_.waitForFinished(ms) || process_.state() == QProcess::NotRunning; }
    QProcess& process() { return process_; }

private:
    QProcess process_;
};

// The processes whose parent is `parent` and that lead a process group of their own (a run's
// converter does; a check does not).
std::set<pid_t> group_leaders_below(pid_t parent) {
    std::set<pid_t> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number) continue;
        const QByteArray stat = read_file(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0) continue;
        // After the name: the state, the parent, the process group.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 3 || fields[1].toInt() != parent || fields[2].toInt() != pid) continue;
        out.insert(pid);
    }
    return out;
}

// Whether the process still runs (a zombie waiting for its parent counts as ended).
bool alive(pid_t pid) {
    const QByteArray stat = read_file(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && stat.size() > close + 2 && stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}

// The converter of a run that the window `parent` started; 0 when none runs.
pid_t run_converter(pid_t parent) {
    const std::set<pid_t> found = group_leaders_below(parent);
    return found.size() == 1 ? *found.begin() : 0;
}

// The sessions queue.tsv holds, by their exact paths.
std::set<std::string> queued_paths() {
    std::set<std::string> out;
    for (const auto& fields : queue_file::split_queue_text(read_file(queue_path()).toStdString()))
        out.insert(queue_file::restore_row(fields, 0).row.path);
    return out;
}

// Every entry below the data folder with its bytes (a folder as "<dir>"), to tell that nothing
// in it changed.
std::map<QString, QByteArray> snapshot(const QString& dir) {
    std::map<QString, QByteArray> out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        out[path] = fi.isDir() ? QByteArray("<dir>") : read_file(path) + "@" + QByteArray::number(fi.lastModified().toMSecsSinceEpoch());
    }
    return out;
}

// A converter that runs until it is ended, set for the window; the session it hangs on.
QString hanging_run_setup() {
    const QString converter = vantrel_test::install_fake_converter(vantrel_test::fake_dir());
    vantrel_test::write_file(data_dir() + QStringLiteral("/vantrel.cfg"),
                             "converter.path = " + converter.toUtf8() + "\nhelp.tour_seen = true\n");
    return vantrel_test::make_fake_session(vantrel_test::sessions_dir(), QStringLiteral("Held"), QStringLiteral("hang"));
}

}  // namespace

// SIGTERM, SIGINT and SIGHUP end the window as its own quit does: a normal exit, the running
// marker gone, so the next start offers no report of a window that closed unexpectedly.
TEST(Lifecycle, PoliteSignalsQuitInOrder) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(sig));
        Window window;
        ASSERT_TRUE(window.up());
        ASSERT_TRUE(poll_until([] { return QFileInfo::exists(marker_path()); }, kNeverCame));
        window.signal(sig);
        ASSERT_TRUE(window.ended());
        EXPECT_EQ(window.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(window.process().exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(marker_path()));
    }
}

// During a run, SIGTERM stops the conversion as "Stop and quit" does (the converter ends, its
// partial project goes, the session stays queued) and the quit is still an orderly one; a
// window killed outright takes its converter with it.
TEST(Lifecycle, AWindowEndingDuringARunEndsItsConverter) {
    const QString session = hanging_run_setup();
    // Each session's project goes to a folder of its own beside it.
    const QString project = QFileInfo(session).path() + QStringLiteral("/Held/Held.rpp");
    for (const int sig : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(::strsignal(sig));
        QFile::remove(project);
        Window window({session}, {{QStringLiteral("PTX_PERF_RUN"), QStringLiteral("0")}});
        ASSERT_TRUE(window.up());
        // The partial project is written: the run's converter is under way.
        pid_t converter = 0;
        ASSERT_TRUE(poll_until([&] {
            return QFileInfo(project).size() > 0 && (converter = run_converter(window.pid())) != 0;
        }, kNeverCame));
        window.signal(sig);
        ASSERT_TRUE(window.ended());
        EXPECT_TRUE(poll_until([&] { return !alive(converter); }, kNeverCame));
        ::kill(-converter, SIGKILL);  // nothing of the test's is left behind either way
        if (sig == SIGTERM) {
            EXPECT_EQ(window.process().exitStatus(), QProcess::NormalExit);
            EXPECT_FALSE(QFileInfo::exists(marker_path()));
            EXPECT_FALSE(QFileInfo::exists(project));
            EXPECT_EQ(queued_paths(), std::set<std::string>{session.toStdString()});
        }
    }
}

// Two logins of one user (one HOME, two runtime folders): the second launch hands its paths
// to the window that holds the data folder; when that window cannot be reached, the launch
// says the folder is in use and ends with nothing in the folder changed.
TEST(Lifecycle, OneWindowPerDataFolder) {
    const QString other = vantrel_test::home() + QStringLiteral("/other-runtime");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const auto second = [&](const QStringList& args, QByteArray* err) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), other);
        p.setProcessEnvironment(env);
        p.start(vantrel_test::vantrel_path(), args);
        if (!p.waitForFinished(kNeverCame)) return -1;
        if (err) *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    };
    const QString path = vantrel_test::home() + QStringLiteral("/Song.ptx");
    {
        Window first;
        ASSERT_TRUE(first.up());
        EXPECT_EQ(second({path}, nullptr), 0);
        EXPECT_TRUE(poll_until([&] { return read_file(Window::log()) == (path + QLatin1Char('\n')).toUtf8(); }, kNeverCame))
            << read_file(Window::log()).toStdString();
        EXPECT_TRUE(QDir(other + QStringLiteral("/vantrel")).entryList(QDir::System | QDir::Files).isEmpty());
    }

    // A holder with no socket to reach (another machine on a shared home, say).
    const int held = ::open(QFile::encodeName(data_dir() + QStringLiteral("/vantrel.lock")).constData(),
                            O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::ftruncate(held, 0), 0);
    const auto before = snapshot(data_dir());
    QByteArray err;
    EXPECT_EQ(second({path}, &err), 1);
    EXPECT_TRUE(err.contains("is in use by another vantrel")) << err.toStdString();
    EXPECT_EQ(snapshot(data_dir()), before);
    ::close(held);

    // A lock file that is a link is never opened through: it is set aside with the data
    // notice, the window starts, and the target stays as it was.
    const QString victim = vantrel_test::home() + QStringLiteral("/victim.txt");
    vantrel_test::write_file(victim, "mine");
    QFile::remove(data_dir() + QStringLiteral("/vantrel.lock"));
    ASSERT_TRUE(QFile::link(victim, data_dir() + QStringLiteral("/vantrel.lock")));
    QProcess shot;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PTX_SHOT"), vantrel_test::home() + QStringLiteral("/shot.png"));
    env.insert(QStringLiteral("PTX_SHOT_MS"), QStringLiteral("300"));
    shot.setProcessEnvironment(env);
    shot.start(vantrel_test::vantrel_path(), {});
    ASSERT_TRUE(shot.waitForFinished(kNeverCame));
    EXPECT_EQ(shot.exitCode(), 0);
    err = shot.readAllStandardError();
    EXPECT_TRUE(err.contains("DATA vantrel could not use vantrel.lock (it is a symbolic link). The file was set aside as "
                             "vantrel.lock.unreadable-"))
        << err.toStdString();
    EXPECT_FALSE(err.contains("Too many levels")) << err.toStdString();
    EXPECT_EQ(read_file(victim), QByteArray("mine"));
    EXPECT_FALSE(QFileInfo(data_dir() + QStringLiteral("/vantrel.lock")).isSymLink());
}

// Sessions given on the command line or handed over by a later launch are in queue.tsv the
// moment the window has taken them (a kill right after loses none), under their exact names:
// a space or a dash first, a tab, a line break.
TEST(Lifecycle, AddedSessionsAreSavedAtOnceUnderTheirExactNames) {
    const QString folder = vantrel_test::home() + QStringLiteral("/songs");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(QProcess::execute(vantrel_test::make_demo_session_path(), {folder}), 0);
    const QByteArray demo = read_file(folder + QStringLiteral("/Demo.ptx"));
    ASSERT_FALSE(demo.isEmpty());
    const QStringList names = {QStringLiteral(" lead.ptx"), QStringLiteral("--dash.ptx"),
                               QStringLiteral("tab\there.ptx"), QStringLiteral("two\nlines.ptx")};
    std::set<std::string> wanted;
    QStringList relative;
    for (const QString& n : names) {
        vantrel_test::write_file(folder + QLatin1Char('/') + n, demo);
        wanted.insert((folder + QLatin1Char('/') + n).toStdString());
        relative << n;
    }
    for (const bool handed_over : {false, true}) {
        SCOPED_TRACE(handed_over ? "handed over" : "launch arguments");
        QFile::remove(queue_path());
        QFile::remove(Window::log());
        QProcess later;
        std::unique_ptr<Window> window;
        if (handed_over) {
            window = std::make_unique<Window>();
            ASSERT_TRUE(window->up());
            later.setWorkingDirectory(folder);
            later.start(vantrel_test::vantrel_path(), QStringList{QStringLiteral("--")} + relative);
            ASSERT_TRUE(later.waitForFinished(kNeverCame));
            EXPECT_EQ(later.exitCode(), 0);
        } else {
            QStringList absolute;
            for (const QString& n : names) absolute << folder + QLatin1Char('/') + n;
            window = std::make_unique<Window>(absolute);
        }
        // The log line is written once the window has taken the paths: killed then, the
        // window has had no time for a timer's save.
        ASSERT_TRUE(poll_until([] { return !read_file(Window::log()).isEmpty(); }, kNeverCame));
        window->signal(SIGKILL);
        ASSERT_TRUE(window->ended());
        EXPECT_EQ(queued_paths(), wanted);
    }
}
