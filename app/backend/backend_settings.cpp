// The facade's side of the settings: the settings' values and the queue's settings passed on.
#include "backend/backend.h"
#include "compose/owners.h"
#include "editing/queue_settings_edits.h"
#include "settings/settings.h"

// ---- The settings file ----------------------------------------------------

// The settings read the file; the queue and the library take their fields from it.
void Backend::loadConfig() { owners_.loadConfig(); }

// Saving goes straight to the settings, while loading goes through the owners, since other parts
// also take their fields from the file.
void Backend::saveConfig() { settings_->save(); }

const vadodo::Config& Backend::config() const { return settings_->config(); }
bool Backend::copyForMode(int mode) const { return settings_->copyForMode(mode); }
// A reference to the settings' own list. Loading, restoring or deleting presets may change that
// list, so keep no iterator or element reference across those calls.
const std::vector<Preset>& Backend::presets() const { return settings_->presets(); }

// ---- Settings edits as undo steps -----------------------------------------

QueueSettingsEdits& Backend::queueSettings() const { return *owners_.queueSettings; }

// Goes through the queue's settings and not settings_, so a snapshot is put back by the same
// object that handles the restored defaults, the shared audio and the name suffix.
void Backend::restoreSettings(const SettingsSnap& snap) { queueSettings().restore(snap); }

// ---- The strip ------------------------------------------------------------

void Backend::setFlag(const std::string& key, bool on) { settings_->setFlag(key, on); }
// With setFlag, the one way by which the strip's keyed setters below write. What should hold for
// all those edits belongs behind these two calls, not in the single setters.
void Backend::setInt(const std::string& key, int value) { settings_->setInt(key, value); }

// The second argument is the value used when the key is not stored. With nothing stored,
// revealFolder() and notifyFinish() give true, while noClick() gives false. The key is spelled
// once in the getter and once in the setter: a typo in either still compiles, but the getter would
// no longer see what the setter wrote.
bool Backend::revealFolder() const { return settings_->flag("output.reveal_folder", true); }
void Backend::setRevealFolder(bool v) { setFlag("output.reveal_folder", v); }
bool Backend::notifyFinish() const { return settings_->flag("notify.on_finish", true); }
void Backend::setNotifyFinish(bool v) { setFlag("notify.on_finish", v); }
// From here down to noClipColors the fallback is false, so a missing key means the option is off.
// For names that begin with "no", true means the thing is left out.
bool Backend::noClick() const { return settings_->flag("content.no_click", false); }
void Backend::setNoClick(bool v) { setFlag("content.no_click", v); }
bool Backend::skipHidden() const { return settings_->flag("content.skip_hidden", false); }
void Backend::setSkipHidden(bool v) { setFlag("content.skip_hidden", v); }
bool Backend::skipInactive() const { return settings_->flag("content.skip_inactive", false); }
void Backend::setSkipInactive(bool v) { setFlag("content.skip_inactive", v); }
bool Backend::keepFrozen() const { return settings_->flag("tracks.keep_frozen", false); }
void Backend::setKeepFrozen(bool v) { setFlag("tracks.keep_frozen", v); }
bool Backend::plainFades() const { return settings_->flag("fades.plain", false); }
void Backend::setPlainFades(bool v) { setFlag("fades.plain", v); }
bool Backend::plainMaster() const { return settings_->flag("master.plain", false); }
void Backend::setPlainMaster(bool v) { setFlag("master.plain", v); }
bool Backend::dropAltTakes() const { return settings_->flag("content.drop_alt_takes", false); }
void Backend::setDropAltTakes(bool v) { setFlag("content.drop_alt_takes", v); }
bool Backend::noStretch() const { return settings_->flag("content.no_stretch", false); }
void Backend::setNoStretch(bool v) { setFlag("content.no_stretch", v); }
bool Backend::keepInaudible() const { return settings_->flag("midi.keep_inaudible", false); }
void Backend::setKeepInaudible(bool v) { setFlag("midi.keep_inaudible", v); }
// Method names and keys don't match word for word: this one is midi.truncate_to_clip, plainFades
// is fades.plain and noTrackColors is color.no_track. Search by the key when tracing a setting.
bool Backend::truncateMidi() const { return settings_->flag("midi.truncate_to_clip", false); }
void Backend::setTruncateMidi(bool v) { setFlag("midi.truncate_to_clip", v); }
bool Backend::noPlaceholders() const { return settings_->flag("fx.no_placeholders", false); }
void Backend::setNoPlaceholders(bool v) { setFlag("fx.no_placeholders", v); }
bool Backend::preferClap() const { return settings_->flag("fx.prefer_clap", false); }
void Backend::setPreferClap(bool v) { setFlag("fx.prefer_clap", v); }
// The drawer shows this one inverted ("Replace Avid plug-ins with REAPER's"); the key keeps
// its own sense.
bool Backend::noStandIns() const { return settings_->flag("fx.no_stand_ins", false); }
// Stores the value as given, since the drawer does the inverting: with "Replace" switched on it
// has to pass false here, which is also the fallback. Inverting again in this method would cancel
// the drawer's.
void Backend::setNoStandIns(bool v) { setFlag("fx.no_stand_ins", v); }
bool Backend::tempoRamps() const { return settings_->flag("timeline.tempo_ramps", false); }
void Backend::setTempoRamps(bool v) { setFlag("timeline.tempo_ramps", v); }
bool Backend::noTrackColors() const { return settings_->flag("color.no_track", false); }
void Backend::setNoTrackColors(bool v) { setFlag("color.no_track", v); }
bool Backend::noClipColors() const { return settings_->flag("color.no_clip", false); }
void Backend::setNoClipColors(bool v) { setFlag("color.no_clip", v); }
// The numbers pass no fallback, unlike the flags, so the value for a missing key is settled inside
// number(). The setters check no range either.
int Backend::ptTheme() const { return settings_->number("clips.pt_theme"); }
void Backend::setPtTheme(int v) { setInt("clips.pt_theme", v); }
int Backend::commentsMode() const { return settings_->number("comments.mode"); }
void Backend::setCommentsMode(int v) { setInt("comments.mode", v); }
int Backend::bypassedMode() const { return settings_->number("fx.bypassed"); }
void Backend::setBypassedMode(int v) { setInt("fx.bypassed", v); }

