#include "editing/queue_settings_edits.h"

#include <string>

#include "queue/queue_file.h"

QueueSettingsEdits::QueueSettingsEdits(SessionQueue& queue, Settings& settings, const RunLock& lock, QObject* parent)
    : QObject(parent), queue_(queue), settings_(settings), lock_(lock) {
    settings_.addMirror([this](vadodo::Config& c) { copyMirroredFields(c); });
}

// ---- The settings file ----

void QueueSettingsEdits::takeConfig() {
    const vadodo::Config& config = settings_.config();
    vadodo::QueueSettings qs = queue_.queue().settings;
    qs.dest_mode = Settings::leadingInt(config.get("dest.mode", "1"));
    qs.media_mode = 1;
    if (qs.dest_mode >= 0 && qs.dest_mode <= 2) qs.media_mode = settings_.copyForMode(qs.dest_mode) ? 1 : 0;
    // A chosen folder that is not absolute is none, as a row's own folder is.
    qs.dest_path = queue_file::own_folder(config.get("dest.path"));
    qs.suffix = config.get("output.suffix");
    qs.share_audio = config.get_bool("media.share_audio", true);
    queue_.setSettings(qs, false);
}

void QueueSettingsEdits::copyMirroredFields(vadodo::Config& c) const {
    const vadodo::QueueSettings& qs = queue_.queue().settings;
    c.set_bool("media.copy", qs.media_mode == 1);
    c.set_bool("media.share_audio", qs.share_audio);
    c.set("dest.mode", std::to_string(qs.dest_mode));
    c.set("dest.path", qs.dest_path);
    c.set("output.suffix", qs.suffix);
}

// ---- Settings edits as undo steps ----

UndoSettings QueueSettingsEdits::snap() const {
    UndoSettings s;
    s.settings = queue_.queue().settings;
    settings_.snapInto(s);
    return s;
}

void QueueSettingsEdits::beginEdit() { settings_.beginEdit(); }

void QueueSettingsEdits::endEdit() { settings_.endEdit(); }

void QueueSettingsEdits::endQueueEdit(const vadodo::QueueSettings& edited) {
    SessionQueue::Batch batch(queue_);
    queue_.setSettings(edited);
    settings_.save();
    endEdit();
    emit settingsChanged();
    queue_.announce();
}

// Only the strip moves; every other key keeps the value it has now. While a run goes on,
// paused or not, its settings stay as they are, as their setters keep them: the rest of the
// step (the rows, the marks) goes back without them.
void QueueSettingsEdits::restore(const UndoSettings& s) {
    if (lock_.settingsLocked()) return;
    queue_.setSettings(s.settings);
    settings_.restoreStrip(s);
    settings_.save();
    emit settingsChanged();
}

// ---- The strip's settings the queue keeps ----

void QueueSettingsEdits::setShareAudio(bool on) {
    if (lock_.converting()) return;
    beginEdit();
    vadodo::QueueSettings edited = queue_.queue().settings;
    edited.share_audio = on;
    endQueueEdit(edited);
}

void QueueSettingsEdits::setNameSuffix(const QString& suffix) {
    if (lock_.converting()) return;
    beginEdit();
    vadodo::QueueSettings edited = queue_.queue().settings;
    edited.suffix = suffix.toStdString();
    endQueueEdit(edited);
}

void QueueSettingsEdits::restoreDefaults() {
    if (lock_.converting()) return;
    beginEdit();
    settings_.clearToDefaults();
    vadodo::QueueSettings edited = queue_.queue().settings;
    edited.share_audio = true;
    edited.suffix.clear();
    endQueueEdit(edited);
}

void QueueSettingsEdits::applyStripPreset(const Preset& p) {
    if (lock_.converting()) return;
    beginEdit();
    settings_.putStripPreset(&p);
    vadodo::QueueSettings edited = queue_.queue().settings;
    edited.suffix = settings_.config().get("output.suffix");
    edited.share_audio = settings_.config().get_bool("media.share_audio", true);
    endQueueEdit(edited);
}

void QueueSettingsEdits::clearStripPreset() {
    if (lock_.converting()) return;
    beginEdit();
    settings_.putStripPreset(nullptr);
    vadodo::QueueSettings edited = queue_.queue().settings;
    edited.suffix.clear();
    edited.share_audio = true;
    endQueueEdit(edited);
}
