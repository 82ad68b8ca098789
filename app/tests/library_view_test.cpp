// The library view made on a worker (beside the scan, or after a change of the settings)
// equals the view the window thread makes from the same scan and settings, and a view made
// for settings or a request that no longer hold never reaches the model.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <utime.h>

#include <string>
#include <vector>

#include "library/library.h"
#include "support/library_stand_in.h"
#include "support/test_env.h"

using vantrel_test::home_path;
using vantrel_test::kSessionHead;

namespace {

using vantrel_test::LibraryStandIn;

void write_session(const char* rel, long long mtime) {
    const QString path = home_path(QString::fromUtf8(rel));
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(kSessionHead);
    f.close();
    const struct utimbuf times{static_cast<time_t>(mtime), static_cast<time_t>(mtime)};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// Headers two deep, a folder's namesake and its backup, number-aware names, a session at the
// root and times that order folders differently from their names.
void write_library() {
    write_session("lib/Clients/Acme/Mix 2/Mix 2.ptx", 5000);
    write_session("lib/Clients/Acme/Mix 2/Alt.ptx", 1000);
    write_session("lib/Clients/Acme/Mix 2/Session File Backups/Mix 2.bak.001.ptx", 6000);
    write_session("lib/Clients/Beta/Song/Song.ptx", 2000);
    write_session("lib/Clients/Beta/Song/Song 10.ptx", 2500);
    write_session("lib/Clients/Beta/Song/Song 2.ptx", 3000);
    write_session("lib/Demos/Demo.ptx", 4000);
    write_session("lib/Live/Set/Set.ptx", 7000);
    write_session("lib/Live/Set/Encore.ptx", 1500);
    write_session("lib/Loose.ptx", 3500);
    write_session("lib/Other/Song.ptx", 8000);
}

struct ViewCase {
    const char* what;
    bool grouped;
    int sort;
    bool backups;
    const char* hide;  // below lib/, "" for none
    bool showHidden;
    int only;
    const char* type;
    const char* filter;
};

const std::vector<ViewCase>& view_cases() {
    static const std::vector<ViewCase> cases = {
        {"flat by name", false, 0, false, "", false, 0, "", ""},
        {"flat newest first", false, 1, false, "", false, 0, "", ""},
        {"grouped by name", true, 0, false, "", false, 0, "", ""},
        {"grouped newest first, backups shown", true, 1, true, "", false, 0, "", ""},
        {"grouped, a hidden header folder", true, 0, false, "Clients/Beta", false, 0, "", ""},
        {"flat, hidden shown", false, 0, false, "Live/Set/Encore.ptx", true, 0, "", ""},
        {"grouped, only backups and hidden", true, 1, true, "Demos", true, 1, "", ""},
        {"grouped, text filter", true, 0, false, "", false, 0, "", "song"},
        {"flat newest, filter by folder name", false, 1, true, "", false, 0, "", "mix"},
        {"a type word that no session has", true, 0, false, "", false, 0, "pts", ""},
        {"two type words", false, 0, false, "", false, 0, "ptx;pts", "s"},
    };
    return cases;
}

void apply(Library& b, const ViewCase& c) {
    b.setGroupByFolder(c.grouped);
    b.setLibrarySort(c.sort);
    b.setShowBackups(c.backups);
    if (*c.hide) b.setHiddenList({home_path(QString::fromUtf8(c.hide)).toStdString()});
    b.setShowHidden(c.showHidden);
    b.setLibraryOnly(c.only);
    b.setTypeFilter(QString::fromUtf8(c.type));
    b.setFilter(QString::fromUtf8(c.filter));
}

// Everything the interface reads of the view: each row's roles, the folder and header
// tables, the counts and the row geometry.
QString dump(Library& b) {
    QStringList out;
    out << QStringLiteral("count %1 hidden %2 backups %3 height %4")
               .arg(b.libraryCount())
               .arg(b.hiddenCount())
               .arg(b.backupCount())
               .arg(b.libraryExactHeight());
    LibraryModel* m = b.libraryModel();
    QStringList groups;
    QSet<QString> headers;
    for (int row = 0; row < b.libraryCount(); ++row) {
        QStringList roles;
        for (int r = LibraryModel::NameRole; r <= LibraryModel::FolderLabelRole; ++r)
            roles << m->data(m->index(row), r).toString();
        out << roles.join(QLatin1Char('|')) + QStringLiteral(" top %1").arg(b.libraryRowTop(row));
        const QString group = m->data(m->index(row), LibraryModel::GroupPathRole).toString();
        if (!groups.contains(group)) groups << group;
    }
    for (const QString& g : groups) {
        const QStringList lines = b.headerLinesAt(g, 0);
        for (const QString& h : lines) headers.insert(h);
        out << QStringLiteral("folder %1: %2 sessions, header %3, label %4, lines %5")
                   .arg(g)
                   .arg(b.sessionsInFolder(g, 0))
                   .arg(b.folderHeader(g), b.folderLabel(g), lines.join(QLatin1Char(';')));
    }
    QStringList sorted(headers.begin(), headers.end());
    sorted.sort();
    for (const QString& h : sorted) out << QStringLiteral("header %1: %2").arg(h).arg(b.sessionsUnderHeader(h, 0));
    return out.join(QLatin1Char('\n'));
}

bool scan(Library& b) {
    b.setLibraryRoot(home_path(QStringLiteral("lib")));
    b.scanLibrary();
    return QTest::qWaitFor([&] { return !b.scanning(); }, 60000);
}

// ---- The same view on either thread -----------------------------------------

TEST(LibraryViewOnWorker, EqualsTheViewMadeOnTheWindowThread) {
    write_library();
    for (const ViewCase& c : view_cases()) {
        SCOPED_TRACE(c.what);
        // On the window thread: every change made at once, and once more at the end.
        LibraryStandIn hereHost;
        Library& here = hereHost.library;
        ASSERT_TRUE(scan(here));
        apply(here, c);
        here.rebuildLibraryView();
        const QString expected = dump(here);
        ASSERT_GT(here.libraryCount() + QString::fromUtf8(c.type).size(), 0);

        // Beside the walk: the settings are in place when the scan starts.
        {
            LibraryStandIn host;
            Library& b = host.library;
            b.setLibraryViewOnWorkerFromForTest(0);
            b.setLibraryRoot(home_path(QStringLiteral("lib")));
            apply(b, c);
            ASSERT_TRUE(scan(b));
            (void)QTest::qWaitFor([&] { return !b.libraryViewPendingForTest() && dump(b) == expected; }, 10000);
            EXPECT_EQ(dump(b), expected);
        }
        // After the walk: every change of the settings made on a worker.
        {
            LibraryStandIn host;
            Library& b = host.library;
            b.setLibraryViewOnWorkerFromForTest(0);
            ASSERT_TRUE(scan(b));
            apply(b, c);
            (void)QTest::qWaitFor([&] { return !b.libraryViewPendingForTest() && dump(b) == expected; }, 10000);
            EXPECT_EQ(dump(b), expected);
        }
    }
}

// A large library leaves the view as it is until the worker's view is in.
TEST(LibraryViewOnWorker, ALargeLibraryKeepsItsViewUntilTheNewOneIsMade) {
    write_library();
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryViewOnWorkerFromForTest(5);
    ASSERT_TRUE(scan(b));
    const int all = b.libraryCount();
    QSignalSpy folders(&b, &Library::foldersChanged);
    b.setFilter(QStringLiteral("demo"));
    EXPECT_EQ(b.libraryCount(), all);
    EXPECT_TRUE(b.libraryViewPendingForTest());
    ASSERT_TRUE(folders.wait(10000));
    EXPECT_EQ(b.libraryCount(), 1);
    EXPECT_FALSE(b.libraryViewPendingForTest());
}

// ---- Views that no longer hold ----------------------------------------------

// The settings changed while the walk ran: the view made with the old ones never shows.
TEST(LibraryViewOnWorker, AScanViewMadeWithOlderSettingsIsDropped) {
    write_library();
    for (std::size_t onWorkerFrom : {std::size_t(0), std::size_t(100000)}) {
        SCOPED_TRACE(onWorkerFrom);
        LibraryStandIn host;
        Library& b = host.library;
        b.setLibraryViewOnWorkerFromForTest(onWorkerFrom);
        b.setLibraryRoot(home_path(QStringLiteral("lib")));
        b.scanLibrary();
        b.setFilter(QStringLiteral("song"));
        std::vector<std::string> shown;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            if (b.scanning() || b.libraryViewPendingForTest()) return false;
            shown.clear();
            for (const vadodo::SessionEntry& e : b.libraryView()) shown.push_back(e.stem);
            return !shown.empty();
        }, 60000));
        EXPECT_EQ(shown, (std::vector<std::string>{"Song", "Song", "Song 2", "Song 10"}));
    }
}

