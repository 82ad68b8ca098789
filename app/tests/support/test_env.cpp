/*
 * Gives tests a private home through the process's environment variables, makes and inspects files
 * and links, and tells which of these the system supports. The environment is the shared state:
 * set_private_home writes it, and home(), data_dir() and the helpers built on them read it afresh
 * at each call, so it has to be set first. Programs started later inherit it by default. The
 * symlink probes try the real operation once in a temporary folder and keep the answer for the
 * whole process. Both waits run one loop and differ in what they do between two questions.
 */
#include "support/test_env.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel_test {

void set_private_home(const QString& dir) {
    const QString home_dir = dir + QStringLiteral("/home");
    const QString tmp_dir = dir + QStringLiteral("/tmp");
    const QString run_dir = dir + QStringLiteral("/run");
    for (const QString& d : {home_dir, tmp_dir, run_dir}) QDir().mkpath(d);
    // mkpath leaves the mode to the umask, while a runtime folder has to be open to its owner
    // alone, so the mode is narrowed before the variable names the folder.
    QFile::setPermissions(run_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home_dir.toLocal8Bit());
    qputenv("TMPDIR", tmp_dir.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", run_dir.toLocal8Bit());
#ifdef _WIN32
    // Kept below the home so that data_dir() moves with it: for `C:/t` as `dir`, data_dir() gives
    // `C:/t/home/AppData/Roaming/vantrel`.
    const QString appdata = home_dir + QStringLiteral("/AppData/Roaming");
    QDir().mkpath(appdata);
    qputenv("USERPROFILE", QDir::toNativeSeparators(home_dir).toLocal8Bit());
    qputenv("APPDATA", QDir::toNativeSeparators(appdata).toLocal8Bit());
    qputenv("TEMP", QDir::toNativeSeparators(tmp_dir).toLocal8Bit());
    qputenv("TMP", QDir::toNativeSeparators(tmp_dir).toLocal8Bit());
#endif
}

QString home() { return qEnvironmentVariable("HOME"); }

QString data_dir() {
#ifdef _WIN32
    // The variable holds backslashes; they are turned back so that the result joins and compares
    // like Qt's other paths.
    return QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA")) + QStringLiteral("/vantrel");
#else
    return home() + QStringLiteral("/.config/vantrel");
#endif
}

#ifdef _WIN32
namespace {

// Under Wine, a link to a folder made as a Linux user would make it: `ln -s` run on the Unix
// side through the loader's own spawn, with both names as Wine maps them. Wine shows such a link
// as a reparse point (a link to a file it shows as the file itself, so none is made). False
// elsewhere: Windows has neither export.
bool plant_unix_folder_link(const QString& target, const QString& link) {
    using Spawn = long(__cdecl*)(char* const argv[], int wait);
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (!ntdll || !kernel) return false;
    // The cast goes through void* because GetProcAddress gives a function type unrelated to the
    // one called here.
    auto spawn = reinterpret_cast<Spawn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "__wine_unix_spawnvp")));
    auto unix_name =
        reinterpret_cast<UnixName>(reinterpret_cast<void*>(::GetProcAddress(kernel, "wine_get_unix_file_name")));
    if (!spawn || !unix_name) return false;
    // Named variables, since the calls below read their UTF-16 buffers through raw pointers.
    const QString t = QDir::toNativeSeparators(target), l = QDir::toNativeSeparators(link);
    char* unix_target = unix_name(reinterpret_cast<const wchar_t*>(t.utf16()));
    char* unix_link = unix_name(reinterpret_cast<const wchar_t*>(l.utf16()));
    bool made = false;
    if (unix_target && unix_link) {
        // Arrays rather than literals, because argv takes non-const char pointers. The "--" ends
        // ln's options, so a name that starts with a dash is still taken as a name.
        char ln[] = "/bin/ln", s[] = "-s", end[] = "--";
        char* const argv[] = {ln, s, end, unix_target, unix_link, nullptr};
        made = spawn(argv, 1) == 0;
    }
    ::HeapFree(::GetProcessHeap(), 0, unix_target);
    ::HeapFree(::GetProcessHeap(), 0, unix_link);
    return made;
}

