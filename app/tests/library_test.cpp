// The session library: the scan of a root on its worker, the filters and switches, the order
// of the view, hiding, folder places and groups, the list model with its queue marks, the
// exact row geometry and the current row.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "library/library.h"
#include "common/perf_trace.h"
#include "support/capture_stderr.h"
#include "support/library_stand_in.h"
#include "support/test_env.h"

using vantrel_test::home_path;
using vantrel_test::write_home_file;

namespace {

using vantrel_test::LibraryStandIn;

// Sets the access and modification times to the same whole second. A failed ASSERT leaves this
// helper only; the calling test carries on.
void set_mtime(const QString& path, long long t) {
    const struct utimbuf times{static_cast<time_t>(t), static_cast<time_t>(t)};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// Starts a scan of the root and waits until its result is in the view.
bool scan(Library& b, const QString& root) {
    // True means that no scan is running any more, not that sessions were found: a missing root
    // gives true as well, and with an empty root no scan starts and the wait ends at once.
    b.setLibraryRoot(root);
    b.scanLibrary();
    return QTest::qWaitFor([&] { return !b.scanning(); }, 60000);
}

// Stems in the order of the view, so a comparison with a list checks the sorting along with the
// content.
std::vector<std::string> names(const Library& b) {
    std::vector<std::string> out;
    for (const vadodo::SessionEntry& e : b.libraryView()) out.push_back(e.stem);
    return out;
}

// For views in which stems repeat or the folder matters; names() can't tell /R/a/Mix.ptx from
// /R/b/Mix.ptx.
std::vector<std::string> paths(const Library& b) {
    std::vector<std::string> out;
    for (const vadodo::SessionEntry& e : b.libraryView()) out.push_back(e.path);
    return out;
}

// Takes the bare role number and does not check the row, so that tests can also ask for roles and
// rows outside the model and see the invalid QVariant that data() gives back.
QVariant role(Library& b, int row, int role) {
    LibraryModel* m = b.libraryModel();
    return m->data(m->index(row), role);
}

QStringList strings(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* s : list) out << QString::fromUtf8(s);
    return out;
}

// ---- The scan ---------------------------------------------------------------

TEST(LibraryScan, KeepsSessionFilesAndRunsOffTheWindowThread) {
    // Four kinds of file: a session, one with its extension in capitals that must count too, a
    // text file that must not, and a "._" file in a backup folder, which counts as a backup but
    // gets no row.
    write_home_file("lib/a.ptx");
    write_home_file("lib/A2.PTX");
    write_home_file("lib/notes.txt", "notes");
    write_home_file("lib/Song/Session File Backups/._Song.bak.001.ptx");
    LibraryStandIn host;
    Library& b = host.library;
    QSignalSpy scanningChanged(&b, &Library::scanningChanged);
    b.setLibraryRoot(home_path("lib"));
    EXPECT_FALSE(b.scanned());
    b.scanLibrary();
    // The walk is on its worker: the call returns with the scan still running.
    EXPECT_TRUE(b.scanning());
    EXPECT_EQ(scanningChanged.count(), 1);
    // The event loop has not run since scanLibrary(), so the view is still as it was before the
    // scan, whatever the worker has found by now.
    EXPECT_EQ(b.libraryCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.scanning(); }, 10000));
    EXPECT_EQ(scanningChanged.count(), 2);
    EXPECT_TRUE(b.scanned());
    EXPECT_EQ(names(b), (std::vector<std::string>{"a", "A2"}));
    // The resource-fork file is no row, but it is a backup of the scan.
    EXPECT_EQ(b.backupCount(), 1);
    // The switch rebuilds the view later. Waiting for that rebuild is what gives the next check
    // its meaning: without it, the unchanged names could simply be the old view.
    QSignalSpy folders(&b, &Library::foldersChanged);
    b.setShowBackups(true);
    ASSERT_TRUE(folders.wait(1000));
    EXPECT_EQ(names(b), (std::vector<std::string>{"a", "A2"}));
}

TEST(LibraryScan, MissingRootGivesAnEmptyScannedView) {
    LibraryStandIn host;
    Library& b = host.library;
    // A scan that finds no folder still ends as a finished one. scanned() tells this empty view
    // apart from that of a library that has not been scanned yet.
    ASSERT_TRUE(scan(b, home_path("nowhere")));
    EXPECT_TRUE(b.scanned());
    EXPECT_EQ(b.libraryCount(), 0);
}

TEST(LibraryScan, EmptyRootScansNothing) {
    LibraryStandIn host;
    Library& b = host.library;
    QSignalSpy scanningChanged(&b, &Library::scanningChanged);
    // A new library has no root, and scanLibrary() then returns without changing its state or
    // sending a signal. Code that waits for scanningChanged after such a call would wait in vain.
    b.scanLibrary();
    EXPECT_FALSE(b.scanning());
    EXPECT_FALSE(b.scanned());
    EXPECT_EQ(scanningChanged.count(), 0);
}

TEST(LibraryScan, LinksAreNotFollowed) {
    write_home_file("lib/a/s.ptx");
    // The link points at a folder above itself. A walk that followed it would meet s.ptx again as
    // lib/a/loop/a/s.ptx, then one level deeper, and so on.
    ASSERT_EQ(::symlink(QFile::encodeName(home_path("lib")).constData(),
                        QFile::encodeName(home_path("lib/a/loop")).constData()), 0);
    // A link to a file rather than a folder: followed, it would give the same session a second row
    // as lib/link.ptx.
    ASSERT_EQ(::symlink(QFile::encodeName(home_path("lib/a/s.ptx")).constData(),
                        QFile::encodeName(home_path("lib/link.ptx")).constData()), 0);
    LibraryStandIn host;
    Library& b = host.library;
    ASSERT_TRUE(scan(b, home_path("lib")));
    // Compares paths, because a session reached through the folder link would have the same stem
    // "s".
    EXPECT_EQ(paths(b), std::vector<std::string>{home_path("lib/a/s.ptx").toStdString()});
}

// The names of a folder's entries in the order the system lists them.
std::vector<std::string> listing_order(const QString& dir) {
    // The result is left unsorted on purpose of its use: the caller needs the system's own order,
    // which depends on the file system. A folder that can't be opened gives an empty list, which
    // the caller's size check catches.
    std::vector<std::string> out;
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d) return out;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") out.push_back(n);
    }
    ::closedir(d);
    return out;
}

