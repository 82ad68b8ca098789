// What undo and redo keep: snapshots of everything a user edits outside a run (of the settings
// only the strip's), the two
// stacks, the gesture and row-edit bookkeeping; and the values that live beside them: the
// presets and the clipboard of one row's own settings.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/conversion.h"
#include "queue_fwd.h"
#include "queue_settings.h"

// A named set of setting values: a strip preset (`row` false) holds strip keys, a session
// preset (`row` true) one row's pins, destination and report folder.
struct Preset {
    QString name;
    bool row = false;
    std::map<std::string, std::string> values;
    std::string dest;
    std::string report;

    bool operator==(const Preset& o) const {
        return name == o.name && row == o.row && values == o.values && dest == o.dest &&
               report == o.report;
    }
    bool operator!=(const Preset& o) const { return !(*this == o); }
};

// One item moved to the trash: where it was and where the trash keeps it.
struct TrashedFile {
    QString path;
    QString trashPath;
};

// The settings part of a snapshot: the strip only (the queue settings, the copy-media choice
// of each destination mode and the strip's keys). Nothing app-wide is in it, so an undo never
// reverts one.
struct UndoSettings {
    vadodo::QueueSettings settings;
    bool copyForMode[3] = {true, false, true};
    std::map<std::string, std::string> strip;  // the strip's keys that are set, with their values
};

// One undo step: the whole editable state at one moment.
struct UndoSnapshot {
    std::vector<vadodo::QueueRow> rows;
    QList<int> marks;
    UndoSettings settings;
    QList<int> conversionMarks;
    int view = 0;
    bool drawer = false;
    std::vector<Preset> presets;
    std::vector<std::string> hidden;
    std::vector<Conversion> conversions;
    std::vector<TrashedFile> trashed;  // empty when taken; a delete of conversions fills it
};

using UndoStack = std::vector<UndoSnapshot>;  // newest at the back

// The undo history: stacks bounded by the rows their snapshots hold together.
struct UndoState {
    static constexpr std::size_t kRowBound = 200000;

    UndoStack undoStack;
    UndoStack redoStack;
    bool held = false;           // a gesture is open: pushes record nothing
    std::uint32_t pushes = 0;    // snapshots recorded by pushUndo since start
    bool lastPushRecorded = false;  // the latest pushUndo recorded a snapshot

    // The session settings window: rows and marks to go back to, and the pushes when it opened.
    bool rowEditOpen = false;
    std::vector<vadodo::QueueRow> rowEditRows;
    QList<int> rowEditMarks;
    std::uint32_t rowEditPushes = 0;
};

// The settings clipboard: one row's pins, destination and report folder, by value.
struct PinClipboard {
    bool has = false;
    std::map<std::string, std::string> overrides;
    std::string dest;
    std::string report;
    QString from;  // project name of the row copied from
};