bool reparse_point_at(const wchar_t* name) {
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the comparison below a missing name
    // would pass as a reparse point.
    const DWORD a = ::GetFileAttributesW(name);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace
#endif

bool make_symlink(const QString& target, const QString& link) {
#ifdef _WIN32
    // Windows keeps file links and folder links apart, so the kind is settled before the link is
    // made. A target that does not exist yet counts as a file.
    const bool to_folder = QFileInfo(target).isDir();
    const DWORD folder = to_folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    const QString native = QDir::toNativeSeparators(link);
    const auto* name = reinterpret_cast<const wchar_t*>(native.utf16());
    if (::CreateSymbolicLinkW(name, reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()),
                              folder | 0x2 /* SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE */) &&
        reparse_point_at(name))
        return true;
    // Wine answers yes and makes nothing: only a reparse point at the name is a link.
    return to_folder && plant_unix_folder_link(target, link) && reparse_point_at(name);
#else
    // The target is not looked at, so a link to a missing name succeeds; a name already present at
    // `link` makes the call fail.
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
#endif
}

bool make_hardlink(const QString& target, const QString& link) {
#ifdef _WIN32
    // The new name comes first here and the existing file second, the reverse of link() below.
    return ::CreateHardLinkW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(link).utf16()),
                             reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()), nullptr) != 0;
#else
    return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
#endif
}

bool make_fifo(const QString& path) {
#ifdef _WIN32
    (void)path;
    return false;
#else
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
}