// Two changes in a row: the first one's view, made on its worker, is dropped when it comes.
TEST(LibraryViewOnWorker, AnOlderRequestsViewIsDropped) {
    write_library();
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryViewOnWorkerFromForTest(0);
    ASSERT_TRUE(scan(b));
    QSignalSpy folders(&b, &Library::foldersChanged);
    b.setFilter(QStringLiteral("song"));
    b.setFilter(QStringLiteral("demo"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.libraryViewPendingForTest(); }, 10000));
    ASSERT_EQ(b.libraryCount(), 1);
    EXPECT_EQ(b.libraryView().front().stem, "Demo");
    EXPECT_EQ(folders.count(), 1);
}

// A view made at once after a request went to a worker is newer: the worker's never shows.
TEST(LibraryViewOnWorker, AViewMadeSinceTheRequestWins) {
    write_library();
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryViewOnWorkerFromForTest(0);
    ASSERT_TRUE(scan(b));
    b.setFilter(QStringLiteral("song"));
    b.setLibraryViewOnWorkerFromForTest(100000);
    b.setFilter(QStringLiteral("demo"));
    ASSERT_EQ(b.libraryCount(), 1);
    QSignalSpy folders(&b, &Library::foldersChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.libraryViewPendingForTest(); }, 10000));
    EXPECT_EQ(b.libraryCount(), 1);
    EXPECT_EQ(b.libraryView().front().stem, "Demo");
    EXPECT_EQ(folders.count(), 0);
}

}  // namespace
