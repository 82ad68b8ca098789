// Undo and redo: the undo history's calls, the queue's gestures and the session settings
// window's edits (the queue's editing), and the steps put back across the owners
// (compose::UndoSteps), whose signals come out here.
#include "backend/backend.h"
#include "common/undo_history.h"
#include "compose/owners.h"
#include "compose/undo_steps.h"
#include "editing/queue_editing.h"
#include "library/library.h"
#include "queue.h"

void Backend::wireUndo() {
    connect(undo_, &UndoHistory::changed, this, &Backend::queueChanged);
    connect(owners_.undoSteps, &compose::UndoSteps::conversionsChanged, this, &Backend::conversionsChanged);
    connect(owners_.undoSteps, &compose::UndoSteps::viewRestored, this, &Backend::viewRestored);
}

compose::UndoSteps& Backend::undoSteps() const { return *owners_.undoSteps; }

bool Backend::undoHeld() const { return undo_->held(); }
UndoStack Backend::redoStackCopy() const { return undo_->redoCopy(); }

void Backend::pushUndo() { undo_->push(); }

void Backend::pushUndoForView() { pushUndo(); }

void Backend::takeBackUndo() { undo_->takeBack(); }

void Backend::putBackRedo(UndoStack steps) { undo_->putBackRedo(std::move(steps)); }


void Backend::clearUndoHistory() { undo_->clear(); }

bool Backend::canUndo() const { return undo_->canUndo(); }
bool Backend::canRedo() const { return undo_->canRedo(); }

// ---- Stepping back and forth ----

void Backend::undo() { undo_->undo(); }

void Backend::redo() { undo_->redo(); }

void Backend::restoreHidden(const std::vector<std::string>& list) { library_->restoreHidden(list); }

void Backend::restoreSnapshot(const std::vector<vadodo::QueueRow>& rows, const QList<int>& marks) {
    editing_->restoreSnapshot(rows, marks);
}

// ---- Gestures and the session settings window ----

void Backend::beginGesture() { editing_->beginGesture(); }
void Backend::endGesture() { editing_->endGesture(); }
void Backend::cancelGesture() { editing_->cancelGesture(); }
void Backend::beginRowEdit() { editing_->beginRowEdit(); }
void Backend::cancelRowEdit() { editing_->cancelRowEdit(); }