// The files are named f0 to f(count - 1) plus the extension; a count of 3 and ".wav" give f0.wav,
// f1.wav and f2.wav. Each descriptor is closed at once, as holding them all would run into the
// process's limit on open files. A failed ASSERT ends this helper, not the test.
void make_empty_files(const QString& dir, int count, const char* ext) {
    ASSERT_TRUE(QDir().mkpath(dir));
    const std::string base = QFile::encodeName(dir).toStdString();
    for (int i = 0; i < count; ++i) {
        const std::string p = base + "/f" + std::to_string(i) + ext;
        const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
}

TEST(LibraryScan, MediaBesideTheSessionsNeverHidesOne) {
    // Two folders: the one listed first holds 199,999 other files and a session, which used to
    // fill the listing; only session files count against the limit, so the two sessions of the
    // other folder are listed too, and the walk did not stop at its limit.
    const QString root = home_path("big");
    ASSERT_TRUE(QDir().mkpath(root + "/p"));
    ASSERT_TRUE(QDir().mkpath(root + "/q"));
    // Read once both folders exist and before they are filled. Files added inside p or q don't
    // alter the entries of the root itself, so the folder found first here can be made the crowded
    // one, whichever of the two it is.
    const std::vector<std::string> order = listing_order(root);
    ASSERT_EQ(order.size(), 2u);
    const QString first = root + "/" + QString::fromStdString(order[0]);
    const QString second = root + "/" + QString::fromStdString(order[1]);
    make_empty_files(first, 199999, ".wav");
    // write_home_file() takes a path relative to the home folder, hence the way back from the
    // absolute one. With this session the first folder holds 199,999 + 1 = 200,000 files.
    write_home_file(QDir(vantrel_test::home()).relativeFilePath(first + "/In.ptx"));
    write_home_file(QDir(vantrel_test::home()).relativeFilePath(second + "/Out1.ptx"));
    write_home_file(QDir(vantrel_test::home()).relativeFilePath(second + "/Out2.ptx"));
    LibraryStandIn host;
    Library& b = host.library;
    ASSERT_TRUE(scan(b, root));
    EXPECT_TRUE(b.scanned());
    EXPECT_EQ(names(b), (std::vector<std::string>{"In", "Out1", "Out2"}));
    EXPECT_FALSE(b.libraryCapped());
}

TEST(LibraryScan, TimesComeFromTheFilesAndOrderNewestFirst) {
    const QString old_ = write_home_file("lib/Old.ptx");
    const QString new_ = write_home_file("lib/New.ptx");
    const QString mid = write_home_file("lib/Mid.ptx");
    // The times are chosen so that the orders differ: creation gives Old, New, Mid, sorting by
    // name gives Mid, New, Old, and newest first gives New, Mid, Old. The expected result can't
    // come about by either of the other two.
    set_mtime(old_, 1000);
    set_mtime(new_, 3000);
    set_mtime(mid, 2000);
    LibraryStandIn host;
    Library& b = host.library;
    ASSERT_TRUE(scan(b, home_path("lib")));
    // The times are kept in whole seconds under the lowered path. A lookup with the path as the
    // disk spells it would miss, and at() would throw.
    EXPECT_EQ(b.libraryTimesForTest().at(new_.toLower().toStdString()), 3000);
    b.setLibrarySort(1);
    // The sort reaches the view a moment later. By name the first row is Mid, so this condition
    // isn't met by the view as it stood before the change. front() needs at least one row, which
    // the finished scan provides.
    ASSERT_TRUE(QTest::qWaitFor([&] { return names(b).front() == "New"; }, 1000));
    EXPECT_EQ(names(b), (std::vector<std::string>{"New", "Mid", "Old"}));
}

// A scan asked for while another runs takes its place; the older result never shows.
TEST(LibraryScan, ANewerScanDropsTheOlderResult) {
    write_home_file("one/A.ptx");
    write_home_file("two/B.ptx");
    LibraryStandIn host;
    Library& b = host.library;
    QSignalSpy folders(&b, &Library::foldersChanged);
    b.setLibraryRoot(home_path("one"));
    b.scanLibrary();
    b.setLibraryRoot(home_path("two"));
    b.scanLibrary();
    // scanning() stays true from the first scan through the second, so this wait ends with the
    // later one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.scanning(); }, 10000));
    QTest::qWait(100);  // the older walk has ended by now as well
    EXPECT_EQ(names(b), std::vector<std::string>{"B"});
    EXPECT_EQ(folders.count(), 1);  // one rebuild: the older result was dropped
}

TEST(LibraryScan, EndingTheLibraryDuringAScanIsSafe) {
    write_home_file("lib/A.ptx");
    {
        // The inner scope ends the library while its scan is still marked as running. The test has
        // no check after that: it passes if the late end of the walk does not bring the process
        // down.
        LibraryStandIn host;
        Library& b = host.library;
        b.setLibraryRoot(home_path("lib"));
        b.scanLibrary();
        ASSERT_TRUE(b.scanning());
    }
    QTest::qWait(200);  // the walk ends with no library to hand its result to
}

TEST(LibraryScan, ClearingDuringAScanDropsIt) {
    write_home_file("lib/A.ptx");
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(home_path("lib"));
    b.scanLibrary();
    ASSERT_TRUE(b.scanning());
    // Created after the scan has begun, so the one signal counted is the end of the scan that
    // clearLibrary() announces, not its start.
    QSignalSpy scanningChanged(&b, &Library::scanningChanged);
    b.clearLibrary();
    EXPECT_FALSE(b.scanning());
    EXPECT_EQ(scanningChanged.count(), 1);
    EXPECT_TRUE(b.libraryRoot().isEmpty());
    // Gives the dropped walk time to finish and hand over its result. Were that result still
    // taken, scanned() would turn true and A would appear.
    QTest::qWait(200);
    EXPECT_FALSE(b.scanned());
    EXPECT_EQ(b.libraryCount(), 0);
}

TEST(LibraryScan, ClearForgetsTheScanButNotTheHiddenList) {
    write_home_file("lib/A.ptx");
    write_home_file("lib/B.ptx");
    LibraryStandIn host;
    Library& b = host.library;
    ASSERT_TRUE(scan(b, home_path("lib")));
    // The argument is a row of the view as it stands now, and by name row 0 is A. What gets stored
    // is the path, which is why the entry can outlive the scan.
    b.hideSession(0);
    b.clearLibrary();
    EXPECT_FALSE(b.scanned());
    EXPECT_EQ(b.libraryCount(), 0);
    EXPECT_EQ(b.hiddenList().size(), 1u);
}

TEST(LibraryScan, RootIsCleanedAndChangingItDoesNotScan) {
    write_home_file("lib/A.ptx");
    LibraryStandIn host;
    Library& b = host.library;
    QSignalSpy changed(&b, &Library::libraryChanged);
    // The cleaning works on the text alone: the folder x does not exist, yet "lib//x/../" becomes
    // "lib".
    b.setLibraryRoot(home_path("lib") + QStringLiteral("//x/../"));
    EXPECT_EQ(b.libraryRoot(), home_path("lib"));
    EXPECT_EQ(changed.count(), 1);
    // The comparison with the held root is made after cleaning, so the same folder written plainly
    // counts as no change and sends no second signal.
    b.setLibraryRoot(home_path("lib"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(b.scanning());
    // Unlike setLibraryRoot(), choosing a folder also starts a scan, even when it is the root
    // already held. No call to scanLibrary() is made here.
    b.chooseLibraryFolder(QUrl::fromLocalFile(home_path("lib")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.scanned(); }, 10000));
    EXPECT_EQ(b.libraryCount(), 1);
}

// A typed "~" is the home folder; a folder still relative after it is refused, so nothing is
// looked for below the folder the program was started in: the root, its saved line and the
// signals stay as they were.
TEST(LibraryScan, ARootIsAnAbsoluteFolderAndTildeIsHome) {
    struct Case {
        const char* typed;
        QString root;  // empty: refused
    };
    const QString home = QDir::toNativeSeparators(vantrel_test::home());
    // The tilde stands for home just at the very start and when followed by a slash or nothing.
    // "~other/Music" is therefore not looked up as another user's home but refused as relative,
    // and so are "D:Music", which has no slash after the drive, and "Music/~/x".
    const Case cases[] = {
        {"~", home},
        {"~/", home},
        {"~/Music/../lib/", QDir::toNativeSeparators(home_path("lib"))},
        {"Music", {}},
        {"./Music", {}},
        {"~other/Music", {}},
        {"D:Music", {}},
        {"Music/~/x", {}},
    };
    LibraryStandIn host;
    Library& b = host.library;
    const QString kept = QDir::toNativeSeparators(home_path("kept"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Goes back to one known root before every case. Without this, "~/" would follow "~" with
        // the same root already held and send no signal, where one is expected. The file is read
        // and the spy made after it, so neither takes in this write.
        b.setLibraryRoot(kept);
        const QByteArray file = vantrel_test::read_file(LibraryStandIn::cfgPath());
        QSignalSpy changed(&b, &Library::libraryChanged);
        b.setLibraryRoot(QString::fromUtf8(c.typed));
        EXPECT_EQ(b.libraryRoot(), c.root.isEmpty() ? kept : c.root);
        EXPECT_EQ(changed.count(), c.root.isEmpty() ? 0 : 1);
        if (c.root.isEmpty()) {
            // Compared byte for byte, so a refused root may not even cause the settings to be
            // written out differently.
            EXPECT_EQ(vantrel_test::read_file(LibraryStandIn::cfgPath()), file);
        }
    }
    // An empty root is not refused as a relative one: it takes the root away.
    b.setLibraryRoot(QString());
    EXPECT_EQ(b.libraryRoot(), QString());
}

// A root saved by an earlier build is taken by the same rule at the next start.
TEST(LibraryRestart, ASavedRootIsTakenAsATypedOneIs) {
    write_home_file("lib/A.ptx");
    // The second pair is a relative root. It is dropped on loading and leaves the library without
    // a root, as there is no earlier one to keep.
    for (const auto& [stored, root] : std::vector<std::pair<QByteArray, QString>>{
             {"~/lib", QDir::toNativeSeparators(home_path("lib"))}, {"Music", QString()}}) {
        SCOPED_TRACE(stored.toStdString());
        vantrel_test::write_file(LibraryStandIn::cfgPath(), "library.root = " + stored + "\n");
        LibraryStandIn host;
        EXPECT_EQ(host.library.libraryRoot(), root);
    }
}

// ---- Order ------------------------------------------------------------------

struct OrderCase {
    // Names the case in the trace of a failure, as all cases share the same checks.
    const char* what;
    bool grouped;
    int sort;
    std::vector<std::string> paths;           // scanned, in listing order
    std::map<std::string, long long> times;   // by lowered path; absent = not stat'ed
    std::vector<std::string> expected;        // paths of the view, in order
};

TEST(LibraryOrder, ViewOrders) {
    // The paths are listed out of order, so that leaving them alone fails. In the flat newest case
    // C has 90 and comes first, A and B tie at 50 and go by stem, and Gone has no time and goes
    // last. In the grouped one header /R/B counts as 30 through F3 and beats /R/A with 10; inside
    // it F3 with 30 precedes F2 with 20.
    const std::vector<OrderCase> cases = {
        {"by name, numbers by value", false, 0,
         {"/R/x/Song 10.ptx", "/R/x/Song 2.ptx"}, {},
         {"/R/x/Song 2.ptx", "/R/x/Song 10.ptx"}},
        {"by name, equal stems by folder", false, 0,
         {"/R/b/Mix.ptx", "/R/a/Mix.ptx"}, {},
         {"/R/a/Mix.ptx", "/R/b/Mix.ptx"}},
        {"by name, stems equal but for case by folder", false, 0,
         {"/R/b/song.ptx", "/R/a/Song.ptx", "/R/c/SONG.ptx"}, {},
         {"/R/a/Song.ptx", "/R/b/song.ptx", "/R/c/SONG.ptx"}},
        {"newest first, unknown times last, ties by stem", false, 1,
         {"/R/a/Gone.ptx", "/R/a/B.ptx", "/R/b/A.ptx", "/R/c/C.ptx"},
         {{"/r/a/b.ptx", 50}, {"/r/b/a.ptx", 50}, {"/r/c/c.ptx", 90}},
         {"/R/c/C.ptx", "/R/b/A.ptx", "/R/a/B.ptx", "/R/a/Gone.ptx"}},
        {"grouped: live sessions, the folder's namesake first, then backups", true, 0,
         {"/R/Song/Session File Backups/Song.bak.001.ptx", "/R/Song/Zed.ptx", "/R/Song/Alt.ptx",
          "/R/Song/Song.ptx"},
         {},
         {"/R/Song/Song.ptx", "/R/Song/Alt.ptx", "/R/Song/Zed.ptx",
          "/R/Song/Session File Backups/Song.bak.001.ptx"}},
        {"grouped: folders without headers first, then by header", true, 0,
         {"/R/A/Y/s.ptx", "/R/A/X/s.ptx", "/R/Z/s.ptx", "/R/A/s.ptx"}, {},
         {"/R/A/s.ptx", "/R/Z/s.ptx", "/R/A/X/s.ptx", "/R/A/Y/s.ptx"}},
        {"grouped newest: headers by their newest session, then folders by theirs", true, 1,
         {"/R/A/F1/s.ptx", "/R/B/F2/s.ptx", "/R/B/F3/s.ptx"},
         {{"/r/a/f1/s.ptx", 10}, {"/r/b/f2/s.ptx", 20}, {"/r/b/f3/s.ptx", 30}},
         {"/R/B/F3/s.ptx", "/R/B/F2/s.ptx", "/R/A/F1/s.ptx"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryStandIn host;
        Library& b = host.library;
        b.setLibraryRoot(QStringLiteral("/R"));
        b.setGroupByFolder(c.grouped);
        b.setLibrarySort(c.sort);
        b.setShowBackups(true);
        // Comes after the switches. It rebuilds the view at once with all of them in force, so the
        // order can be read on the next line without waiting for the delayed rebuilds the switches
        // asked for.
        b.setLibraryScanForTest(c.paths, c.times);
        EXPECT_EQ(paths(b), c.expected);
    }
}

// ---- Filters and switches ---------------------------------------------------

TEST(LibraryFilter, TextMatchesNameOrFolderIgnoringAsciiCase) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.setLibraryScanForTest({"/R/a/Final MIX.ptx", "/R/Mixes/One.ptx", "/R/b/Drums.ptx",
                             "/R/c d/Take.ptx"},
                            {});
    // The text filter acts before the call returns, unlike the switches. "mix" finds "Final MIX"
    // by its name and "One" by its folder, Mixes.
    b.setFilter(QStringLiteral("mix"));
    EXPECT_EQ(names(b), (std::vector<std::string>{"Final MIX", "One"}));
    // A lone blank is not trimmed away but searched for. It is in the stem "Final MIX" and in the
    // folder "c d".
    b.setFilter(QStringLiteral(" "));
    EXPECT_EQ(names(b), (std::vector<std::string>{"Final MIX", "Take"}));
    b.setFilter(QString());
    EXPECT_EQ(b.libraryCount(), 4);
}

TEST(LibraryFilter, OnlyBackupsOrHiddenAndItsReset) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.setLibraryScanForTest({"/R/S/S.ptx", "/R/S/Session File Backups/S.bak.001.ptx"}, {});
    b.setLibraryOnly(1);  // nothing shows backups or hidden sessions: stays 0
    EXPECT_EQ(b.libraryOnly(), 0);
    b.setShowBackups(true);
    b.setLibraryOnly(1);
    EXPECT_EQ(b.libraryOnly(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return names(b) == std::vector<std::string>{"S.bak.001"}; }, 1000));
    // Switching backups off takes the "only" setting back to 0 in the same call. Left at 1, it
    // would ask for rows that the view no longer shows.
    b.setShowBackups(false);
    EXPECT_EQ(b.libraryOnly(), 0);
}

TEST(LibraryFilter, SwitchesRebuildThirtyMillisecondsLater) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.setLibraryScanForTest({"/R/S/S.ptx", "/R/S/Session File Backups/S.bak.001.ptx"}, {});
    QSignalSpy changed(&b, &Library::libraryChanged);
    QSignalSpy folders(&b, &Library::foldersChanged);
    // The second call passes the value already held, and still announces it and asks for its own
    // rebuild. Only the sort setting is tested elsewhere to stay quiet in that case, so the two
    // kinds of setter must not be assumed to behave alike.
    b.setShowBackups(true);
    b.setShowBackups(true);
    EXPECT_EQ(changed.count(), 2);  // at once, for each call
    EXPECT_EQ(folders.count(), 0);
    EXPECT_EQ(b.libraryCount(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return folders.count() == 2; }, 1000));  // one rebuild each
    EXPECT_EQ(b.libraryCount(), 2);
}

