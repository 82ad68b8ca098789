// The run lock and the undo history over a stand-in state: what the lock locks, steps pushed
// and put back each way, the row bound, gestures, the locked queue, and the session settings
// window's close.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>
#include <vector>

#include "common/run_lock.h"
#include "common/undo_history.h"
#include "queue.h"

namespace {

// The four cases are the whole truth table: the queue is locked only while converting and not
// paused, while the settings stay locked for the whole run, paused or not. Paused without
// converting locks nothing.
TEST(RunLock, WhatARunLocksAndWhenItTells) {
    struct Case {
        bool converting, paused;
        bool queueLocked, settingsLocked;
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, false, true, true},
        {true, true, false, true},
        {false, true, false, false},
    };
    for (const Case& c : cases) {
        RunLock lock;
        QSignalSpy changed(&lock, &RunLock::changed);
        lock.setConverting(c.converting);
        lock.setPaused(c.paused);
        // Both flags start false, so only a set to true is a change: converting and paused
        // together give 2 signals, neither gives 0.
        EXPECT_EQ(changed.count(), int(c.converting) + int(c.paused));
        lock.setConverting(c.converting);
        lock.setPaused(c.paused);
        EXPECT_EQ(changed.count(), int(c.converting) + int(c.paused)) << "the same value again tells nothing";
        EXPECT_EQ(lock.converting(), c.converting);
        EXPECT_EQ(lock.paused(), c.paused);
        EXPECT_EQ(lock.queueLocked(), c.queueLocked) << c.converting << c.paused;
        EXPECT_EQ(lock.settingsLocked(), c.settingsLocked) << c.converting << c.paused;
    }
}

// A stand-in for the state the owners snapshot: some rows and a view, from two parts.
struct Edited {
    std::vector<std::string> rows;
    int view = 0;
    // Kept out of the snapshot, so it grows with each restore instead of being rolled back with
    // the rows and the view.
    std::vector<std::string> restoredWays;
};

// Only the path is filled in, and names_of reads only the path, so names survive the round trip
// through a snapshot unchanged.
std::vector<vadodo::QueueRow> rows_of(const std::vector<std::string>& names) {
    std::vector<vadodo::QueueRow> out;
    for (const std::string& n : names) {
        vadodo::QueueRow r;
        r.path = n;
        out.push_back(r);
    }
    return out;
}

std::vector<std::string> names_of(const std::vector<vadodo::QueueRow>& rows) {
    std::vector<std::string> out;
    for (const vadodo::QueueRow& r : rows) out.push_back(r.path);
    return out;
}

// Each part fills its own field of one shared snapshot, and the restore reads both back. The
// lambdas hold e by reference, so h must not push, undo or redo once e is gone.
void wire(UndoHistory& h, Edited& e) {
    h.addPart([&e](UndoSnapshot& s) { s.rows = rows_of(e.rows); });
    h.addPart([&e](UndoSnapshot& s) { s.view = e.view; });
    h.setRestore([&e](const UndoSnapshot& s, UndoHistory::Step way) {
        e.rows = names_of(s.rows);
        e.view = s.view;
        e.restoredWays.push_back(way == UndoHistory::Step::undo ? "undo" : "redo");
    });
}

