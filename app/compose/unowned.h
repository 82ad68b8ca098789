// What the owners' hosts and the start-up still ask of the parts of the application that have
// no owner of their own yet: the queue's pins, a row leaving the queue, the undo steps put back
// and a few start-up steps. The facade gives it; each member moves to the adapters over an
// owner (compose/hosts.h) once that concern has one.
#pragma once

#include <QString>

#include <string>

#include "common/undo_history.h"
#include "common/undo_state.h"

namespace vadodo {
class Config;
}

namespace compose {

class Unowned {
public:
    // ---- the queue's rows beyond the document ----
    virtual QString overridesText(int row) const = 0;
    // A row a run converted or the journal recorded leaves the queue for good.
    virtual void retireRow(int row, const std::string& written) = 0;
    virtual void dropConvertedRow(int row) = 0;

    // ---- the start-up and the quit, in the order compose::Owners::start gives ----
    // The fields the queue keeps outside the settings' store, into a save.
    virtual void copyMirroredFields(vadodo::Config& c) const = 0;
    // The undo step's part of the queue, and putting a step back.
    virtual void snapUndoPart(UndoSnapshot& s) const = 0;
    virtual void restoreUndoStep(const UndoSnapshot& step, UndoHistory::Step way) = 0;
    // vantrel.cfg read (by the settings) and handed to the queue and the library.
    virtual void loadConfig() = 0;

protected:
    ~Unowned() = default;
};

}  // namespace compose