TEST(LibraryFilter, TypeWords) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.setLibraryScanForTest({"/R/a/A.ptx", "/R/a/B.ptx"}, {});
    // A word that isn't known is dropped, which leaves the filter empty, and an empty filter lets
    // every type through. Hence both sessions remain, although typeShown() says false for "ptx":
    // it tells whether the word is in the filter, not whether such rows are visible.
    b.setTypeFilter(QStringLiteral("PTX"));  // the words are case-sensitive
    EXPECT_TRUE(b.typeFilter().isEmpty());
    EXPECT_FALSE(b.typeShown(QStringLiteral("ptx")));
    EXPECT_EQ(b.libraryCount(), 2);
    b.setTypeFilter(QStringLiteral("ptf"));
    EXPECT_EQ(b.libraryCount(), 0);
    b.setTypeFilter(QStringLiteral("ptx"));
    EXPECT_EQ(b.libraryCount(), 2);

    struct Step {
        const char* ext;
        bool on;
        const char* filter;
    };
    b.setTypeFilter(QString());
    // Each step goes on from the filter the last one left. Words are added in the order they are
    // switched on. With "ptx;pts" set, adding "ptf" completes the types and the filter becomes
    // empty, the same state as no filter; the next "pts" therefore starts a new one and gives
    // "pts" alone.
    for (const Step& s : {Step{"ptx", false, ""}, Step{"ptx", true, "ptx"}, Step{"pts", true, "ptx;pts"},
                          Step{"ptf", true, ""}, Step{"pts", true, "pts"}, Step{"pts", false, ""}}) {
        SCOPED_TRACE(std::string(s.ext) + (s.on ? " on" : " off"));
        b.setTypeShown(QString::fromUtf8(s.ext), s.on);
        EXPECT_EQ(b.typeFilter(), QString::fromUtf8(s.filter));
    }
}