bool fifos_work() {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

NameFacts name_facts(const QString& path) {
    NameFacts f;
#ifdef _WIN32
    const QString native = QDir::toNativeSeparators(path);
    const auto* name = reinterpret_cast<const wchar_t*>(native.utf16());
    const DWORD a = ::GetFileAttributesW(name);
    if (a == INVALID_FILE_ATTRIBUTES) return f;
    f.exists = true;
    f.link = (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    f.plain = !f.link && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    // Access 0 asks for metadata without read or write rights. The reparse flag opens a link
    // instead of what it names, and the backup flag is what lets a folder be opened. If the open
    // fails, `id` stays 0 and the facts above still stand.
    HANDLE h = ::CreateFileW(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32:
        // high 1 and low 5 give 0x100000005.
        if (::GetFileInformationByHandle(h, &info))
            f.id = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        ::CloseHandle(h);
    }
#else
    struct stat st {};
    // lstat, not stat, so a link is described itself and a dangling one still exists.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return f;
    f.exists = true;
    f.link = S_ISLNK(st.st_mode);
    f.plain = S_ISREG(st.st_mode);
    f.id = quint64(st.st_ino);
    // Drops the file type bits: 0100644 becomes 0644.
    f.mode = unsigned(st.st_mode & 07777);
#endif
    return f;
}

bool converter_runs() {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

bool permission_bits() {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

bool symlinks_work() {
    static const bool works = [] {
        QTemporaryDir dir;
        const QString target = write_file(dir.path() + QStringLiteral("/target"), "t");
        return make_symlink(target, dir.path() + QStringLiteral("/link"));
    }();
    return works;
}

bool folder_symlinks_work() {
    static const bool works = [] {
        QTemporaryDir dir;
        const QString target = dir.path() + QStringLiteral("/target");
        QDir().mkpath(target);
        return make_symlink(target, dir.path() + QStringLiteral("/link"));
    }();
    return works;
}

bool folder_links_move_as_themselves() {
    static const bool moves = [] {
        QTemporaryDir dir;
        const QString target = dir.path() + QStringLiteral("/target");
        QDir().mkpath(target);
        // With no link to move there is nothing to observe, and the answer falls to the usual
        // behaviour.
        if (!make_symlink(target, dir.path() + QStringLiteral("/link"))) return true;
        QDir().rename(dir.path() + QStringLiteral("/link"), dir.path() + QStringLiteral("/moved"));
        // The target still being a folder under its old name shows that the rename took the link
        // and not what it names.
        return QFileInfo(target).isDir();
    }();
    return moves;
}

bool permissions_bind() {
#ifdef _WIN32
    return false;
#else
    return ::geteuid() != 0;
#endif
}

QString sesquin_path() { return QStringLiteral(SESQUIN_BINARY); }
QString vantrel_path() { return QStringLiteral(VANTREL_BINARY); }
QString make_demo_session_path() { return QStringLiteral(MAKE_DEMO_SESSION_BINARY); }
QString shared_dir() {
    // A variable set to an empty text counts as unset and gives the built-in folder.
    const QString env = qEnvironmentVariable("SESQUIN_SHARED");
    return env.isEmpty() ? QStringLiteral(VANTREL_SHARED_DIR) : env;
}

void quiet_program_config() {
    const QString cfg = data_dir() + QStringLiteral("/vantrel.cfg");
    const QList<QByteArray> ours = {"updates.on_launch = false", "usage.asked = true",
                                    "service.base = https://127.0.0.1:9"};
    QByteArray text = QFileInfo::exists(cfg) ? read_file(cfg) : QByteArray("# vantrel configuration\n#\n");
    QByteArray kept;
    // Keys named in `ours` are taken out wherever they stand and added once at the end, so a
    // second call gives the same text. Empty lines are dropped, among them the piece that split()
    // gives after the last newline.
    for (const QByteArray& line : text.split('\n')) {
        bool replaced = false;
        // The key must be followed by a space or '=', so `usage.asked=false` is replaced while a
        // longer key such as `usage.asked_at = 1` is kept.
        for (const QByteArray& mine : ours)
            if (line.trimmed().startsWith(mine.left(mine.indexOf(' ')) + ' ') ||
                line.trimmed().startsWith(mine.left(mine.indexOf(' ')) + '='))
                replaced = true;
        if (!replaced && !line.isEmpty()) kept += line + '\n';
    }
    for (const QByteArray& mine : ours) kept += mine + '\n';
    write_file(cfg, kept);
}

namespace {

// The least time a test waits for a state: a program started under a sanitizer on a machine
// at a load of several times its processors can take longer than ten seconds to come up.
constexpr int kLeastWaitMs = 120000;

// Asks `done` until it holds, with `pause` between the questions; false when `ms` (at least
// kLeastWaitMs: a busy machine is slow, never wrong) pass first.
bool until(const std::function<bool()>& done, int ms, void (*pause)()) {
    // `ms` can only lengthen the wait: 30000 becomes 120000, and 200000 stays.
    QDeadlineTimer deadline(std::max(ms, kLeastWaitMs));
    // The state is asked for before the deadline is checked, so one reached during the last pause
    // still counts. A call of `done` that blocks is not cut short.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        pause();
    }
    return true;
}

}  // namespace

bool wait_until(const std::function<bool()>& done, int ms) {
    // qWait handles events, so this program's timers and queued signals run between the questions
    // and can bring the state about.
    return until(done, ms, [] { QTest::qWait(5); });
}

bool poll_until(const std::function<bool()>& ready, int ms) {
    // The thread sleeps without handling events, so a condition that depends on this thread's own
    // timers or queued signals would not come true here.
    return until(ready, ms, [] { QThread::msleep(50); });
}

QString write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // EXPECT records the failure and lets the function go on, so the path is returned even then.
    // An existing file is emptied by the open, and the QFile closes on return, which flushes the
    // bytes before the caller reads them.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString home_path(const QString& rel) { return home() + QLatin1Char('/') + rel; }

QString write_home_file(const QString& rel, const QByteArray& bytes) { return write_file(home_path(rel), bytes); }

}  // namespace vantrel_test
