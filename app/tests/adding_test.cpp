// Sessions entering the queue from the library and a second launch, where each row's project
// goes as the facade puts it together (collisions, REAPER's folder as found at start, failed
// rows retried after a change of destination, shared audio and the media sizes of added
// sessions); the ticks, marks, current row and find: queue_marks_test; the destination texts,
// names, the write test and a row's own folders: queue_destinations_test.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>


#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "backend/backend.h"
#include "library/library_model.h"
#include "support/whole_app.h"
#include "shell/single_instance.h"
#include "support/fake_converter.h"
#include "support/read_only_folder.h"
#include "support/test_env.h"
#include "queue.h"

using vantrel_test::poll_until;
using vantrel_test::read_file;

using vantrel_test::write_home_file;
using vantrel_test::home_path;
using vantrel_test::kSessionHead;

namespace {

QString session(const QString& rel) { return write_home_file(rel); }

std::vector<std::string> queued_paths(vantrel_test::WholeApp& b) {
    std::vector<std::string> out;
    for (const vadodo::QueueRow& r : b.queueForTest().rows) out.push_back(r.path);
    return out;
}

// The stems in queue order, so comparing the whole vector checks the order and the number of rows
// along with the names.
std::vector<std::string> queued_stems(vantrel_test::WholeApp& b) {
    std::vector<std::string> out;
    for (const vadodo::QueueRow& r : b.queueForTest().rows) out.push_back(r.stem);
    return out;
}

// Rows of the given session paths, ticked, appended directly.
void put_rows(vantrel_test::WholeApp& b, const std::vector<std::string>& paths) {
    // The tests pass made-up paths such as /s/a.ptx with no file behind them; the rows are pushed
    // straight into the queue, after any that are there already.
    for (const std::string& p : paths) {
        vadodo::QueueRow row;
        row.path = p;
        row.stem = vadodo::path_stem(p);
        // Unticked rows are left out of collisions and of the copied paths, so the tests want
        // ticked rows to start from.
        row.checked = true;
        b.editQueueForTest().rows.push_back(row);
    }
}

std::vector<int> ints(const QVariantList& list) {
    std::vector<int> out;
    for (const QVariant& v : list) out.push_back(v.toInt());
    return out;
}

}  // namespace

// ---- Adding from the library ----

