// Presets as the facade passes them on: the settings keep the list and presets.tsv; a preset
// saved from, applied to or cleared from the queue's rows or the strip is the rows' settings'.
#include "backend/backend.h"
#include "compose/owners.h"
#include "editing/row_settings.h"
#include "settings/settings.h"

int Backend::presetRev() const { return settings_->presetRev(); }

void Backend::loadPresets() { settings_->loadPresets(); }

void Backend::savePresetsFile() const { settings_->savePresetsFile(); }

void Backend::restorePresets(const std::vector<Preset>& list) { settings_->restorePresets(list); }

void Backend::savePreset(const QString& name, bool row, int rowIndex) { rowSettings().savePreset(name, row, rowIndex); }

void Backend::deletePreset(const QString& name, bool row) { settings_->deletePreset(name, row); }

void Backend::applyPreset(const QString& name, bool row, int rowIndex) { rowSettings().applyPreset(name, row, rowIndex); }

void Backend::clearPreset(bool row, int rowIndex) { rowSettings().clearPreset(row, rowIndex); }

bool Backend::presetExists(const QString& name, bool row) const { return settings_->findPreset(name, row) != nullptr; }

QString Backend::activePreset(bool row, int rowIndex) const { return rowSettings().activePreset(row, rowIndex); }

int Backend::presetChangeCount(const QString& name, bool row) const { return settings_->presetChangeCount(name, row); }

QString Backend::presetSummary(const QString& name, bool row) const { return settings_->presetSummary(name, row); }

QStringList Backend::presetNames(bool row) const { return settings_->presetNames(row); }
