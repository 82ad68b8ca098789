#include "editing/queue_settings_edits.h"

#include <string>

QueueSettingsEdits::QueueSettingsEdits(SessionQueue& queue, Settings& settings, const RunLock& lock, QObject* parent)
    : QObject(parent), queue_(queue), settings_(settings), lock_(lock) {
    settings_.addMirror([this](vadodo::Config& c) { copyMirroredFields(c); });
}

// ---- The settings file ----

void QueueSettingsEdits::takeConfig() {
    const vadodo::Config& config = settings_.config();
    vadodo::QueueSettings& qs = queue_.doc().settings;
    qs.dest_mode = Settings::leadingInt(config.get("dest.mode", "1"));
    qs.media_mode = 1;
    if (qs.dest_mode >= 0 && qs.dest_mode <= 2) qs.media_mode = settings_.copyForMode(qs.dest_mode) ? 1 : 0;
    qs.dest_path = config.get("dest.path");
    qs.suffix = config.get("output.suffix");
    qs.share_audio = config.get_bool("media.share_audio", true);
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

void QueueSettingsEdits::endQueueEdit() {
    settings_.save();
    endEdit();
    queue_.bumpQueueRev();
    queue_.model().runChanged_();
    emit settingsChanged();
    queue_.announce();
}

// Only the strip moves; every other key keeps the value it has now.
void QueueSettingsEdits::restore(const UndoSettings& s) {
    queue_.doc().settings = s.settings;
    settings_.restoreStrip(s);
    settings_.save();
    queue_.bumpQueueRev();
    queue_.model().runChanged_();
    emit settingsChanged();
}

// ---- The strip's settings the queue keeps ----

void QueueSettingsEdits::setShareAudio(bool on) {
    if (lock_.converting()) return;
    beginEdit();
    queue_.doc().settings.share_audio = on;
    endQueueEdit();
}

void QueueSettingsEdits::setNameSuffix(const QString& suffix) {
    if (lock_.converting()) return;
    beginEdit();
    queue_.doc().settings.suffix = suffix.toStdString();
    endQueueEdit();
}

void QueueSettingsEdits::restoreDefaults() {
    if (lock_.converting()) return;
    beginEdit();
    settings_.clearToDefaults();
    queue_.doc().settings.share_audio = true;
    queue_.doc().settings.suffix.clear();
    endQueueEdit();
}

void QueueSettingsEdits::applyStripPreset(const Preset& p) {
    if (lock_.converting()) return;
    beginEdit();
    settings_.putStripPreset(&p);
    queue_.doc().settings.suffix = settings_.config().get("output.suffix");
    queue_.doc().settings.share_audio = settings_.config().get_bool("media.share_audio", true);
    endQueueEdit();
}

void QueueSettingsEdits::clearStripPreset() {
    if (lock_.converting()) return;
    beginEdit();
    settings_.putStripPreset(nullptr);
    queue_.doc().settings.suffix.clear();
    queue_.doc().settings.share_audio = true;
    endQueueEdit();
}
