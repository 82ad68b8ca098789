// What the owners' hosts and the start-up still ask of the parts of the application that have
// no owner of their own yet: a row leaving the queue and the undo steps. The facade gives it;
// each member moves to the adapters over an owner (compose/hosts.h) once that concern has one.
#pragma once

#include <QString>

#include <string>

#include "common/undo_history.h"
#include "common/undo_state.h"

namespace compose {

class Unowned {
public:
    // ---- the queue's rows beyond the document ----
    // A row a run converted or the journal recorded leaves the queue for good.
    virtual void retireRow(int row, const std::string& written) = 0;
    virtual void dropConvertedRow(int row) = 0;

    // ---- undo ----
    // The undo step's part of the queue, and putting a step back.
    virtual void snapUndoPart(UndoSnapshot& s) const = 0;
    virtual void restoreUndoStep(const UndoSnapshot& step, UndoHistory::Step way) = 0;

protected:
    ~Unowned() = default;
};

}  // namespace compose