TEST(Adding, CopyCheckedPathsCopiesTheMarksElseTheTicks) {
    vantrel_test::WholeApp b;
    put_rows(b, {"/s/a.ptx", "/s/b.ptx", "/s/c.ptx"});
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Row 1 loses its tick, so a and c are copied, parted by a newline with none at the end.
    b.sessionQueue().setTicked({1}, false);
    b.copyCheckedPaths();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/s/a.ptx\n/s/c.ptx"));
    // Marked as 2 then 1, yet b comes before c in the text: queue order counts, not the order of
    // marking. Row 1 is unticked as well, which shows that marks are used in place of the ticks
    // and not together with them.
    b.setQueueMarked(2, true);
    b.setQueueMarked(1, true);
    b.copyCheckedPaths();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/s/b.ptx\n/s/c.ptx"));
    // Nothing marked and nothing ticked leaves the clipboard as it was.
    b.clearQueueMarks();
    // Clearing the marks alone would fall back to the ticks still on rows 0 and 2, so those have
    // to go too.
    b.setAllChecked(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    b.copyCheckedPaths();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST(Adding, LibraryClickAddsRemovesNudgesOrShowsCopies) {
    const QString a = session(QStringLiteral("lib/A.ptx"));
    const QString c = session(QStringLiteral("lib/C.ptx"));
    vantrel_test::WholeApp b;
    // The view is put in by hand, without a scan, so library row 0 is A and library row 1 is C
    // throughout.
    std::vector<vadodo::SessionEntry> view = {vadodo::classify(a.toStdString()),
                                              vadodo::classify(c.toStdString())};
    b.setLibraryViewForTest(view);
    // Both spies are connected before the first click, so the counts further down also prove that
    // the earlier adds and the removal sent neither signal.
    QSignalSpy nudged(&b, &Backend::rowNudged);
    QSignalSpy shown(&b, &Backend::copiesShown);

    b.toggleInQueue(0);  // not queued: added
    b.toggleInQueue(1);
    put_rows(b, {"/other/x.ptx"});
    ASSERT_EQ(queued_stems(b), (std::vector<std::string>{"A", "C", "x"}));

    // Queued once, nothing of its own: taken out, and the marks after it stay on their sessions.
    b.setQueueMarked(2, true);
    b.setQueueCurrent(2);
    // Takes A out of queue row 0. The session x moves from row 2 to row 1, and its mark and the
    // current row must move with it.
    b.toggleInQueue(0);
    EXPECT_EQ(queued_stems(b), (std::vector<std::string>{"C", "x"}));
    EXPECT_EQ(ints(b.queueMarkedRows()), std::vector<int>{1});
    EXPECT_EQ(b.queueCurrent(), 1);

    // A name of its own keeps the row in; the view is told to show it.
    b.sessionQueue().setRowName(0, "Mine");
    // The argument is a library row and the signal carries a queue row: C is library row 1 but
    // sits in queue row 0 by now, so 0 is what arrives.
    b.toggleInQueue(1);
    EXPECT_EQ(b.queueForTest().rows.size(), 2u);
    ASSERT_EQ(nudged.count(), 1);
    EXPECT_EQ(nudged.takeFirst().at(0).toInt(), 0);

    // Queued twice: both rows become the marks and the first is shown.
    put_rows(b, {c.toStdString()});
    // The queue is C, x, C at this point. The click neither adds nor removes a row: rows 0 and 2
    // become the marks, the earlier mark on row 1 is dropped, and copiesShown carries 0.
    b.toggleInQueue(1);
    EXPECT_EQ(b.queueForTest().rows.size(), 3u);
    EXPECT_EQ(ints(b.queueMarkedRows()), (std::vector<int>{0, 2}));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.takeFirst().at(0).toInt(), 0);
    EXPECT_EQ(b.selectAnchor(0), 0);
}

TEST(Adding, LibraryFolderAndQueueAllSkipHiddenSessions) {
    const QString a = session(QStringLiteral("g/Song/A.ptx"));
    // Lies in a subfolder of Song, so it shows whether adding a folder reaches below its top
    // level.
    const QString bak = session(QStringLiteral("g/Song/Session File Backups/A.bak.001.ptx"));
    const QString hid = session(QStringLiteral("g/Song/H.ptx"));
    const QString other = session(QStringLiteral("g/Other/O.ptx"));
    vantrel_test::WholeApp b;
    std::vector<vadodo::SessionEntry> view;
    for (const QString& p : {a, bak, hid, other}) view.push_back(vadodo::classify(p.toStdString()));
    // Index 2 is H. Only this entry of the view says it is hidden; nothing about the file itself
    // does.
    view[2].hidden = true;
    b.setLibraryViewForTest(view);
    // A and the backup one level down come in, H stays out as hidden and O lies in another folder.
    b.addFolderToQueue(home_path(QStringLiteral("g/Song")));
    EXPECT_EQ(queued_stems(b), (std::vector<std::string>{"A", "A.bak.001"}));
    // Made after the first add, so that its signal is not counted. A folder that matches nothing
    // in the view must not report a changed queue.
    QSignalSpy changed(&b, &Backend::queueChanged);
    b.addFolderToQueue(home_path(QStringLiteral("g/None")));
    EXPECT_EQ(changed.count(), 0);
    // The library's files are read away from the window; the rows come in one step.
    b.queueAllVisible();
    EXPECT_EQ(queued_stems(b).size(), 2u) << "nothing queued before the files were read";
    ASSERT_TRUE(vantrel_test::wait_until([&] { return queued_stems(b).size() == 3; }));
    // O is the one new row: A and its backup are in the queue already and are not added a second
    // time, and H is still hidden.
    EXPECT_EQ(queued_stems(b), (std::vector<std::string>{"A", "A.bak.001", "O"}));
}

// Starts a scan of the library root and waits until its result is in the view.
bool scan_library(vantrel_test::WholeApp& b, const QString& root) {
    b.setLibraryRoot(root);
    b.scanLibrary();
    // False means the scan was still going after 60 seconds; callers assert on the result, since
    // rows read from an unfinished view would mean nothing.
    return vantrel_test::wait_until([&] { return !b.scanning(); }, 60000);
}

QVariant library_role(vantrel_test::WholeApp& b, int row, int role) {
    LibraryModel* m = b.libraryModel();
    return m->data(m->index(row), role);
}

TEST(LibraryModel, QueueMarksFollowTheQueue) {
    const QString a = session(QStringLiteral("lib/A.ptx"));
    session(QStringLiteral("lib/B.ptx"));
    vantrel_test::WholeApp b;
    ASSERT_TRUE(scan_library(b, home_path(QStringLiteral("lib"))));
    LibraryModel* m = b.libraryModel();
    // The spies are made after the scan, so a reset or data change from filling the view is not
    // counted below.
    QSignalSpy reset(m, &QAbstractItemModel::modelReset);
    QSignalSpy data(m, &QAbstractItemModel::dataChanged);

    b.addToQueue(0);
    EXPECT_TRUE(library_role(b, 0, LibraryModel::InQueueRole).toBool());
    EXPECT_EQ(library_role(b, 0, LibraryModel::QueueCountRole).toInt(), 1);
    EXPECT_FALSE(library_role(b, 1, LibraryModel::InQueueRole).toBool());
    ASSERT_GE(data.count(), 1);
    const QList<QVariant> last = data.last();
    // One queued session is reported as a change of the whole span, rows 0 to 1, although row 1
    // keeps its values.
    EXPECT_EQ(last.at(0).toModelIndex().row(), 0);
    EXPECT_EQ(last.at(1).toModelIndex().row(), 1);
    // The roles are compared as plain numbers, so putting a new role ahead of these in
    // LibraryModel breaks this line even when the behaviour is unchanged.
    EXPECT_EQ(last.at(2).value<QList<int>>(), (QList<int>{264, 265}));
    EXPECT_EQ(reset.count(), 0);  // no rebuild of the view

    // A second row of the same session, its path in other letter case.
    vadodo::QueueRow row;
    // The upper-case path must count as the same session as A, which takes the count for library
    // row 0 from 1 to 2.
    row.path = a.toUpper().toStdString();
    b.editQueueForTest().rows.push_back(row);
    b.addToQueue(1);
    EXPECT_EQ(library_role(b, 0, LibraryModel::QueueCountRole).toInt(), 2);
    EXPECT_TRUE(library_role(b, 1, LibraryModel::InQueueRole).toBool());

    // Enter on the current row takes a session queued once out again.
    b.setLibraryCurrent(1);
    // B was added once and has no name of its own, so the toggle removes it. A session with two
    // rows would not be taken out this way.
    b.toggleLibraryCurrent();
    EXPECT_FALSE(library_role(b, 1, LibraryModel::InQueueRole).toBool());
}

// ---- Where each project goes ----

TEST(Destinations, CollisionsCountRowsWritingOneProject) {
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        std::vector<std::string> names;  // name overrides, "" for none
        std::vector<bool> ticked;
        // `count` is the rows beyond the first for one project, `rows` all the rows involved.
        // Three rows of one session write one project, which gives 2 and 3.
        int count, rows;
    } cases[] = {
        {"two of one session", {"/s/Song.ptx", "/s/Song.ptx"}, {"", ""}, {true, true}, 1, 2},
        {"three of one session", {"/s/Song.ptx", "/s/Song.ptx", "/s/Song.ptx"}, {"", "", ""}, {true, true, true}, 2, 3},
        {"one of two unticked", {"/s/Song.ptx", "/s/Song.ptx"}, {"", ""}, {true, false}, 0, 0},
        {"names differing in case", {"/s/a.ptx", "/s/b.ptx"}, {"Mix", "mix"}, {true, true}, 1, 2},
        {"names that sanitise alike", {"/s/a.ptx", "/s/b.ptx"}, {"Mix:1", "Mix-1"}, {true, true}, 1, 2},
        {"different folders", {"/s/Song.ptx", "/t/Song.ptx"}, {"", ""}, {true, true}, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh app for each case, so no rows, names or ticks carry over from the one before.
        vantrel_test::WholeApp b;
        put_rows(b, c.paths);
        for (std::size_t i = 0; i < c.paths.size(); ++i) {
            b.sessionQueue().setRowName(int(i), c.names[i]);
            // Set for both values, because put_rows ticks all its rows. With one of two rows
            // unticked, a single project is left to be written and both numbers drop to 0.
            b.sessionQueue().setTicked({int(i)}, c.ticked[i]);
        }
        EXPECT_EQ(b.collisionCount(), c.count) << c.what;
        EXPECT_EQ(b.collisionRowCount(), c.rows) << c.what;
        int colliding = 0;
        // Adds the bool as 0 or 1. The answers row by row must agree with the total, so that the
        // marked rows and the number shown cannot drift apart.
        for (int r = 0; r < int(c.paths.size()); ++r) colliding += b.rowCollides(r);
        EXPECT_EQ(colliding, c.rows) << c.what;
    }
}

TEST(Destinations, CollisionWalkWrapsAndMarkAllMarksEveryCollidingRow) {
    vantrel_test::WholeApp b;
    // A is in rows 0 and 2, B in rows 1 and 4, and C in row 3 alone, so the walk goes 0, 1, 2, 4
    // and passes over 3.
    put_rows(b, {"/s/A.ptx", "/s/B.ptx", "/s/A.ptx", "/s/C.ptx", "/s/B.ptx"});
    EXPECT_EQ(b.nextCollisionRow(-1), 0);
    EXPECT_EQ(b.nextCollisionRow(0), 1);
    EXPECT_EQ(b.nextCollisionRow(2), 4);
    // Row 4 is the last colliding row, so the walk begins again at 0. A start past the end of the
    // queue, 99 here, does the same.
    EXPECT_EQ(b.nextCollisionRow(4), 0);
    EXPECT_EQ(b.nextCollisionRow(99), 0);
    // C collides with nothing. Its mark is gone after markAllCollisions, which shows that the
    // marks are replaced and not added to.
    b.setQueueMarked(3, true);
    b.markAllCollisions();
    EXPECT_EQ(ints(b.queueMarkedRows()), (std::vector<int>{0, 1, 2, 4}));

    // A chosen-folder destination with no folder chosen yet: nothing collides.
    b.editQueueForTest().doc().settings.dest_mode = 2;
    // Without a folder no project path can be worked out, so the rows have an empty destination
    // and the same queue that collided above reports nothing.
    EXPECT_TRUE(b.destinationUnset());
    EXPECT_EQ(b.collisionCount(), 0);
    EXPECT_EQ(b.collisionRowCount(), 0);
    EXPECT_FALSE(b.rowCollides(0));
    EXPECT_EQ(b.rowDestination(1), QString());
    EXPECT_TRUE(b.destDisplay().startsWith(
        QStringLiteral("Pick a folder. Each project will get its own folder inside that folder, ")));
    // The rows collide again as soon as the folder is known: five ticked rows write three
    // projects, A, B and C, which leaves 2 beyond the first of each.
    b.editQueueForTest().settings.dest_path = "/out";
    EXPECT_FALSE(b.destinationUnset());
    EXPECT_EQ(b.collisionCount(), 2);
    EXPECT_EQ(b.nextCollisionRow(-1), 0);
}

TEST(Destinations, ReaperFolderSourceHasOneSentencePerCase) {
    const QString ini = QStringLiteral(".config/REAPER/reaper.ini");
    struct Case {
        const char* ini;  // nullptr: no reaper.ini
        const char* source;
        const char* head;
    } cases[] = {
        {nullptr, "REAPER's projects folder was not found on this machine, so each project lands beside its session.",
         "REAPER's projects folder was not found, so each project gets its own folder next to its session, "},
        {"[REAPER]\nlastproject=x\n", "REAPER's own default, as REAPER has no projects folder set.",
         "Each project gets its own folder inside "},
        {"[REAPER]\ndefsavepath=/music/projects\n", "From REAPER's own settings (reaper.ini).",
         "Each project gets its own folder inside /music/projects, "},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left in the home folder; the case without a reaper.ini
        // depends on it.
        QFile::remove(home_path(ini));
        if (c.ini) write_home_file(ini, c.ini);
        // Must come after reaper.ini is in place, because REAPER's folder is looked up when the
        // app starts.
        vantrel_test::WholeApp b;
        // Mode 1 puts projects beside their sessions, so there is no REAPER source to name and the
        // sentence is empty. Mode 0 then brings it back.
        b.editQueueForTest().doc().settings.dest_mode = 1;
        EXPECT_EQ(b.destSource(), QString());
        b.editQueueForTest().doc().settings.dest_mode = 0;
        EXPECT_EQ(b.destSource(), QString::fromUtf8(c.source));
        EXPECT_TRUE(b.destDisplay().startsWith(QString::fromUtf8(c.head))) << b.destDisplay().toStdString();
        // The head differs from case to case while the ending is shared, so the two are checked
        // apart and the folder text between them is left open.
        EXPECT_TRUE(b.destDisplay().endsWith(QStringLiteral("holding the project and its report; the media stays where it is.")));
    }
    // The reaper.ini of the last case is still in place here. The text for mode 1 must not mention
    // its folder, and the mode is passed in, so the queue's own setting is not touched.
    vantrel_test::WholeApp b;
    EXPECT_EQ(b.destDescribe(1), QStringLiteral("Each project gets its own folder next to its Pro Tools session, "
                                                "holding the project and its report; the media stays where it is."));
}

namespace {

// The note carries the folder's last name and not its full path. The escaped bytes are the UTF-8
// curly quotes around the name of the setting.
std::string write_protected(const char* name) {
    return std::string("The folder ") + name +
           " is write-protected. Click this row's destination to change the folder, or change "
           "\xE2\x80\x9CProjects go\xE2\x80\x9D below.";
}

}  // namespace

TEST(Destinations, WriteTestFailsRowsOfAReadOnlyFolder) {
    const QString locked = home_path(QStringLiteral("locked"));
    const QString open = home_path(QStringLiteral("open"));
    QDir().mkpath(locked);
    QDir().mkpath(open);
    vantrel_test::WholeApp b;
    put_rows(b, {"/s/A.ptx", "/s/B.ptx", "/s/C.ptx"});
    // A reference and not a copy, so the states and notes read below are those the queue holds at
    // that moment.
    const auto& rows = b.queueForTest().rows;
    {
        // The inner scope ends the edit before the folder is locked and the destinations are
        // tested.
        auto edit = b.editQueueForTest();
        edit.rows[0].dest_override = (locked + QStringLiteral("/not yet/made")).toStdString();  // judged by "locked"
        edit.rows[1].dest_override = open.toStdString();
        edit.rows[2].dest_override = locked.toStdString();
        edit.rows[2].checked = false;  // not tested
    }
    // Comes after both folders are made, and holds the lock until the end of the test. The assert
    // below stops here if the folder could not be made read-only, since the results after it would
    // mean nothing.
    const vantrel_test::ReadOnlyFolder read_only(locked);
    ASSERT_TRUE(read_only.locked()) << read_only.how().toStdString();
    b.checkDestinations();
    EXPECT_EQ(rows[0].state, 5);
    // The row asked for "not yet/made" inside the folder. The note names "locked", the nearest
    // folder that exists and the one the user has to deal with.
    EXPECT_EQ(rows[0].note, write_protected("locked"));
    EXPECT_EQ(rows[1].state, 0);
    // This row points at the same locked folder but is unticked, so it keeps its state.
    EXPECT_EQ(rows[2].state, 0);
    for (const QString& dir : {locked, open}) {
        // Hidden entries are listed too: the write test must leave nothing behind in a folder,
        // whether it could write there or not.
        EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
            << dir.toStdString();
    }

    // A change of destination retries the failed rows (each is checked again) and tests again.
    b.sessionQueue().setRowDestinations({0}, open.toStdString());
    b.destinationsChanged();
    // Back to checking and not straight to ready: the old failure says nothing about the new
    // folder, so its note goes and the session is looked at again.
    EXPECT_EQ(rows[0].state, int(vadodo::RowState::checking));
    EXPECT_EQ(rows[0].note, "");
    b.sessionQueue().setRowDestinations({1}, locked.toStdString());
    // Made before the call so that the signal cannot be missed. The states are read after it has
    // come, because the result arrives through the event loop and not before destinationsChanged
    // returns.
    QSignalSpy tested(&b, &Backend::destinationsTested);
    b.destinationsChanged();
    ASSERT_TRUE(tested.wait());
    EXPECT_EQ(rows[1].state, 5);
}

TEST(Destinations, SharedAudioCountsAndMediaSizes) {
    const QString a = session(QStringLiteral("proj/A.ptx"));
    const QString c = session(QStringLiteral("proj/C.ptx"));
    const QString d = session(QStringLiteral("proj/E.ptx"));
    // With the next two files this makes 2048 + 1024 + 0 = 3072 bytes. One file lies in a
    // subfolder and one is empty, so the sum shows that subfolders are counted and an empty file
    // does no harm.
    write_home_file(QStringLiteral("proj/Audio Files/tone.wav"), QByteArray(2048, 'a'));
    write_home_file(QStringLiteral("proj/Audio Files/takes/take.wav"), QByteArray(1024, 'b'));
    write_home_file(QStringLiteral("proj/Audio Files/empty.wav"), QByteArray());
    session(QStringLiteral("bare/Bare.ptx"));
    vantrel_test::WholeApp b;
    b.addPaths({a, c, d});
    EXPECT_EQ(b.mediaBytesFor(a.toStdString()), 3072);
    // A session with no audio folder beside it has 0 bytes of media, and bytesText turns 0 into an
    // empty string, so no "0 KB" is shown.
    EXPECT_EQ(b.mediaBytesFor(home_path(QStringLiteral("bare/Bare.ptx")).toStdString()), 0);
    EXPECT_EQ(b.bytesText(b.mediaBytesFor(home_path(QStringLiteral("bare/Bare.ptx")).toStdString())), QString());

    // Copy media off: nothing shared, nothing copied.
    const QString first = QStringLiteral("Stays working if the Pro Tools folder\nis moved or archived.");
    EXPECT_EQ(b.queueBytesText(), QString());
    EXPECT_EQ(b.copyMediaLine(), first);
    // A row that shares with no other answers 1, counting itself. With copying off, that holds for
    // all three although they lie in one folder.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(b.sharedCount(r), 1);

    // Copy media and one shared copy: the three rows share, the folder counts once.
    b.editQueueForTest().doc().settings.media_mode = 1;
    b.editQueueForTest().doc().settings.share_audio = true;
    for (int r = 0; r < 3; ++r) EXPECT_EQ(b.sharedCount(r), 3);
    // Rows outside the queue, past the end or negative, answer 1 as well, so a caller need not
    // check the range first.
    EXPECT_EQ(b.sharedCount(3), 1);
    EXPECT_EQ(b.sharedCount(-1), 1);
    // The 3072 bytes are counted once for the three rows: 3 KB.
    EXPECT_EQ(b.queueBytesText(), QStringLiteral("3 KB"));
    EXPECT_EQ(b.copyMediaLine(), first + QStringLiteral(" Adds 3 KB."));
    EXPECT_TRUE(b.destDisplay().endsWith(QStringLiteral(
        "holding the project and its report. The media 3 of them share is copied once, into one folder they all point at.")));

    // Each row its own copy.
    b.editQueueForTest().doc().settings.share_audio = false;
    for (int r = 0; r < 3; ++r) EXPECT_EQ(b.sharedCount(r), 1);
    // Now there are three copies of the same 3 KB, one for each row.
    EXPECT_EQ(b.queueBytesText(), QStringLiteral("9 KB"));
    EXPECT_TRUE(b.destDisplay().endsWith(QStringLiteral("holding the project, its report and a copy of its media.")));

    // An unticked row copies nothing.
    b.setChecked(1, false);
    // Two ticked rows are left, so 2 times 3 KB.
    EXPECT_EQ(b.queueBytesText(), QStringLiteral("6 KB"));
}

// ---- A second launch ----

// Sessions handed over while a run goes on cannot join the queue: the notice names them.
TEST(SecondLaunch, SessionsHandedOverDuringARunAreNamed) {
    vantrel_test::WholeApp b;
    vantrel_test::set_converter(b, vantrel_test::install_fake_converter(vantrel_test::fake_dir()));
    // The "stall" session keeps the run going, so the queue is still locked when the second
    // session is handed over.
    b.addPaths({vantrel_test::make_fake_session(vantrel_test::sessions_dir(), QStringLiteral("S"), QStringLiteral("stall"))});
    ASSERT_EQ(b.queueForTest().rows.size(), 1u);
    b.convert();
    // Waits for both: a session handed over before the queue is locked could still be let in, and
    // nothing would be refused.
    ASSERT_TRUE(vantrel_test::wait_until([&] { return b.converting() && b.queueLocked(); }));
    QSignalSpy refused(&b, &Backend::sessionsRefused);
    const QString later = session(QStringLiteral("Later.ptx"));
    b.addHandedOver({later});
    // Read right after the call, without waiting: the refusal is sent before addHandedOver
    // returns.
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused[0][0].toStringList(), QStringList{later});
    EXPECT_EQ(refused[0][1].toString(), QStringLiteral("converting"));
    EXPECT_EQ(b.queueForTest().rows.size(), 1u);
    // The stalled run would not end by itself in good time, so it is stopped before the app goes.
    b.cancel();
}

