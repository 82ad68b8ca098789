// A queued session's own settings: pins of strip keys, a name suffix, its own destination and
// report folder; the counts and texts that show them, the clears, the settings clipboard that
// copies them from one row to others, and the presets saved from, applied to or cleared from
// rows (a strip preset goes to the queue's settings).
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <map>
#include <string>

#include "common/run_lock.h"
#include "common/undo_history.h"
#include "editing/queue_editing.h"
#include "editing/queue_settings_edits.h"
#include "queue/session_queue.h"
#include "settings/settings.h"

class RowSettings {
public:
    RowSettings(SessionQueue& queue, QueueEditing& editing, Settings& settings, QueueSettingsEdits& strip,
                const RunLock& lock, UndoHistory& undo);

    // ---- what a row has of its own ----
    // Pins, a destination or a report folder of its own.
    bool rowHasOwn(int row) const;
    // The pinned value of a key ("" when not pinned).
    QString rowOverride(int row, const QString& key) const;
    bool rowSuffixPinned(int row) const;
    bool rowDestOverridden(int row) const;
    bool rowReportOverridden(int row) const;
    int rowOverrideCount(int row) const;
    // The next row after `after` with settings of its own, wrapping round; provisional rows
    // are passed over. -1 when there is none.
    int nextCustomRow(int after) const;
    // Whether the row, or any marked row when it is marked, has settings of its own.
    bool anySettingsIn(int row) const;
    // Each pin as "label: value (global value)", joined by " · ".
    QString overridesText(int row) const;

    // ---- pins and clears, each one undo step, on the row's selection ----
    // An empty value unpins; a key or value the queue file could not keep whole is not pinned.
    void setRowOverride(int row, const QString& key, const QString& value);
    void pinRowSuffix(int row, const QString& suffix);
    void clearRowOverrides(int row);
    // Pins, destination and report folder cleared as one step.
    void restoreRowDefaults(int row);
    // The own settings of the row, or of the marks when it is marked; refused while the queue
    // is locked.
    void clearRowSettingsOrMarked(int row);
    // Every settled row's own settings; refused while the queue is locked.
    void clearAllCustom();
    // Every row's own destination cleared, with no undo step (pins and report folders stay).
    void resetAllOverrides();

    // ---- the settings clipboard ----
    void copyRowSettings(int row);
    // The copied settings replace those of the row, or of the marks when it is marked.
    void pasteRowSettings(int row);
    void pasteRowSettingsMany(const QVariantList& rows);

    // ---- presets: a session preset works on the row's selection, a strip preset on the strip ----
    void savePreset(const QString& name, bool row, int rowIndex);
    void applyPreset(const QString& name, bool row, int rowIndex);
    void clearPreset(bool row, int rowIndex);
    // The name of the first preset of the kind that the row (or the strip) holds exactly.
    QString activePreset(bool row, int rowIndex) const;

private:
    bool inQueue(int row) const { return row >= 0 && row < int(queue_.queue().rows.size()); }
    bool queueLocked() const { return lock_.converting() && !lock_.paused(); }
    // Pins, destination and report folder of the rows replaced; then the queue follows.
    void putOwnSettings(const QList<int>& rows, const std::map<std::string, std::string>& pins,
                        const std::string& dest, const std::string& report);
    void ownSettingsChanged();

    SessionQueue& queue_;
    QueueEditing& editing_;
    Settings& settings_;
    QueueSettingsEdits& strip_;
    const RunLock& lock_;
    UndoHistory& undo_;
};