// ---- Hiding -----------------------------------------------------------------

TEST(LibraryHidden, HideShowAndUnhide) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.setLibraryScanForTest({"/R/a/A.ptx", "/R/a/B.ptx", "/R/f/C.ptx", "/R/f/D.ptx"}, {});
    b.hideSession(0);
    // Rows outside the view, below or above, are ignored and add nothing to the list.
    b.hideSession(-1);
    b.hideSession(99);
    EXPECT_EQ(names(b), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_EQ(b.hiddenCount(), 1);
    EXPECT_EQ(b.hiddenList(), std::vector<std::string>{"/R/a/A.ptx"});

    // A folder entry hides everything below it; the match ignores case and separators.
    b.setHiddenList({"/R/a/A.ptx", "\\r\\F"});
    EXPECT_EQ(names(b), std::vector<std::string>{"B"});
    // Counts hidden sessions, not entries: two entries hide A, C and D, which makes 3.
    EXPECT_EQ(b.hiddenCount(), 3);

    b.setShowHidden(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.libraryCount() == 4; }, 1000));
    // With hidden sessions shown the rows are A, B, C, D again. Row 0 is marked through its own
    // entry, and row 1 is hidden by neither entry.
    EXPECT_TRUE(role(b, 0, LibraryModel::IsHiddenRole).toBool());
    EXPECT_FALSE(role(b, 1, LibraryModel::IsHiddenRole).toBool());
    // Unhiding a session that its folder's entry hides removes nothing.
    b.unhideSession(2);
    EXPECT_EQ(b.hiddenList().size(), 2u);
    b.unhideSession(0);  // the first entry equal ignoring case
    EXPECT_EQ(b.hiddenList(), std::vector<std::string>{"\\r\\F"});

    // Also switches showHidden off. All four sessions stay in the view, now because nothing hides
    // them.
    b.unhideAll();
    EXPECT_TRUE(b.hiddenList().empty());
    EXPECT_FALSE(b.showHidden());
    EXPECT_EQ(b.libraryCount(), 4);
}

TEST(LibraryHidden, RescanBringsHiddenSessionsBack) {
    write_home_file("lib/A.ptx");
    write_home_file("lib/B.ptx");
    LibraryStandIn host;
    Library& b = host.library;
    ASSERT_TRUE(scan(b, home_path("lib")));
    b.hideSession(0);
    EXPECT_EQ(names(b), std::vector<std::string>{"B"});
    // Empties the hidden list and starts a scan in one call. scanning() is already true when it
    // returns, so the wait below can't end too early.
    b.rescanLibraryFresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.scanning(); }, 10000));
    EXPECT_EQ(names(b), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(b.hiddenList().empty());
}

