// Undo and redo by whole snapshots: the two stacks, bounded by the rows their snapshots hold
// together; gestures that hold pushes off; and the session settings window's bookkeeping, whose
// cancel drops the steps taken while it was open. What a snapshot holds is filled by the parts
// each concern adds; putting one back is the restore hook's. Nothing is undone or redone while
// the queue is locked by a run.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

#include "common/run_lock.h"
#include "common/undo_state.h"

class UndoHistory : public QObject {
    Q_OBJECT
public:
    enum class Step { undo, redo };
    // Fills its concern's share of a snapshot of the state now.
    using Part = std::function<void(UndoSnapshot&)>;
    // Puts a snapshot back, going the given way.
    using Restore = std::function<void(const UndoSnapshot&, Step)>;

    explicit UndoHistory(const RunLock& lock, QObject* parent = nullptr);
    ~UndoHistory() override;

    void addPart(Part part) { parts_.push_back(std::move(part)); }
    void setRestore(Restore restore) { restore_ = std::move(restore); }
    // A snapshot of the state now, every part filled.
    UndoSnapshot take() const;

    // Records a step unless a gesture holds pushes off; a new step empties the redo stack.
    void push();
    // Drops the step the last push recorded, when it recorded one.
    void takeBack();
    // Drops the newest step, recorded by whichever push.
    void dropNewest();
    // A step an edit took off the stack itself is counted as never pushed.
    void forgetPush();
    // Steps recorded since start, and whether the latest push recorded one.
    std::uint32_t pushes() const { return state_.pushes; }
    // Tells `changed` for steps an edit took off or put back itself.
    void announce() { emit changed(); }
    bool lastPushRecorded() const { return state_.lastPushRecorded; }
    // One step back or forth; false when the queue is locked or there is no step.
    bool undo();
    bool redo();
    bool canUndo() const { return !state_.undoStack.empty(); }
    bool canRedo() const { return !state_.redoStack.empty(); }

    // A gesture: pushes record nothing while held.
    bool held() const { return state_.held; }
    void setHeld(bool on) { state_.held = on; }

    UndoStack redoCopy() const;
    void putBackRedo(UndoStack steps);
    void clearRedo();
    // Empties both stacks.
    void clear();
    // The newest undo step, nullptr for none (a delete of conversions adds what it trashed).
    UndoSnapshot* newest() { return state_.undoStack.empty() ? nullptr : &state_.undoStack.back(); }

    // The session settings window: the rows and marks when it opened; its close drops every
    // step pushed since and hands the rows and marks back.
    void openRowEdit(std::vector<vadodo::QueueRow> rows, QList<int> marks);
    bool rowEditOpen() const { return state_.rowEditOpen; }
    void closeRowEdit(std::vector<vadodo::QueueRow>& rows, QList<int>& marks);

    const UndoState& state() const { return state_; }
    UndoStack& undoSteps() { return state_.undoStack; }
    UndoStack& redoSteps() { return state_.redoStack; }

signals:
    // A step was pushed, undone or redone.
    void changed();

private:
    void limit();

    const RunLock& lock_;
    std::vector<Part> parts_;
    Restore restore_;
    UndoState state_;
};
