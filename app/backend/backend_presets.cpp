// Presets as the facade passes them on: the settings keep the list and presets.tsv; a session
// preset saved from, applied to or cleared from the queue's rows is done here.
#include "backend/backend.h"
#include "settings/settings.h"
#include "queue/session_queue.h"

#include <algorithm>

int Backend::presetRev() const { return settings_->presetRev(); }

void Backend::loadPresets() { settings_->loadPresets(); }

void Backend::savePresetsFile() const { settings_->savePresetsFile(); }

void Backend::restorePresets(const std::vector<Preset>& list) { settings_->restorePresets(list); }

void Backend::savePreset(const QString& name, bool row, int rowIndex) {
    const bool inside = rowIndex >= 0 && rowIndex < int(queue_->doc().rows.size());
    settings_->savePreset(name, row, row && inside ? &queue_->doc().rows[std::size_t(rowIndex)] : nullptr);
}

void Backend::deletePreset(const QString& name, bool row) { settings_->deletePreset(name, row); }

// ---- Applying and clearing ----

void Backend::applyPreset(const QString& name, bool row, int rowIndex) {
    const Preset* found = settings_->findPreset(name, row);
    if (!found) return;
    const Preset p = *found;
    if (row) {
        if ((converting() && !paused()) || rowIndex < 0 || rowIndex >= int(queue_->doc().rows.size())) return;
        const QList<int> rows = selectionFor(rowIndex);
        pushUndo();
        putOwnSettings(rows, p.values, p.dest, p.report);
        ownSettingsChanged();
        return;
    }
    if (converting()) return;
    beginSettingsEdit();
    settings_->putStripPreset(&p);
    queue_->doc().settings.suffix = settings_->config().get("output.suffix");
    queue_->doc().settings.share_audio = settings_->config().get_bool("media.share_audio", true);
    endQueueSettingsEdit();
}

void Backend::clearPreset(bool row, int rowIndex) {
    if (row) {
        if ((converting() && !paused()) || rowIndex < 0 || rowIndex >= int(queue_->doc().rows.size())) return;
        const QList<int> rows = selectionFor(rowIndex);
        if (std::none_of(rows.begin(), rows.end(), [this](int r) { return rowHasOwn(r); })) return;
        pushUndo();
        putOwnSettings(rows, {}, {}, {});
        ownSettingsChanged();
        return;
    }
    if (converting()) return;
    beginSettingsEdit();
    settings_->putStripPreset(nullptr);
    queue_->doc().settings.suffix.clear();
    queue_->doc().settings.share_audio = true;
    endQueueSettingsEdit();
}

// ---- Finding, counting and describing ----

bool Backend::presetExists(const QString& name, bool row) const { return settings_->findPreset(name, row) != nullptr; }

QString Backend::activePreset(bool row, int rowIndex) const {
    if (row && (rowIndex < 0 || rowIndex >= int(queue_->doc().rows.size()))) return {};
    for (const Preset& p : settings_->presets()) {
        if (p.row != row) continue;
        bool match = true;
        if (row) {
            const vadodo::QueueRow& r = queue_->doc().rows[std::size_t(rowIndex)];
            match = r.overrides == p.values && r.dest_override == p.dest && r.report_dir_override == p.report;
        } else {
            match = settings_->stripMatches(p);
        }
        if (match) return p.name;
    }
    return {};
}

int Backend::presetChangeCount(const QString& name, bool row) const { return settings_->presetChangeCount(name, row); }

QString Backend::presetSummary(const QString& name, bool row) const { return settings_->presetSummary(name, row); }

QStringList Backend::presetNames(bool row) const { return settings_->presetNames(row); }