TEST(LibraryHidden, HidingRescanningAndUnhidingAreUndoSteps) {
    write_home_file("lib/A.ptx");
    write_home_file("lib/B.ptx");
    LibraryStandIn host;
    Library& b = host.library;
    ASSERT_TRUE(scan(b, home_path("lib")));
    const std::string a = home_path("lib/A.ptx").toStdString();
    b.hideSession(0);
    EXPECT_EQ(names(b), std::vector<std::string>{"B"});
    // Hiding is the latest step on the undo stack; neither setting the root nor scanning has put
    // one above it. The undo changes list and view at once, without a new scan.
    host.undo.undo();
    EXPECT_TRUE(b.hiddenList().empty());
    EXPECT_EQ(names(b), (std::vector<std::string>{"A", "B"}));
    host.undo.redo();
    EXPECT_EQ(b.hiddenList(), std::vector<std::string>{a});
    EXPECT_EQ(names(b), std::vector<std::string>{"B"});

    // Rescan forgets the hidden list; one undo brings it back.
    b.rescanLibraryFresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.scanning(); }, 10000));
    EXPECT_EQ(b.libraryCount(), 2);
    // The undo comes after the new scan has ended. The list it restores is applied to the result
    // of that scan, so A disappears again although the files were read afresh.
    host.undo.undo();
    EXPECT_EQ(b.hiddenList(), std::vector<std::string>{a});
    EXPECT_EQ(names(b), std::vector<std::string>{"B"});

    // Emptying the list is a single step as well, so one undo restores the whole list.
    b.unhideAll();
    EXPECT_EQ(b.libraryCount(), 2);
    host.undo.undo();
    EXPECT_EQ(b.hiddenList(), std::vector<std::string>{a});
    EXPECT_EQ(b.libraryCount(), 1);
}

// ---- Across a restart -------------------------------------------------------

TEST(LibraryRestart, SettingsAndHiddenSessionsComeBackAndTheFirstScanFollows) {
    write_home_file("lib/A/A.ptx");
    write_home_file("lib/A/Session File Backups/A.bak.001.ptx");
    write_home_file("lib/B/B.ptx");
    {
        // The first run of the program. Its library must be gone before the second one is made,
        // since both use the same settings file.
        LibraryStandIn host;
        Library& b = host.library;
        ASSERT_TRUE(scan(b, home_path("lib")));
        b.setGroupByFolder(true);
        b.setLibrarySort(1);
        b.setShowBackups(true);
        // Accepted because backups are already switched on; before that, the setting would stay at
        // 0.
        b.setLibraryOnly(1);
        b.setShowHidden(true);
        b.setFilter(QStringLiteral("x"));
        b.setTypeFilter(QStringLiteral("ptx"));
        b.setLibraryOnly(0);
        b.setFilter(QString());
        // The type filter and the hidden switch are still set when this run ends, so finding them
        // at their defaults later shows that they are not saved. The three rows awaited are A, its
        // backup and B.
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.libraryCount() == 3; }, 1000));
        const std::vector<std::string> shown = names(b);
        // The view is sorted by time and the files' times are not set here, so the row of B can't
        // be written down as a number and is looked up by name.
        b.hideSession(int(std::find(shown.begin(), shown.end(), "B") - shown.begin()));
    }
    // Started before the library is constructed, so the time measured can't come out shorter than
    // the delay counted from its construction.
    QElapsedTimer clock;
    clock.start();
    LibraryStandIn host;
    Library& b = host.library;
    QSignalSpy scanningChanged(&b, &Library::scanningChanged);
    EXPECT_EQ(b.libraryRoot(), home_path("lib"));
    EXPECT_TRUE(b.groupByFolder());
    EXPECT_EQ(b.librarySort(), 1);
    EXPECT_TRUE(b.showBackups());
    EXPECT_EQ(b.libraryOnly(), 0);
    // Kept only for the run of the program.
    EXPECT_FALSE(b.showHidden());
    EXPECT_TRUE(b.filter().isEmpty());
    EXPECT_TRUE(b.typeFilter().isEmpty());
    EXPECT_EQ(b.hiddenList(), std::vector<std::string>{home_path("lib/B/B.ptx").toStdString()});

    EXPECT_FALSE(b.scanned());
    // Nobody calls scanLibrary() in this run: with a saved root, the library starts the scan
    // itself once the event loop runs.
    ASSERT_TRUE(scanningChanged.wait(2000));
    EXPECT_GE(clock.elapsed(), 140);  // 150 ms, less the 5 % a coarse timer may fire early
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.scanned(); }, 10000));
    // B is left out by the restored list. The live session precedes its backup because grouping,
    // also restored, puts backups after the live sessions of their folder.
    EXPECT_EQ(names(b), (std::vector<std::string>{"A", "A.bak.001"}));
    EXPECT_EQ(b.hiddenCount(), 1);
}

TEST(LibraryRestart, HiddenPathWithASemicolonComesBackWhole) {
    write_home_file("lib/a;b.ptx");
    {
        LibraryStandIn host;
        Library& b = host.library;
        ASSERT_TRUE(scan(b, home_path("lib")));
        // ";" separates the entries of the saved list. A path cut at its own semicolon would come
        // back as two entries, one ending in "/lib/a" and the other "b.ptx", and neither would
        // hide this session.
        b.hideSession(0);
        EXPECT_EQ(b.libraryCount(), 0);
    }
    LibraryStandIn host;
    Library& b = host.library;
    EXPECT_EQ(b.hiddenList(), std::vector<std::string>{home_path("lib/a;b.ptx").toStdString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.scanned(); }, 10000));
    // An empty view alone could mean that the file was not found. The hidden count of 1 shows that
    // it was found and then hidden.
    EXPECT_TRUE(names(b).empty());
    EXPECT_EQ(b.hiddenCount(), 1);
}

// Every hidden path comes back as it was hidden, whatever ";" it holds and wherever, and a
// folder named like a piece of another path is never hidden by it. The list an earlier build
// wrote reads as it did, and its part of the file stays as it was.
TEST(LibraryRestart, HiddenPathsComeBackExactly) {
    // The older form of the list: plain paths with ";" between them, here two entries.
    const QByteArray earlier = "library.hidden = /R/plain/E.ptx;C:/S/G.ptx";
    vantrel_test::write_file(LibraryStandIn::cfgPath(), earlier + "\n");
    // All of these get hidden except the last. /R/Band/F.ptx is the probe: if "/R/Band;
    // Live/Song/Song.ptx" or "/R/Band;/B.ptx" were split at the semicolon, the piece "/R/Band"
    // would act as a folder entry and hide it.
    const std::vector<std::string> all = {
        "/R/Band; Live/Song/Song.ptx", "/R/Band;/B.ptx", "/R/;;x;/C;.ptx", "/R/a;;;b/D.ptx", "/R/plain/E.ptx",
        "C:/S/G.ptx", "/R/Band/F.ptx",
    };
    // In the order of the list itself: the two entries loaded from the file, then the others as
    // the loop below hides them.
    const std::vector<std::string> hidden = {
        "/R/plain/E.ptx", "C:/S/G.ptx", "/R/Band; Live/Song/Song.ptx", "/R/Band;/B.ptx", "/R/;;x;/C;.ptx",
        "/R/a;;;b/D.ptx",
    };
    {
        LibraryStandIn host;
        Library& b = host.library;
        ASSERT_EQ(b.hiddenList(), (std::vector<std::string>{"/R/plain/E.ptx", "C:/S/G.ptx"}));
        b.setLibraryScanForTest(all, {});
        // Skips the first two, which the file already hides and which have no row. The row of each
        // other path is looked up anew, as every hide removes a row and moves those after it.
        for (auto h = hidden.begin() + 2; h != hidden.end(); ++h) {
            const std::vector<std::string> shown = paths(b);
            b.hideSession(int(std::find(shown.begin(), shown.end(), *h) - shown.begin()));
        }
        ASSERT_EQ(b.hiddenList(), hidden);
        EXPECT_EQ(paths(b), std::vector<std::string>{"/R/Band/F.ptx"});
        // The older text is still there unchanged, with a ";" after it where the list goes on.
        EXPECT_TRUE(vantrel_test::read_file(LibraryStandIn::cfgPath()).contains(earlier + ';'));
    }
    LibraryStandIn host;
    Library& b = host.library;
    EXPECT_EQ(b.hiddenList(), hidden);
    b.setLibraryScanForTest(all, {});
    EXPECT_EQ(paths(b), std::vector<std::string>{"/R/Band/F.ptx"});
}

