#include "compose/undo_steps.h"

#include "compose/hosts.h"
#include "compose/owners.h"
#include "editing/queue_editing.h"
#include "editing/queue_settings_edits.h"
#include "history/history.h"
#include "library/library.h"
#include "settings/settings.h"

namespace compose {

UndoSteps::UndoSteps(const Over& over, QObject* parent) : QObject(parent), o(over) {}

void UndoSteps::restore(const UndoSnapshot& step, UndoHistory::Step way) {
    Owners& w = o.owners;
    if (way == UndoHistory::Step::undo) {
        w.settings->restorePresets(step.presets);
        w.library->restoreHidden(step.hidden);
        std::vector<TrashedFile> trashed = step.trashed;
        w.history->undoDelete(step.conversions, trashed);
        // A redo sends again only what came back; what stayed in the trash is still there.
        if (!w.undo->redoSteps().empty()) w.undo->redoSteps().back().trashed = trashed;
        w.editing->restoreSnapshot(step.rows, step.marks);
        w.queueSettings->restore(step.settings);
    } else {
        w.editing->restoreSnapshot(step.rows, step.marks);
        w.queueSettings->restore(step.settings);
        w.settings->restorePresets(step.presets);
        w.library->restoreHidden(step.hidden);
        // The files go to the trash again; each one sent keeps its new place for a later undo.
        std::vector<TrashedFile> none;
        UndoSnapshot* newest = w.undo->newest();
        w.history->redoDelete(step.conversions, newest ? newest->trashed : none);
    }
    w.history->model().setMarks(step.conversionMarks);
    w.settings->setViewNow(step.view);
    w.settings->setDrawerNow(step.drawer);
    emit conversionsChanged();
    emit viewRestored();
}

}  // namespace compose
