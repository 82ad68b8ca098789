// The library's sort setting: a new value is saved and announced at once and the view follows
// a moment later; writing the value already held changes, saves and announces nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "library/library.h"
#include "support/library_stand_in.h"
#include "support/test_env.h"

namespace {

using vantrel_test::LibraryStandIn;

// Makes the parent folders first, because QFile::open creates a file but not the folders above it.
// The check is an EXPECT, since gtest's ASSERT macros return without a value and this function has
// one to return.
QString make_session(const QString& rel) {
    const QString path = vantrel_test::home() + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    return path;
}

// A file that can't be opened reads as empty, so a missing settings file fails the text check
// below instead of stopping the test.
QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(LibrarySort, WritingTheHeldValueChangesNothing) {
    make_session(QStringLiteral("lib/A/A.ptx"));
    make_session(QStringLiteral("lib/B/B.ptx"));
    LibraryStandIn host;
    Library& b = host.library;
    b.setLibraryRoot(vantrel_test::home() + QStringLiteral("/lib"));
    b.scanLibrary();
    // The scan must be over before the first case, or its own rebuild of the view would be counted
    // by that case's spies.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.scanned() && !b.scanning(); }, 60000));
    const QString cfg = LibraryStandIn::cfgPath();

    struct Case {
        const char* what;
        int value;
        bool changes;
    };
    // The cases share one library and run in order: each "again" row relies on the value the row
    // before it left behind. Reordering them changes what counts as a change.
    const std::vector<Case> cases = {
        {"the default again", 0, false},
        {"by newest", 1, true},
        {"by newest again", 1, false},
        {"a value of no order", 7, true},
        {"that value again", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the file gone, its existence after the call shows that this very call saved.
        QFile::remove(cfg);
        QSignalSpy changed(&b, &Library::libraryChanged);
        QSignalSpy folders(&b, &Library::foldersChanged);
        b.setLibrarySort(c.value);
        EXPECT_EQ(b.librarySort(), c.value);
        EXPECT_EQ(changed.count(), c.changes ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(cfg), c.changes);
        if (c.changes) {
            EXPECT_TRUE(read_all(cfg).contains(QByteArray("library.sort")));
            // The rebuild comes from the event loop.
            EXPECT_EQ(folders.count(), 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return folders.count() == 1; }, 2000));
        } else {
            // Absence can't be waited for, so this lets a fixed time pass in which a delayed
            // rebuild would have shown itself.
            QTest::qWait(80);
            EXPECT_EQ(folders.count(), 0);
            EXPECT_EQ(changed.count(), 0);
        }
    }
}

}  // namespace
