// The queue's settings: the fields of vantrel.cfg the queue keeps in its own settings (the
// destination mode and folder, Copy media, the name suffix, shared audio), taken when the
// settings are read and written into each save; the edits of settings the queue's rows read,
// each one undo step; the strip's presets put in or cleared, Restore defaults, and the settings
// of an undo step put back.
#pragma once

#include <QObject>
#include <QString>

#include "common/run_lock.h"
#include "common/undo_state.h"
#include "queue/session_queue.h"
#include "settings/settings.h"

class QueueSettingsEdits : public QObject {
    Q_OBJECT
public:
    // Adds the queue's fields to every save of the settings (their mirror).
    QueueSettingsEdits(SessionQueue& queue, Settings& settings, const RunLock& lock, QObject* parent = nullptr);

    // The queue's fields taken from vantrel.cfg as the settings hold it after their load.
    void takeConfig();
    // The fields the queue keeps outside the settings' store, into a store.
    void copyMirroredFields(vadodo::Config& c) const;

    // The settings part of an undo snapshot: the queue's settings and the strip.
    UndoSettings snap() const;
    // One settings change as one undo step: begin before the change, end after the save.
    void beginEdit();
    void endEdit();
    // Ends an edit of settings the queue's rows read: the queue takes the edited settings, the
    // settings are saved, the undo step ends and the interface is told.
    void endQueueEdit(const vadodo::QueueSettings& edited);
    // Undo and redo put the settings of a snapshot back (tab, theme, tour and converter stay);
    // nothing while the settings are locked by a run.
    void restore(const UndoSettings& snap);

    // The two strip settings kept in the queue's settings: both feed every row's name or
    // shares. Refused during a run.
    bool shareAudio() const { return queue_.queue().settings.share_audio; }
    void setShareAudio(bool on);
    QString nameSuffix() const { return QString::fromStdString(queue_.queue().settings.suffix); }
    void setNameSuffix(const QString& suffix);
    // The strip back to its defaults, as one step; refused during a run.
    void restoreDefaults();
    // A strip preset put in (the strip's preset keys set to its values), or every preset key
    // cleared, as one step; refused during a run.
    void applyStripPreset(const Preset& p);
    void clearStripPreset();

signals:
    void settingsChanged();

private:
    SessionQueue& queue_;
    Settings& settings_;
    const RunLock& lock_;
};
