// An undo step put back across the owners: the presets, the library's hidden sessions, the
// history's records and the files it sent to the trash, the queue's rows and marks, the
// settings, the view and the drawer, each in the order its way needs. Each owner takes its own
// part of a step; this is the one restore hook the undo history calls.
#pragma once

#include <QObject>

#include "common/undo_history.h"
#include "common/undo_state.h"

namespace compose {

struct Over;

class UndoSteps : public QObject {
    Q_OBJECT
public:
    explicit UndoSteps(const Over& over, QObject* parent = nullptr);

    // The history's records and the trash first on the way back; the rows and the settings
    // first on the way forth, whose files go to the trash again.
    void restore(const UndoSnapshot& step, UndoHistory::Step way);

signals:
    // Told once a step is back: the conversions' list and marks, then the view and drawer.
    void conversionsChanged();
    void viewRestored();

private:
    const Over& o;
};

}  // namespace compose