TEST(UndoHistory, StepsGoBackAndForthThroughEveryPart) {
    RunLock lock;
    UndoHistory h(lock);
    Edited e{{"A", "B"}, 1, {}};
    wire(h, e);
    QSignalSpy changed(&h, &UndoHistory::changed);

    // The push comes before the edit, because a step holds the state to go back to; the edited
    // state is what redo brings back.
    h.push();
    e.rows = {"B"};
    e.view = 2;
    EXPECT_TRUE(h.canUndo());
    EXPECT_TRUE(h.undo());
    EXPECT_EQ(e.rows, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(e.view, 1);
    EXPECT_TRUE(h.canRedo());
    EXPECT_TRUE(h.redo());
    EXPECT_EQ(e.rows, (std::vector<std::string>{"B"}));
    EXPECT_EQ(e.view, 2);
    EXPECT_EQ(e.restoredWays, (std::vector<std::string>{"undo", "redo"}));
    EXPECT_EQ(changed.count(), 3);

    h.undo();
    h.push();  // a new edit after an undo
    EXPECT_FALSE(h.canRedo());
    EXPECT_FALSE(h.redo());
    // The undo and the new push add one signal each to the earlier 3; the refused redo adds none.
    EXPECT_EQ(changed.count(), 5);
}

TEST(UndoHistory, ALockedQueueNeitherUndoesNorRedoes) {
    RunLock lock;
    UndoHistory h(lock);
    Edited e{{"A"}, 0, {}};
    wire(h, e);
    h.push();
    h.push();
    // Leaves one step to undo and one to redo, so the refusals below come from the lock and not
    // from an empty stack.
    h.undo();
    lock.setConverting(true);
    EXPECT_FALSE(h.undo());
    EXPECT_FALSE(h.redo());
    EXPECT_TRUE(e.restoredWays.size() == 1u);
    lock.setPaused(true);  // a paused run lets the queue be edited
    EXPECT_TRUE(h.undo());
    EXPECT_TRUE(h.redo());
}

TEST(UndoHistory, TheOldestStepsGoPastTheRowBoundButNeverTheNewest) {
    RunLock lock;
    UndoHistory h(lock);
    Edited e;
    // One such step fits the bound, but two come to one and a half times it, so the second push
    // must drop the first.
    e.rows.assign(UndoState::kRowBound * 3 / 4, "s");
    wire(h, e);
    h.push();
    EXPECT_EQ(h.state().undoStack.size(), 1u);
    h.push();
    EXPECT_EQ(h.state().undoStack.size(), 1u) << "the newest step stays, the older one is dropped";
    // A one-row step fits beside the large one, so both stay.
    e.rows = {"small"};
    h.push();
    EXPECT_EQ(h.state().undoStack.size(), 2u);
}

TEST(UndoHistory, AHeldGestureRecordsNothingAndATakenBackStepIsGone) {
    RunLock lock;
    UndoHistory h(lock);
    Edited e{{"A"}, 0, {}};
    wire(h, e);
    QSignalSpy changed(&h, &UndoHistory::changed);
    h.push();
    h.setHeld(true);
    h.push();
    EXPECT_FALSE(h.lastPushRecorded());
    EXPECT_EQ(h.state().undoStack.size(), 1u);
    EXPECT_EQ(changed.count(), 1);
    h.takeBack();  // the last push recorded nothing: nothing goes
    EXPECT_EQ(h.state().undoStack.size(), 1u);
    h.setHeld(false);
    h.push();
    // The held push is not counted: three calls, two recorded steps.
    EXPECT_EQ(h.pushes(), 2u);
    h.takeBack();
    EXPECT_EQ(h.state().undoStack.size(), 1u);
    EXPECT_EQ(h.pushes(), 1u);
    // The step from before the gesture is still on the stack, and a second take-back in a row must
    // not reach it.
    h.takeBack();  // only once
    EXPECT_EQ(h.state().undoStack.size(), 1u);
}

TEST(UndoHistory, ClosingTheRowEditDropsTheStepsTakenWhileOpen) {
    RunLock lock;
    UndoHistory h(lock);
    Edited e{{"A", "B"}, 0, {}};
    wire(h, e);
    h.push();
    // The rows and marks given here are what closeRowEdit hands back through its two out
    // parameters.
    h.openRowEdit(rows_of({"A", "B"}), QList<int>{1});
    EXPECT_TRUE(h.rowEditOpen());
    h.push();
    h.push();
    std::vector<vadodo::QueueRow> rows;
    QList<int> marks;
    h.closeRowEdit(rows, marks);
    EXPECT_FALSE(h.rowEditOpen());
    // Of three steps, the two pushed while the edit was open go and the one from before it stays.
    EXPECT_EQ(h.state().undoStack.size(), 1u);
    EXPECT_EQ(names_of(rows), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(marks, QList<int>{1});
    EXPECT_TRUE(h.state().rowEditRows.empty());
}

}  // namespace