// ---- Folder places and groups -----------------------------------------------

TEST(LibraryGroups, FolderPlaces) {
    struct Case {
        const char* folder;
        std::vector<std::string> ancestors;
        const char* header;
        const char* label;
    };
    // The paths are Windows' ones; elsewhere each is below "/", so the root is absolute there.
#ifdef Q_OS_WIN
    const std::string top;
#else
    const std::string top = "/";
#endif
    // Puts the platform's prefix before a path, so elsewhere than on Windows "D:/Music" becomes
    // "/D:/Music". An empty string stays empty, because in the cases it means "no header" and must
    // not turn into "/".
    const auto at = [&](const std::string& p) { return p.empty() ? p : top + p; };
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QString::fromStdString(at("D:/Music/")));
    // The ancestors are the folders strictly between the root and the folder, outermost first, and
    // the header is the last of them. The root itself, a folder directly below it and one outside
    // have none. "d:\\music\\Live" matches in spite of case and separators, and its ancestor is
    // spelled as the root is. "D:/Musical" begins with the text of the root but is not below it.
    for (const Case& c : {
             Case{"D:/Music/Clients/Acme/Mix 2", {"D:/Music/Clients", "D:/Music/Clients/Acme"},
                  "D:/Music/Clients/Acme", "Mix 2"},
             Case{"D:/Music/Demos", {}, "", "Demos"},
             Case{"D:/Music", {}, "", "Music"},
             Case{"d:\\music\\Live\\Set\\", {"D:/Music/Live"}, "D:/Music/Live", "Set"},
             Case{"E:/Other/Folder", {}, "", "Folder"},
             Case{"D:/Musical/x", {}, "", "x"},
         }) {
        SCOPED_TRACE(c.folder);
        const Library::FolderPlace p = b.folderPlace(at(c.folder));
        std::vector<std::string> ancestors;
        for (const std::string& a : c.ancestors) ancestors.push_back(at(a));
        EXPECT_EQ(p.ancestors, ancestors);
        EXPECT_EQ(p.header, at(c.header));
        EXPECT_EQ(p.label, c.label);
    }
    // The trail names the folders above the given header, without the root and without the header
    // itself. It is empty for a header directly below the root and for one outside it.
    EXPECT_EQ(b.headerTrail(QString::fromStdString(at("D:/Music/Clients/Acme/Live"))), QStringLiteral("Clients / Acme"));
    EXPECT_EQ(b.headerTrail(QString::fromStdString(at("D:/Music/Clients"))), QString());
    EXPECT_EQ(b.headerTrail(QString::fromStdString(at("E:/Clients/Acme/Live"))), QString());
}

TEST(LibraryGroups, HeaderLinesAndCounts) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.setGroupByFolder(true);
    b.setLibraryScanForTest({"/R/A/B/F1/a.ptx", "/R/A/B/F1/b.ptx", "/R/A/B/F2/c.ptx", "/R/C/F3/d.ptx",
                             "/R/A/e.ptx", "/R/Z/f.ptx"},
                            {});
    // Read once and passed on below, also after the header is closed. The answers then follow the
    // new state all the same, so they don't depend on the number being current.
    const int rev = b.folderRev();
    // The header lines belong to the first folder that needs them: F1 opens both A and A/B. F2
    // comes next under the same headers and gets none, and F3 gets just its own.
    EXPECT_EQ(b.headerLinesAt(QStringLiteral("/R/A/B/F1"), rev), strings({"/R/A", "/R/A/B"}));
    EXPECT_TRUE(b.headerLinesAt(QStringLiteral("/R/A/B/F2"), rev).isEmpty());
    EXPECT_EQ(b.headerLinesAt(QStringLiteral("/R/C/F3"), rev), strings({"/R/C"}));
    // R/A holds sessions itself: a folder row with no lines, before the header row R/A.
    EXPECT_TRUE(b.headerLinesAt(QStringLiteral("/R/A"), rev).isEmpty());
    EXPECT_EQ(paths(b).front(), "/R/A/e.ptx");
    // Two sessions in F1 and one in F2 make 3. The session e lies in R/A itself, which is a folder
    // row of its own, and is not counted under the header.
    EXPECT_EQ(b.sessionsUnderHeader(QStringLiteral("/R/A"), rev), 3);
    EXPECT_EQ(b.sessionsUnderHeader(QStringLiteral("/r/a"), rev), 3);
    EXPECT_EQ(b.sessionsUnderHeader(QString(), rev), 0);
    EXPECT_EQ(b.sessionsInFolder(QStringLiteral("/R/A/B/F1"), rev), 2);
    EXPECT_EQ(b.sessionsInFolder(QStringLiteral("/R/Nowhere"), rev), 0);
    EXPECT_EQ(b.folderHeader(QStringLiteral("/R/A/B/F2")), QStringLiteral("/R/A/B"));
    EXPECT_EQ(b.folderLabel(QStringLiteral("/R/A/B/F2")), QStringLiteral("F2"));

    // Closing R/A hides what lies below it, not its own header row.
    b.toggleHeader(QStringLiteral("/R/A"));
    EXPECT_TRUE(b.isHeaderCollapsed(QStringLiteral("/R/A")));
    EXPECT_TRUE(b.headerShown(QStringLiteral("/R/A"), rev));
    EXPECT_FALSE(b.headerShown(QStringLiteral("/R/A/B"), rev));
    EXPECT_FALSE(b.folderShown(QStringLiteral("/R/A/B/F1"), rev));
    EXPECT_TRUE(b.folderShown(QStringLiteral("/R/C/F3"), rev));
    EXPECT_TRUE(b.headerShown(QStringLiteral("/R/C"), rev));
}

