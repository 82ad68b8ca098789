// The queue's edits built over a queue alone: removing (marked rows under a filter, by
// keyboard, the duplicates), moving with the marks following, plain copies and the refusals of
// a plan of copies, sorting and renaming, each one undo step; a step's rows put back, gestures,
// and the session settings window's cancel with and without a run since it opened. The edits wired to the checks
// and the undo history of the application: editing_test.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>
#include <string>
#include <vector>

#include "editing/queue_editing.h"
#include "support/queue_edit.h"
#include "support/queue_stand_in.h"

namespace {

using Names = std::vector<std::string>;

// The queue's editing over a queue alone, with a run lock and an undo history of its own and
// no checks or library behind it.
struct Edits {
    vantrel_test::StandAloneQueue s;
    SessionQueue& q = *s.queue;
    RunLock lock;
    UndoHistory undo{lock};
    int latestRun = 0;  // the runs' latest number, as the session settings window reads it
    QueueEditing e{&q, &lock, &undo, hooks()};

    // A step comes back as the composition brings back the queue's part of it.
    Edits() {
        undo.setRestore([this](const UndoSnapshot& step, UndoHistory::Step) { e.restoreSnapshot(step.rows, step.marks); });
    }
    QueueEditing::Hooks hooks() {
        QueueEditing::Hooks h;
        h.latestRunId = [this] { return latestRun; };
        return h;
    }

    // One ticked row per stem, for the session "/s/<stem>.ptx" (a stem holding "/" is taken
    // as the whole path).
    void put_rows(const std::vector<std::string>& stems) {
        for (const std::string& st : stems)
            vantrel_test::QueueEdit(q).rows.push_back(vantrel_test::ticked_row(st.find('/') == std::string::npos ? "/s/" + st + ".ptx" : st));
    }
    // The stems, or the renames where set, of the rows in order.
    Names names() const {
        Names out;
        for (const vadodo::QueueRow& r : q.queue().rows) out.push_back(r.name_override.empty() ? r.stem : r.name_override);
        return out;
    }
};

std::size_t undo_steps(const Edits& b) { return b.undo.state().undoStack.size(); }

std::vector<int> marks(const Edits& b) { return std::vector<int>(b.e.marks().begin(), b.e.marks().end()); }

TEST(Editing, MoveRowCarriesTheMarksAndTheCurrentRow) {
    Edits b;
    b.put_rows({"A", "B", "C", "D", "E", "F", "G"});
    b.e.setMarked(2, true);
    b.e.setMarked(4, true);
    b.e.setMarked(0, true);
    b.e.setCurrent(4);
    const std::size_t before = undo_steps(b);

    b.e.moveRow(2, 5);
    EXPECT_EQ(b.names(), (Names{"A", "B", "D", "E", "F", "C", "G"}));
    EXPECT_EQ(marks(b), (std::vector<int>{5, 3, 0}));
    EXPECT_EQ(b.e.currentRow(), 3);
    EXPECT_EQ(undo_steps(b), before + 1);

    b.e.moveRow(5, 1);  // upwards: the rows in between go down by one
    EXPECT_EQ(b.names(), (Names{"A", "C", "B", "D", "E", "F", "G"}));
    EXPECT_EQ(marks(b), (std::vector<int>{1, 4, 0}));

    const std::size_t steps = undo_steps(b);
    for (auto [from, to] : {std::pair{-1, 2}, {2, 2}, {0, 7}, {9, 1}}) b.e.moveRow(from, to);
    EXPECT_EQ(undo_steps(b), steps) << "a move that cannot happen takes no step";
}

TEST(Editing, PlainCopyKeepsTheRenameAndWaits) {
    Edits b;
    b.put_rows({"A", "B"});
    b.e.setRowName(0, QStringLiteral("Take"));
    b.q.setTicked({0}, false);
    vantrel_test::QueueEdit(b.q).rows[0].note = "old note";
    b.e.duplicateRow(0);
    const auto& rows = b.q.doc().rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].name_override, "Take");
    EXPECT_TRUE(rows[1].checked);
    EXPECT_EQ(rows[1].note, "");
    EXPECT_EQ(rows[2].stem, "B");

    const std::size_t steps = undo_steps(b);
    b.e.duplicateRowN(0, 0, QString(), QString());
    b.e.duplicateRowN(7, 2, QString(), QString());
    EXPECT_EQ(undo_steps(b), steps);
}