// The two strip settings kept in the queue's settings.
bool Backend::shareAudio() const { return queueSettings().shareAudio(); }
// Getter and setter both have to go through queueSettings(); writing this through setFlag would
// leave the queue's own value unchanged.
void Backend::setShareAudio(bool v) { queueSettings().setShareAudio(v); }
QString Backend::nameSuffix() const { return queueSettings().nameSuffix(); }
// rowProjectNameFor falls back on the queue's suffix when a row has no output.suffix of its own.
// With the base "Song" and the suffix "_x", such a row previews as "Song_x", while a row with its
// own suffix keeps that one.
void Backend::setNameSuffix(const QString& v) { queueSettings().setNameSuffix(v); }

// ---- Interface settings: no undo step, not held back by a run --------------

bool Backend::tourSeen() const { return settings_->tourSeen(); }
// The interface settings have methods of their own instead of a key passed to setFlag or setInt,
// so their keys and fallbacks are not seen here.
void Backend::setTourSeen(bool v) { settings_->setTourSeen(v); }
int Backend::startView() const { return settings_->startView(); }
void Backend::setStartView(int v) { settings_->setStartView(v); }
QString Backend::themeMode() const { return settings_->themeMode(); }
void Backend::setThemeMode(const QString& v) { settings_->setThemeMode(v); }
int Backend::textScale() const { return settings_->textScale(); }
void Backend::setTextScale(int v) { settings_->setTextScale(v); }
// Kept apart from startView: each has its own getter and setter, and setting one doesn't set the
// other here.
int Backend::viewNow() const { return settings_->viewNow(); }
void Backend::setViewNow(int v) { settings_->setViewNow(v); }
bool Backend::drawerNow() const { return settings_->drawerNow(); }
void Backend::setDrawerNow(bool v) { settings_->setDrawerNow(v); }
// Read only through the facade: there is no setter beside it, as the other interface settings
// have.
bool Backend::firstBoot() const { return settings_->firstBoot(); }

// ---- Restore defaults, reset and the changed-settings line -----------------

void Backend::restoreDefaults() { queueSettings().restoreDefaults(); }

// Goes to settings_, while restoreDefaults goes to the queue's settings, so the two are not
// interchangeable.
void Backend::resetFlagged() { settings_->resetFlagged(); }

// The labels, the text and the count are asked of the settings anew at each call and nothing is
// cached here, so a view has to read them again after settingsChanged.
QStringList Backend::dottedLabels() const { return settings_->dottedLabels(); }
QString Backend::flaggedText() const { return settings_->flaggedText(); }
int Backend::flaggedCount() const { return settings_->flaggedCount(); }
// Gives text whatever the setting's own type, as rowOverride does for a single row.
QString Backend::globalSetting(const QString& key) const { return settings_->globalSetting(key); }