TEST(SecondLaunch, HandsItsSessionToTheFirstWhichQueuesAndSavesIt) {
    const QString folder = home_path(QStringLiteral("Demo Song"));
    // The demo session is made by a separate program, and nothing below can work without it, hence
    // the assert.
    ASSERT_EQ(QProcess::execute(vantrel_test::make_demo_session_path(), {folder}), 0);
    const QString demo = folder + QStringLiteral("/Demo.ptx");
    QString data;
    bool saves_queue = false;
    {
        // The same session handed to a Backend in this process is queued; whether this build
        // already writes queue.tsv decides what the two processes can show.
        vantrel_test::WholeApp probe;
        probe.addPaths({demo});
        ASSERT_EQ(queued_paths(probe), std::vector<std::string>{demo.toStdString()});
        data = QString::fromStdString(probe.dataDir());
        probe.saveQueue();
        saves_queue = QFileInfo::exists(data + QStringLiteral("/queue.tsv"));
        probe.editQueueForTest().rows.clear();
    }
    // The probe may have written this file. With it gone, a queue.tsv found at the end must come
    // from the first process.
    QFile::remove(data + QStringLiteral("/queue.tsv"));

    const QString log = home_path(QStringLiteral("addpaths.log"));
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the system environment, since an environment holding this variable alone
    // would leave the program without HOME and the like. The log is how this process sees which
    // paths the first one was given.
    env.insert(QStringLiteral("VANTREL_TEST_ADDPATHS_LOG"), log);
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    vantrel_test::quiet_program_config();
    first.start(vantrel_test::vantrel_path(), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString socket = single_instance::socket_name();
    // The socket file shows that the first launch is ready to be spoken to. Started too early, the
    // second would find nobody to hand its session to.
    EXPECT_TRUE(poll_until([&] { return QFileInfo::exists(socket); }, 30000));

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(vantrel_test::vantrel_path(), {demo});
    // The second launch has to end by itself with exit code 0: it passes the path on and does not
    // stay open with a window of its own.
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);

    // The whole log is compared, so an extra path or a missing newline fails. It is polled because
    // the second process may be gone before the first has written it.
    EXPECT_TRUE(poll_until([&] { return read_file(log) == (demo + QLatin1Char('\n')).toUtf8(); }, 10000));
    if (saves_queue) {
        // The path has to open the file and be followed by a tab, so a longer path that merely
        // begins the same does not pass.
        EXPECT_TRUE(poll_until([&] { return read_file(data + QStringLiteral("/queue.tsv")).startsWith((demo + QLatin1Char('\t')).toUtf8()); },
                               10000));
    }
    // The first launch would run on with its window, so it is killed, and then waited for so that
    // it is gone before its QProcess is.
    first.kill();
    first.waitForFinished(10000);
}