TEST(Editing, PlanRefusalsTakeNoStep) {
    Edits b;
    b.put_rows({"A", "B"});
    EXPECT_TRUE(b.e.duplicatePlan({}, {}, {}).isEmpty());
    EXPECT_TRUE(b.e.duplicatePlan({0}, {}, {QString()}).isEmpty());
    EXPECT_TRUE(b.e.duplicatePlan({5, 9}, {QString(), QString()}, {QString(), QString()}).isEmpty());
    EXPECT_EQ(undo_steps(b), 0u) << "a plan that made nothing takes its step back";
    EXPECT_EQ(b.q.doc().rows.size(), 2u);
}

TEST(Editing, SortOrdersNaturallyAndKeepsEqualRowsInPlace) {
    struct Case {
        int key;
        bool descending;
        Names want;
    };
    const std::vector<Case> cases = {
        {0, false, {"song 1", "Song 2", "song 2", "Song 10", "b/x"}},
        {0, true, {"b/x", "Song 10", "Song 2", "song 2", "song 1"}},
        {2, false, {"Song 2", "Song 10", "b/x", "song 1", "song 2"}},
        {9, false, {"song 1", "Song 2", "song 2", "Song 10", "b/x"}},
        {4, false, {"Song 2", "Song 10", "song 1", "song 2", "b/x"}},  // no time: all 0, order kept
    };
    for (const Case& c : cases) {
        Edits b;
        b.put_rows({"/a/Song 2.ptx", "/a/Song 10.ptx", "/c/song 1.ptx", "/c/song 2.ptx", "/a/b/x.ptx"});
        if (c.key == 0 || c.key == 9) b.q.setRowName(4, "zzz");
        b.e.sortQueue(c.key, c.descending);
        Names got;
        for (const vadodo::QueueRow& r : b.q.doc().rows) got.push_back(r.stem == "x" ? "b/x" : r.stem);
        EXPECT_EQ(got, c.want) << "key " << c.key << (c.descending ? " descending" : "");
        const Names once = got;
        b.e.sortQueue(c.key, c.descending);
        got.clear();
        for (const vadodo::QueueRow& r : b.q.doc().rows) got.push_back(r.stem == "x" ? "b/x" : r.stem);
        EXPECT_EQ(got, once) << "sorting twice changes nothing";
    }
}

TEST(Editing, RenameIsTrimmedCutAndClearedByTheStem) {
    const QString long_name(150, QLatin1Char('n'));
    // 99 letters and an emoji: the cut at 100 units would split the pair.
    const QString pair_at_cut = QString(99, QLatin1Char('p')) + QString::fromUtf8("\xF0\x9F\x8E\xB5") + "x";
    struct Case {
        QString typed;
        std::string want;
    } cases[] = {
        {QStringLiteral("  Final  "), "Final"},
        {QStringLiteral("Song"), ""},
        {QStringLiteral("song"), "song"},  // the case counts
        {QStringLiteral("   "), ""},
        {long_name, std::string(100, 'n')},
        {pair_at_cut, std::string(99, 'p')},
    };
    for (const Case& c : cases) {
        Edits b;
        b.put_rows({"Song"});
        b.q.setRowName(0, "Earlier");
        QSignalSpy updated(&b.e, &QueueEditing::rowUpdated);
        b.e.setRowName(0, c.typed);
        EXPECT_EQ(b.q.doc().rows[0].name_override, c.want) << c.typed.toStdString();
        EXPECT_EQ(updated.count(), 1);
        EXPECT_EQ(undo_steps(b), 1u);
    }
    Edits b;
    b.e.setRowName(0, QStringLiteral("x"));
    EXPECT_EQ(undo_steps(b), 0u) << "no row, no step";
}