TEST(LibraryGroups, OpenAndClosedState) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.setGroupByFolder(true);
    EXPECT_TRUE(b.allOpen());  // an empty view
    EXPECT_FALSE(b.anyOpen());
    b.setLibraryScanForTest({"/R/A/F1/a.ptx", "/R/A/F2/b.ptx"}, {});
    const QString f1 = QStringLiteral("/R/A/F1"), f2 = QStringLiteral("/R/A/F2");
    // Folders start closed and headers start open, so a new grouped view is neither all open nor
    // all closed.
    EXPECT_TRUE(b.isCollapsed(f1));
    EXPECT_TRUE(b.anyOpen());  // the header is open
    EXPECT_FALSE(b.allOpen());

    const int rev = b.folderRev();
    // Each toggle raises the folder revision by one, even when the second puts the folder back as
    // it was.
    b.toggleFolder(f1);
    EXPECT_FALSE(b.isCollapsed(f1));
    b.toggleFolder(f1);
    EXPECT_TRUE(b.isCollapsed(f1));
    EXPECT_EQ(b.folderRev(), rev + 2);

    b.setAllExpanded(true);
    EXPECT_TRUE(b.allOpen());
    // After "expand all", a toggle closes the one folder and leaves the others open.
    b.toggleFolder(f2);
    EXPECT_FALSE(b.isCollapsed(f1));
    EXPECT_TRUE(b.isCollapsed(f2));

    // Collapse all closes the headers of the view; a header that comes later starts open.
    b.setAllExpanded(false);
    EXPECT_FALSE(b.anyOpen());
    EXPECT_TRUE(b.isHeaderCollapsed(QStringLiteral("/R/A")));
    // The new scan keeps A closed and brings in N, whose header was not in the view when
    // everything was collapsed. That one open header is enough for anyOpen().
    b.setLibraryScanForTest({"/R/A/F1/a.ptx", "/R/A/F2/b.ptx", "/R/N/F3/c.ptx"}, {});
    EXPECT_FALSE(b.isHeaderCollapsed(QStringLiteral("/R/N")));
    EXPECT_TRUE(b.anyOpen());
    EXPECT_FALSE(b.allOpen());
}

TEST(LibraryGroups, TogglesPrintTheirTimingWithPtxPerf) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.setGroupByFolder(true);
    b.setLibraryScanForTest({"/R/H/F/a.ptx"}, {});
    // A switch for the whole process, not for this library. It has to be off again before the
    // second capture, and for the tests that run after this one.
    perfSetOnForTest(true);
    const QByteArray err = vantrel_test::capture_stderr([&] {
        b.toggleFolder(QStringLiteral("/R/H/F"));
        b.toggleHeader(QStringLiteral("/R/H"));
        QTest::qWait(900);  // the frame timing that follows a toggle reports within 800 ms
    });
    perfSetOnForTest(false);
    // Anchored at the start, so nothing may be printed before the two lines and they must come in
    // the order of the calls. The end is left open for the frame timing that follows. The numbers
    // vary from run to run and are matched by shape.
    const QRegularExpression re(QStringLiteral(
        "^PERF toggleFolder /R/H/F: \\d+ ms, \\d+ folderPlace calls, \\d+ worked out\n"
        "PERF toggleHeader /R/H: \\d+ ms, \\d+ folderPlace calls, \\d+ worked out\n"));
    EXPECT_TRUE(re.match(QString::fromUtf8(err)).hasMatch()) << err.toStdString();
    const QByteArray quiet = vantrel_test::capture_stderr([&] { b.toggleFolder(QStringLiteral("/R/H/F")); });
    EXPECT_EQ(quiet, "");
}

// ---- Geometry ---------------------------------------------------------------

TEST(LibraryGeometry, FlatRowsTakeOneOrTwoLines) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.setLibraryScanForTest({"/R/A/A.ptx", "/R/B/B.ptx", "/R/C/C.ptx", "/R/D/x.ptx"}, {});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.libraryRowTop(i), 24.0 * i);
    // The first three sessions bear the name of their folder and take one line of 24 each. The
    // last, x in folder D, takes two lines, 32: 3 * 24 + 32 = 104.
    EXPECT_EQ(b.libraryExactHeight(), 104.0);
    // A row outside the view gives 0.0, which is also the top of row 0, so the result can't be
    // used to test whether a row exists.
    EXPECT_EQ(b.libraryRowTop(-1), 0.0);
    EXPECT_EQ(b.libraryRowTop(4), 0.0);
    // Positions outside the content go to the nearest end, the first or the last row. In between,
    // 30 lies from 24 up to 48 and gives row 1.
    EXPECT_EQ(b.libraryRowAt(-5), 0);
    EXPECT_EQ(b.libraryRowAt(30), 1);
    EXPECT_EQ(b.libraryRowAt(1000), 3);

    QSignalSpy layout(&b, &Library::libraryLayoutChanged);
    b.setLibraryMetrics(24, 32, 26, 26);  // the starting heights: nothing changes
    EXPECT_EQ(layout.count(), 0);
    // The first two heights are those of rows with one and with two lines, so the total becomes 3
    // * 20 + 40 = 100.
    b.setLibraryMetrics(20, 40, 26, 26);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(b.libraryExactHeight(), 100.0);
}

TEST(LibraryGeometry, GroupedRowsFollowOpenFoldersAndHeaders) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.setGroupByFolder(true);
    b.setLibraryScanForTest({"/R/F/a.ptx", "/R/F/b.ptx", "/R/F/c.ptx", "/R/G/d.ptx", "/R/G/e.ptx"}, {});
    // Every folder closed: the folder rows only.
    std::vector<double> tops;
    // Sessions in a closed folder take no height but keep their rows in the model. The three of F
    // share the top 26, just below the row of F, and the two of G share 52, the end of the list.
    for (int i = 0; i < 5; ++i) tops.push_back(b.libraryRowTop(i));
    EXPECT_EQ(tops, (std::vector<double>{26, 26, 26, 52, 52}));
    EXPECT_EQ(b.libraryExactHeight(), 52.0);
    // Among rows with one top, the last of them.
    EXPECT_EQ(b.libraryRowAt(26), 2);
    EXPECT_EQ(b.libraryRowAt(60), 4);

    // F's sessions now take 24 each: 26, 50 and 74, ending at 98. The closed row of G adds 26,
    // which gives 124 for both its sessions and for the whole height.
    b.toggleFolder(QStringLiteral("/R/F"));
    tops.clear();
    for (int i = 0; i < 5; ++i) tops.push_back(b.libraryRowTop(i));
    EXPECT_EQ(tops, (std::vector<double>{26, 50, 74, 124, 124}));
    EXPECT_EQ(b.libraryExactHeight(), 124.0);
}

