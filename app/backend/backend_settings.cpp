// Settings, per-session overrides and presets.
#include "backend/backend.h"

#include "platform.h"

// The settings file: a first start (or an unreadable file) is a first boot.
void Backend::loadConfig() {
    std::string text;
    firstBoot_ = !vadodo::read_text_file(dataDir_ + "/vantrel.cfg", text);
    config_ = firstBoot_ ? vadodo::Config() : vadodo::Config::parse(text);
}

// A failed write is ignored: the next change saves again.
void Backend::saveConfig() const { config_.save(dataDir_ + "/vantrel.cfg"); }
void Backend::loadPresets() {}
QString Backend::flaggedText() const { return {}; }
int Backend::flaggedCount() const { return 0; }
bool Backend::revealFolder() const { return false; }
void Backend::setRevealFolder(bool) {}
bool Backend::notifyFinish() const { return false; }
void Backend::setNotifyFinish(bool) {}
bool Backend::noClick() const { return false; }
void Backend::setNoClick(bool) {}
bool Backend::skipHidden() const { return false; }
void Backend::setSkipHidden(bool) {}
bool Backend::skipInactive() const { return false; }
void Backend::setSkipInactive(bool) {}
bool Backend::keepFrozen() const { return false; }
void Backend::setKeepFrozen(bool) {}
bool Backend::plainFades() const { return false; }
void Backend::setPlainFades(bool) {}
bool Backend::plainMaster() const { return false; }
void Backend::setPlainMaster(bool) {}
bool Backend::dropAltTakes() const { return false; }
void Backend::setDropAltTakes(bool) {}
bool Backend::noStretch() const { return false; }
void Backend::setNoStretch(bool) {}
bool Backend::keepInaudible() const { return false; }
void Backend::setKeepInaudible(bool) {}
bool Backend::truncateMidi() const { return false; }
void Backend::setTruncateMidi(bool) {}
bool Backend::noPlaceholders() const { return false; }
void Backend::setNoPlaceholders(bool) {}
bool Backend::preferClap() const { return false; }
void Backend::setPreferClap(bool) {}
bool Backend::noStandIns() const { return false; }
void Backend::setNoStandIns(bool) {}
bool Backend::tempoRamps() const { return false; }
void Backend::setTempoRamps(bool) {}
bool Backend::noTrackColors() const { return false; }
void Backend::setNoTrackColors(bool) {}
bool Backend::noClipColors() const { return false; }
void Backend::setNoClipColors(bool) {}
int Backend::ptTheme() const { return 0; }
void Backend::setPtTheme(int) {}
int Backend::commentsMode() const { return 0; }
void Backend::setCommentsMode(int) {}
int Backend::bypassedMode() const { return 0; }
void Backend::setBypassedMode(int) {}
bool Backend::tourSeen() const { return false; }
void Backend::setTourSeen(bool) {}
int Backend::startView() const { return 0; }
void Backend::setStartView(int) {}
QString Backend::themeMode() const { return {}; }
void Backend::setThemeMode(const QString&) {}
int Backend::textScale() const { return 0; }
void Backend::setTextScale(int) {}
int Backend::viewNow() const { return 0; }
void Backend::setViewNow(int) {}
bool Backend::drawerNow() const { return false; }
void Backend::setDrawerNow(bool) {}
int Backend::presetRev() const { return 0; }
bool Backend::firstBoot() const { return firstBoot_; }
void Backend::resetFlagged() {}
void Backend::restoreDefaults() {}
QString Backend::globalSetting(const QString&) const { return {}; }
void Backend::resetAllOverrides() {}
void Backend::restoreRowDefaults(int) {}
int Backend::customRowCount() const { return 0; }
void Backend::clearAllCustom() {}
int Backend::nextCustomRow(int) const { return -1; }
bool Backend::rowCustom(int) const { return false; }
bool Backend::rowHasSettings(int) const { return false; }
bool Backend::rowReportOverridden(int) const { return false; }
void Backend::setRowOverride(int, const QString&, const QString&) {}
void Backend::clearRowOverrides(int) {}
void Backend::clearRowSettingsOrMarked(int) {}
void Backend::pasteRowSettingsMany(const QVariantList&) {}
bool Backend::anySettingsIn(int) const { return false; }
void Backend::pinRowSuffix(int, const QString&) {}
bool Backend::rowSuffixPinned(int) const { return false; }
void Backend::copyRowSettings(int) {}
void Backend::pasteRowSettings(int) {}
bool Backend::hasCopiedSettings() const { return false; }
QString Backend::copiedSettingsText() const { return {}; }
QString Backend::rowOverride(int, const QString&) const { return {}; }
QString Backend::overridesText(int) const { return {}; }
bool Backend::rowDestOverridden(int) const { return false; }
int Backend::rowOverrideCount(int) const { return 0; }
QStringList Backend::presetNames(bool) const { return {}; }
bool Backend::presetExists(const QString&, bool) const { return false; }
void Backend::savePreset(const QString&, bool, int) {}
void Backend::applyPreset(const QString&, bool, int) {}
void Backend::deletePreset(const QString&, bool) {}
QString Backend::presetSummary(const QString&, bool) const { return {}; }
int Backend::presetChangeCount(const QString&, bool) const { return 0; }
QString Backend::activePreset(bool, int) const { return {}; }
void Backend::clearPreset(bool, int) {}