TEST(Editing, RemovingMarkedRowsUnderAFilterTakesOnlyTheShownOnes) {
    Edits b;
    b.put_rows({"Drums", "Bass", "Drum loop", "Keys"});
    for (int r : {0, 1, 2}) b.e.setMarked(r, true);
    b.e.setFilterText(QStringLiteral(" drum "));
    b.e.setCurrent(2);
    b.e.removeRowOrMarked(2);
    EXPECT_EQ(b.names(), (Names{"Bass", "Keys"}));
    EXPECT_TRUE(b.e.marks().isEmpty());
    EXPECT_EQ(b.e.currentRow(), -1);
}

TEST(Editing, KeyboardRemovalMarksTheRowThatTookThePlace) {
    Edits b;
    b.put_rows({"A", "B", "C"});
    b.e.removeRowKeyboard(2);
    EXPECT_EQ(b.names(), (Names{"A", "B"}));
    EXPECT_EQ(marks(b), (std::vector<int>{1}));
    EXPECT_EQ(b.e.currentRow(), 1);
    b.e.removeRowKeyboard(0);
    EXPECT_EQ(b.names(), (Names{"B"}));
    EXPECT_EQ(marks(b), (std::vector<int>{0}));
}

TEST(Editing, RemoveDuplicatesKeepsTheFirstWithTheBulkFlagUpForOneTurn) {
    Edits b;
    b.put_rows({"/s/A.ptx", "/s/a.ptx", "/s/B.ptx", "/s/A.ptx", "/s/A.ptx"});
    b.q.setTicked({4}, false);  // unticked rows stay
    QSignalSpy bulk(&b.q, &SessionQueue::bulkQueueChangeChanged);
    b.e.removeDuplicates();
    EXPECT_EQ(b.q.doc().rows.size(), 3u);
    EXPECT_EQ(b.q.doc().rows[0].path, "/s/A.ptx");
    EXPECT_EQ(b.q.doc().rows[1].path, "/s/B.ptx");
    EXPECT_FALSE(b.q.doc().rows[2].checked);
    EXPECT_TRUE(b.q.bulkChange());
    QCoreApplication::processEvents();
    EXPECT_FALSE(b.q.bulkChange());
    EXPECT_EQ(bulk.count(), 2);

    const std::size_t steps = undo_steps(b);
    b.e.removeDuplicates();
    EXPECT_EQ(undo_steps(b), steps) << "nothing to drop, no step";
}