TEST(LibraryGeometry, ClosedHeaderKeepsOnlyItsOwnRow) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.setGroupByFolder(true);
    // Set before there are folders: the open state also holds for those that a later scan brings
    // in.
    b.setAllExpanded(true);
    b.setLibraryScanForTest({"/R/H/F/a.ptx", "/R/H/F/b.ptx", "/R/Z/c.ptx"}, {});
    // Z first (no header), then header H, folder F and its two sessions.
    EXPECT_EQ(b.libraryExactHeight(), 26 + 24 + 26 + 26 + 24 + 24.0);
    b.toggleHeader(QStringLiteral("/R/H"));
    // The row of Z with its session, 26 + 24, and the row of H, 26, make 76. Folder F and its
    // sessions add nothing, though F itself is still open.
    EXPECT_EQ(b.libraryExactHeight(), 26 + 24 + 26.0);
    // Rows inside the closed header keep their place in the model and report the position just
    // below it, here also the end of the list.
    EXPECT_EQ(b.libraryRowTop(1), 76.0);
    EXPECT_EQ(b.libraryRowTop(2), 76.0);
}

TEST(LibraryGeometry, NoRows) {
    LibraryStandIn host;
    Library& b = host.library;
    // With no rows there is no nearest one to fall back on, so the answer is -1. Callers must
    // check for it before using the row.
    EXPECT_EQ(b.libraryRowAt(0), -1);
    EXPECT_EQ(b.libraryExactHeight(), 0.0);
}

TEST(LibraryGeometry, EachRebuildRaisesTheLayoutRevisionThrice) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    const int rev = b.libraryLayoutRev();
    // Called directly, the rebuild is done on return, and the revision goes up even with no rows.
    // One rebuild is three steps, so the revision shows that something changed but not how many
    // rebuilds there were.
    b.rebuildLibraryView();
    EXPECT_EQ(b.libraryLayoutRev(), rev + 3);
}

// ---- The current row --------------------------------------------------------

TEST(LibraryCurrent, SetMoveAndReset) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.moveLibraryCurrent(1);  // no rows
    EXPECT_EQ(b.libraryCurrent(), -1);
    b.setLibraryScanForTest({"/R/a/A.ptx", "/R/a/B.ptx", "/R/a/C.ptx", "/R/a/D.ptx", "/R/a/E.ptx"}, {});
    // Too large a row becomes the last one, while a negative row means "no current row" and is
    // stored as -1.
    b.setLibraryCurrent(1000);
    EXPECT_EQ(b.libraryCurrent(), 4);
    b.setLibraryCurrent(-7);
    EXPECT_EQ(b.libraryCurrent(), -1);
    // From no current row, a step back goes to the first row, not the last. After that the steps
    // wrap round: from 0 back to 4, and from 4 on to 0.
    b.moveLibraryCurrent(-1);
    EXPECT_EQ(b.libraryCurrent(), 0);
    b.moveLibraryCurrent(-1);
    EXPECT_EQ(b.libraryCurrent(), 4);
    b.moveLibraryCurrent(1);
    EXPECT_EQ(b.libraryCurrent(), 0);

    QSignalSpy current(&b, &Library::libraryCurrentChanged);
    // "a" is in the folder of all five sessions, so the rows stay the same. The current row is
    // dropped even so, because the view was rebuilt.
    b.setFilter(QStringLiteral("a"));
    EXPECT_EQ(b.libraryCurrent(), -1);
    EXPECT_EQ(current.count(), 1);
}

// ---- The list model ---------------------------------------------------------

TEST(LibraryModel, RolesOfARow) {
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(QStringLiteral("/R"));
    b.setShowBackups(true);
    b.setLibraryScanForTest({"/R/H/Song/Session File Backups/Song.bak.001.ptx", "/R/x/Take.ptx",
                             "/R/y/take.PTF"},
                            {});
    LibraryModel* m = b.libraryModel();
    const QHash<int, QByteArray> roles = m->roleNames();
    // The roles run without a gap from 257, one above Qt::UserRole, to 272, which makes 16. The
    // tests use the bare numbers, so adding a role in the middle shows up here.
    EXPECT_EQ(roles.size(), 16);
    EXPECT_EQ(roles.value(257), "name");
    EXPECT_EQ(roles.value(264), "inQueue");
    EXPECT_EQ(roles.value(272), "folderLabel");

    // An ASSERT, because the whole table below describes this one row.
    ASSERT_EQ(paths(b).front(), "/R/H/Song/Session File Backups/Song.bak.001.ptx");
    // A backup has two places. Roles 259 and 260 give the folder the file really lies in, while
    // 266 and 267 give the session folder above "Session File Backups". Header and label, 270 to
    // 272, are worked out from the latter, so the backup is grouped with its session.
    const std::map<int, QVariant> expected = {
        {257, QStringLiteral("Song.bak.001")},
        {258, QStringLiteral("/R/H/Song/Session File Backups/Song.bak.001.ptx")},
        {259, QStringLiteral("Session File Backups")},
        {260, QStringLiteral("/R/H/Song/Session File Backups")},
        {261, false},
        {262, false},
        {263, true},
        {264, false},
        {265, 0},
        {266, QStringLiteral("/R/H/Song")},
        {267, QStringLiteral("Song")},
        {268, QStringLiteral("ptx")},
        {269, false},
        {270, QStringLiteral("/R/H")},
        {271, QStringLiteral("H")},
        {272, QStringLiteral("Song")},
    };
    for (const auto& [r, value] : expected) EXPECT_EQ(role(b, 0, r), value) << r;
    // One stem with two extensions.
    EXPECT_TRUE(role(b, 1, LibraryModel::AmbiguousRole).toBool());
    // The extension is given in lower case however the file spells it; this one ends in ".PTF".
    EXPECT_EQ(role(b, 2, LibraryModel::ExtRole).toString(), QStringLiteral("ptf"));

    // The numbers just below and just above the range of roles. Like a row past the end and an
    // invalid index, they give an invalid QVariant.
    EXPECT_FALSE(role(b, 0, 256).isValid());
    EXPECT_FALSE(role(b, 0, 273).isValid());
    EXPECT_FALSE(role(b, 3, 257).isValid());
    EXPECT_FALSE(m->data(QModelIndex(), 257).isValid());
    // Past either end at() returns a null pointer, so the result has to be checked before it is
    // used.
    EXPECT_EQ(m->at(3), nullptr);
    EXPECT_EQ(m->at(-1), nullptr);
}

TEST(LibraryModel, StaysConsistentThroughRescans) {
    write_home_file("lib/A/A.ptx");
    write_home_file("lib/A/B.ptx");
    LibraryStandIn host;
    Library& b = host.library;
    // The tester listens to the model's signals and ends the program at the first breach of the
    // rules for item models. It is attached before the scan so that it sees the first rows come
    // in.
    QAbstractItemModelTester tester(b.libraryModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(scan(b, home_path("lib")));
    EXPECT_EQ(b.libraryCount(), 2);
    // One file is added and another removed between the scans, so the second result has to take a
    // row away as well as bring one in.
    write_home_file("lib/C/C.ptx");
    QFile::remove(home_path("lib/A/B.ptx"));
    b.setGroupByFolder(true);
    b.scanLibrary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.scanning(); }, 10000));
    EXPECT_EQ(names(b), (std::vector<std::string>{"A", "C"}));
    // Nothing matches, which empties the model while the tester is still watching.
    b.setFilter(QStringLiteral("zzz"));
    EXPECT_EQ(b.libraryCount(), 0);
}

}  // namespace