// The queue brought to a snapshot of another shape: the model hears insertions, removals,
// moves or one reset, and the rows end equal to the snapshot.
TEST(Editing, RestoreAfterRowsChangedKeepsTheModelWhole) {
    struct Case {
        Names now, snapshot;
        int inserted, removed, moved, resets;
    };
    const std::vector<Case> cases = {
        {{"A", "B", "C", "D"}, {"A", "C"}, 0, 2, 0, 0},            // rows vanished
        {{"A", "C"}, {"A", "B", "C", "D"}, 2, 0, 0, 0},            // rows came back
        {{"A", "B", "C"}, {"C", "A", "B"}, 0, 0, 1, 0},            // a move undone
        {{"A", "B", "C", "D"}, {"X", "B"}, 0, 0, 0, 1},            // neither: one reset
        {{"A"}, {"Y", "Z", "A", "W"}, 3, 0, 0, 0},
        {{"A", "B"}, {}, 0, 2, 0, 0},
        {{"A", "B"}, {"B", "X", "Y"}, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Edits scratch;
        scratch.put_rows(c.snapshot);
        Edits b;
        b.put_rows(c.now);
        QueueModel& model = b.q.model();
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        b.e.restoreSnapshot(scratch.q.doc().rows, {0, 1, 7});
        EXPECT_EQ(b.names(), c.snapshot);
        EXPECT_EQ(model.rowCount(), int(c.snapshot.size()));
        EXPECT_EQ(inserted.count(), c.inserted);
        EXPECT_EQ(removed.count(), c.removed);
        EXPECT_EQ(moved.count(), c.moved);
        EXPECT_EQ(reset.count(), c.resets);
        for (int m : b.e.marks()) EXPECT_LT(m, int(c.snapshot.size())) << "marks stay inside the queue";
    }
}

TEST(Editing, AGestureIsOneStepAndItsCancelLeavesNothingToRedo) {
    Edits b;
    b.put_rows({"A", "B", "C"});
    b.e.beginGesture();
    b.e.moveRow(0, 2);
    b.e.moveRow(0, 1);
    b.e.endGesture();
    EXPECT_EQ(undo_steps(b), 1u);
    b.undo.undo();
    EXPECT_EQ(b.names(), (Names{"A", "B", "C"}));

    b.e.beginGesture();
    b.e.duplicatePlan({1, 1}, {QStringLiteral("B 2"), QStringLiteral("B 3")}, {QString(), QString()});
    EXPECT_EQ(b.q.doc().rows.size(), 5u);
    b.e.cancelGesture();
    EXPECT_EQ(b.names(), (Names{"A", "B", "C"}));
    EXPECT_FALSE(b.undo.canRedo());
    EXPECT_FALSE(b.undo.held());
}

// A cancel with no gesture open leaves the last edit and its undo alone; a cancelled plan's
// copies go even when the history ended while the window was open, and never come back as
// rows at the next gesture's end.
TEST(Editing, ACancelTakesBackOnlyItsOwnGesture) {
    Edits b;
    b.put_rows({"A", "B", "C"});
    b.e.setRowName(0, QStringLiteral("Take"));
    b.e.cancelGesture();
    EXPECT_EQ(b.names(), (Names{"Take", "B", "C"}));
    EXPECT_TRUE(b.undo.canUndo());

    b.e.beginGesture();
    ASSERT_EQ(b.e.duplicatePlan({1}, {QStringLiteral("B 2")}, {QString()}).size(), 1);
    b.undo.clear();  // a row that converted left the queue for good
    b.e.cancelGesture();
    EXPECT_EQ(b.names(), (Names{"Take", "B", "C"}));
    EXPECT_FALSE(b.undo.held());
    b.e.beginGesture();
    b.e.endGesture();
    EXPECT_EQ(b.q.doc().rows.size(), 3u);
}

// The session settings window's cancel drops the steps taken while it was open. With no run
// since it opened the queue comes back exactly as copied, a row removed meanwhile included;
// once a run went on (the runs' latest number moved, or one is going on) only the window's
// fields go back on the rows still queued: a row the run took stays gone, the run's states
// stay, and the marks follow their rows.
TEST(Editing, RowEditCancelPutsTheCopyBackWholeOnlyWhileNoRunWentOn) {
    struct Case {
        const char* what;
        bool runSince, converting;
        Names left;
        vadodo::RowState stateOfB;
        std::vector<int> marks;
    };
    const std::vector<Case> cases = {
        {"no run", false, false, {"A", "B", "C"}, vadodo::RowState::pending, {2}},
        {"a run since", true, false, {"B", "C"}, vadodo::RowState::ready, {1}},
        {"a run going on", false, true, {"B", "C"}, vadodo::RowState::ready, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Edits b;
        b.put_rows({"A", "B", "C"});
        b.e.setMarked(2, true);
        const std::size_t steps = undo_steps(b);

        b.e.beginRowEdit();
        b.e.setRowDestination(1, QStringLiteral("/elsewhere"));
        vantrel_test::QueueEdit(b.q).rows[1].state = int(vadodo::RowState::ready);
        if (c.runSince || c.converting) {
            vantrel_test::QueueEdit(b.q).remove_at(0);  // converted: gone for good
            b.latestRun += c.runSince ? 1 : 0;
            b.lock.setConverting(c.converting);
        } else {
            b.e.removeRow(0);
        }
        b.e.cancelRowEdit();

        EXPECT_EQ(b.names(), c.left);
        EXPECT_EQ(undo_steps(b), steps) << "the window's steps are dropped";
        const auto& rows = b.q.doc().rows;
        const auto at = std::find_if(rows.begin(), rows.end(), [](const vadodo::QueueRow& r) { return r.stem == "B"; });
        ASSERT_NE(at, rows.end());
        EXPECT_EQ(at->dest_override, "");
        EXPECT_EQ(at->state, int(c.stateOfB));
        EXPECT_EQ(marks(b), c.marks);
        b.e.cancelRowEdit();  // not open: nothing
        EXPECT_EQ(b.names(), c.left);
    }
}

}  // namespace

// A library session pressed: added when it has no row, its rows shown when it has several, a
// row it cannot take away nudged, else its one row taken away as one step; nothing while a run
// holds the queue. The session's path is compared with ASCII case folded.
TEST(Editing, ALibrarySessionPressedAddsShowsNudgesOrTakesItsRowAway) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::string pressed;
        bool ownName = false;  // the first row has a rename of its own
        bool converting = false, paused = false;
        bool add;
        Names left;
        int nudged, shown;  // the row told, -1 none
        std::vector<int> marks;
        std::size_t steps;
    };
    const std::vector<Case> cases = {
        {"no row", {"A"}, "/s/B.ptx", false, false, false, true, {"A"}, -1, -1, {}, 0},
        {"one row", {"A", "B"}, "/S/b.PTX", false, false, false, false, {"A"}, -1, -1, {}, 1},
        {"several rows", {"A", "B", "C", "B"}, "/s/B.ptx", false, false, false, false, {"A", "B", "C", "B"}, -1, 1, {1, 3}, 1},
        {"renamed row", {"B"}, "/s/B.ptx", true, false, false, false, {"Renamed"}, 0, -1, {}, 0},
        {"paused run", {"B"}, "/s/B.ptx", false, true, true, false, {"B"}, 0, -1, {}, 0},
        {"run going", {"B"}, "/s/B.ptx", false, true, false, false, {"B"}, -1, -1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edits b;
        b.put_rows(c.rows);
        if (c.ownName) b.q.setRowName(0, "Renamed");
        b.lock.setConverting(c.converting);
        b.lock.setPaused(c.paused);
        QSignalSpy nudged(&b.e, &QueueEditing::rowNudged);
        QSignalSpy shown(&b.e, &QueueEditing::copiesShown);
        EXPECT_EQ(b.e.toggleSession(c.pressed), c.add);
        EXPECT_EQ(b.names(), c.left);
        EXPECT_EQ(nudged.isEmpty() ? -1 : nudged.first().first().toInt(), c.nudged);
        EXPECT_EQ(shown.isEmpty() ? -1 : shown.first().first().toInt(), c.shown);
        EXPECT_EQ(marks(b), c.marks);
        EXPECT_EQ(undo_steps(b), c.steps);
    }
}

// Shown again while its rows are already the marks: no new step, the first row still told.
TEST(Editing, ShowingASessionsRowsTwiceTakesOneStep) {
    Edits b;
    b.put_rows({"B", "A", "B"});
    QSignalSpy shown(&b.e, &QueueEditing::copiesShown);
    b.e.revealSession("/s/B.ptx");
    b.e.revealSession("/s/B.ptx");
    b.e.revealSession("/s/X.ptx");
    EXPECT_EQ(shown.count(), 2);
    EXPECT_EQ(marks(b), (std::vector<int>{0, 2}));
    EXPECT_EQ(undo_steps(b), 1u);
}
