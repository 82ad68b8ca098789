// Settings, per-session overrides and presets.
#include "backend/backend.h"

#include <QDir>

#include <climits>

#include "common/data_files.h"
#include "settings/setting_keys.h"
#include "platform.h"
#include "text_lines.h"

namespace {

const char* const kCopyKeys[3] = {"media.copy.reaper", "media.copy.beside", "media.copy.folder"};

// The number at the start of a text (after blanks, with an optional sign), clamped to int;
// 0 when the text does not start with one.
int leading_int(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > INT_MAX) v = INT_MAX + 1LL;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

std::string join_hidden(const std::vector<std::string>& hidden) {
    std::string out;
    for (const std::string& h : hidden) {
        if (!out.empty()) out += ';';
        out += h;
    }
    return out;
}

}  // namespace

// ---- The settings file ----------------------------------------------------

// Read once at construction. An unreadable file is a first boot with every default; keys of
// older versions are dropped, and the copy-media choices of files from before the per-mode
// keys start from their defaults again.
void Backend::loadConfig() {
    std::string text;
    firstBoot_ = !readDataFile("vantrel.cfg", data_files::kConfigMaxBytes, text);
    config_ = firstBoot_ ? vadodo::Config() : vadodo::Config::parse(text);
    if (!firstBoot_) {
        // Lines that hold no setting (and are no comment) are written back as they were.
        std::string kept;
        int count = 0;
        vadodo::for_each_line(text, [&](const std::string& line) {
            const std::size_t first = line.find_first_not_of(" \t\r\v\f");
            if (first == std::string::npos || line[first] == '#' || line[first] == ';') return;
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos && line.find_first_not_of(" \t", first) < eq) return;
            kept += line + '\n';
            ++count;
        });
        keepDataLines("vantrel.cfg", kept, count);
    }

    for (const std::string& key : setting_keys::kGone) config_.erase(key);
    for (const std::string& key : setting_keys::kRemovedSettings) config_.erase(key);

    if (leading_int(config_.get("media.copy.rev", "0")) < 2) {
        for (const char* key : kCopyKeys) config_.erase(key);
        config_.erase("media.copy_set");
        config_.set("media.copy.rev", "2");
    }

    const bool legacy = config_.get_bool("media.copy", true);
    const bool seeded_from_legacy = config_.get_bool("media.copy_set", false);
    bool any_mode_key = false;
    for (const char* key : kCopyKeys) any_mode_key = any_mode_key || config_.has(key);
    if (!any_mode_key && seeded_from_legacy)
        for (bool& c : copyForMode_) c = legacy;
    for (int m = 0; m < 3; ++m) copyForMode_[m] = config_.get_bool(kCopyKeys[m], copyForMode_[m]);

    vadodo::QueueSettings& qs = queue_->doc().settings;
    qs.dest_mode = leading_int(config_.get("dest.mode", "1"));
    qs.media_mode = 1;
    if (qs.dest_mode >= 0 && qs.dest_mode <= 2) qs.media_mode = copyForMode_[qs.dest_mode] ? 1 : 0;
    qs.dest_path = config_.get("dest.path");
    qs.suffix = config_.get("output.suffix");

    libraryRoot_ = QDir::toNativeSeparators(QString::fromStdString(config_.get("library.root")))
                       .toStdString();
    libraryPrefs_.groupByFolder = config_.get_bool("library.group_by_folder", false);
    libraryPrefs_.sort = leading_int(config_.get("library.sort", "0"));
    libraryPrefs_.only = leading_int(config_.get("library.only", "0"));

    viewNow_ = 0;
    drawerNow_ = false;

    tourSeen_ = config_.get_bool("help.tour_seen", false);
    qs.share_audio = config_.get_bool("media.share_audio", true);
    libraryPrefs_.showBackups = config_.get_bool("library.show_backups", false);

    libraryPrefs_.hidden.clear();
    const std::string hidden = config_.get("library.hidden");
    std::size_t start = 0;
    while (start <= hidden.size()) {
        std::size_t end = hidden.find(';', start);
        if (end == std::string::npos) end = hidden.size();
        if (end > start) libraryPrefs_.hidden.push_back(hidden.substr(start, end - start));
        start = end + 1;
    }
}

void Backend::copyMirroredFields(vadodo::Config& c) const {
    const vadodo::QueueSettings& qs = queue_->doc().settings;
    c.set_bool("media.copy", qs.media_mode == 1);
    for (int m = 0; m < 3; ++m) c.set_bool(kCopyKeys[m], copyForMode_[m]);
    c.set_bool("help.tour_seen", tourSeen_);
    c.set_bool("media.share_audio", qs.share_audio);
    c.set("dest.mode", std::to_string(qs.dest_mode));
    c.set("dest.path", qs.dest_path);
    c.set("output.suffix", qs.suffix);
    c.set("library.root", libraryRoot_);
    c.set_bool("library.group_by_folder", libraryPrefs_.groupByFolder);
    c.set("library.sort", std::to_string(libraryPrefs_.sort));
    c.set("library.only", std::to_string(libraryPrefs_.only));
    c.set_bool("library.show_backups", libraryPrefs_.showBackups);
    c.set("library.hidden", join_hidden(libraryPrefs_.hidden));
}

// The whole file, every time, through a temporary file and a rename; a failed write is
// ignored (the settings stay as set and the next change saves again).
void Backend::saveConfig() {
    copyMirroredFields(config_);
    writeDataFile("vantrel.cfg", config_.serialize());
}

// ---- Settings edits as undo steps -----------------------------------------

// The strip's part of the settings, with the mirrored fields as they would be saved.
Backend::SettingsSnap Backend::settingsSnap() const {
    vadodo::Config c = config_;
    copyMirroredFields(c);
    SettingsSnap snap;
    snap.settings = queue_->doc().settings;
    for (int m = 0; m < 3; ++m) snap.copyForMode[m] = copyForMode_[m];
    for (const std::string& key : setting_keys::kStripKeys)
        if (c.has(key)) snap.strip[key] = c.get(key);
    return snap;
}

// The text is taken with the mirrored fields in place, so an edit that changes nothing
// compares equal even before the first save of a session.
void Backend::beginSettingsEdit() {
    copyMirroredFields(config_);
    open_settings_edit(settingsEdit_, config_.serialize(), undo_->redoSteps(), undo_->pushes());
    pushUndo();
}

void Backend::endSettingsEdit() {
    if (undo_->held()) return;
    const bool took_step = undo_->pushes() != settingsEdit_.pushes && undo_->canUndo();
    if (close_settings_edit(settingsEdit_, config_.serialize(), undo_->undoSteps(), undo_->redoSteps(),
                            undo_->pushes())) {
        if (took_step) undo_->forgetPush();  // the step is gone as if never taken
        queue_->announce();
    }
}

void Backend::endQueueSettingsEdit() {
    saveConfig();
    endSettingsEdit();
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    emit settingsChanged();
    queue_->announce();
}

// Only the strip's keys move; every other key keeps the value it has now.
void Backend::restoreSettings(const SettingsSnap& snap) {
    queue_->doc().settings = snap.settings;
    for (int m = 0; m < 3; ++m) copyForMode_[m] = snap.copyForMode[m];
    for (const std::string& key : setting_keys::kStripKeys) {
        const auto it = snap.strip.find(key);
        if (it != snap.strip.end())
            config_.set(key, it->second);
        else
            config_.erase(key);
    }
    saveConfig();
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    emit settingsChanged();
}

// ---- The strip ------------------------------------------------------------

void Backend::setFlag(const std::string& key, bool on) {
    if (converting()) return;
    beginSettingsEdit();
    config_.set_bool(key, on);
    saveConfig();
    endSettingsEdit();
    emit settingsChanged();
}

void Backend::setInt(const std::string& key, int value) {
    if (converting()) return;
    beginSettingsEdit();
    config_.set(key, std::to_string(value));
    saveConfig();
    endSettingsEdit();
    emit settingsChanged();
}

bool Backend::revealFolder() const { return config_.get_bool("output.reveal_folder", true); }
void Backend::setRevealFolder(bool v) { setFlag("output.reveal_folder", v); }
bool Backend::notifyFinish() const { return config_.get_bool("notify.on_finish", true); }
void Backend::setNotifyFinish(bool v) { setFlag("notify.on_finish", v); }
bool Backend::noClick() const { return config_.get_bool("content.no_click", false); }
void Backend::setNoClick(bool v) { setFlag("content.no_click", v); }
bool Backend::skipHidden() const { return config_.get_bool("content.skip_hidden", false); }
void Backend::setSkipHidden(bool v) { setFlag("content.skip_hidden", v); }
bool Backend::skipInactive() const { return config_.get_bool("content.skip_inactive", false); }
void Backend::setSkipInactive(bool v) { setFlag("content.skip_inactive", v); }
bool Backend::keepFrozen() const { return config_.get_bool("tracks.keep_frozen", false); }
void Backend::setKeepFrozen(bool v) { setFlag("tracks.keep_frozen", v); }
bool Backend::plainFades() const { return config_.get_bool("fades.plain", false); }
void Backend::setPlainFades(bool v) { setFlag("fades.plain", v); }
bool Backend::plainMaster() const { return config_.get_bool("master.plain", false); }
void Backend::setPlainMaster(bool v) { setFlag("master.plain", v); }
bool Backend::dropAltTakes() const { return config_.get_bool("content.drop_alt_takes", false); }
void Backend::setDropAltTakes(bool v) { setFlag("content.drop_alt_takes", v); }
bool Backend::noStretch() const { return config_.get_bool("content.no_stretch", false); }
void Backend::setNoStretch(bool v) { setFlag("content.no_stretch", v); }
bool Backend::keepInaudible() const { return config_.get_bool("midi.keep_inaudible", false); }
void Backend::setKeepInaudible(bool v) { setFlag("midi.keep_inaudible", v); }
bool Backend::truncateMidi() const { return config_.get_bool("midi.truncate_to_clip", false); }
void Backend::setTruncateMidi(bool v) { setFlag("midi.truncate_to_clip", v); }
bool Backend::noPlaceholders() const { return config_.get_bool("fx.no_placeholders", false); }
void Backend::setNoPlaceholders(bool v) { setFlag("fx.no_placeholders", v); }
bool Backend::preferClap() const { return config_.get_bool("fx.prefer_clap", false); }
void Backend::setPreferClap(bool v) { setFlag("fx.prefer_clap", v); }
// The drawer shows this one inverted ("Replace Avid plug-ins with REAPER's"); the key keeps
// its own sense.
bool Backend::noStandIns() const { return config_.get_bool("fx.no_stand_ins", false); }
void Backend::setNoStandIns(bool v) { setFlag("fx.no_stand_ins", v); }
bool Backend::tempoRamps() const { return config_.get_bool("timeline.tempo_ramps", false); }
void Backend::setTempoRamps(bool v) { setFlag("timeline.tempo_ramps", v); }
bool Backend::noTrackColors() const { return config_.get_bool("color.no_track", false); }
void Backend::setNoTrackColors(bool v) { setFlag("color.no_track", v); }
bool Backend::noClipColors() const { return config_.get_bool("color.no_clip", false); }
void Backend::setNoClipColors(bool v) { setFlag("color.no_clip", v); }
int Backend::ptTheme() const { return leading_int(config_.get("clips.pt_theme", "0")); }
void Backend::setPtTheme(int v) { setInt("clips.pt_theme", v); }
int Backend::commentsMode() const { return leading_int(config_.get("comments.mode", "0")); }
void Backend::setCommentsMode(int v) { setInt("comments.mode", v); }
int Backend::bypassedMode() const { return leading_int(config_.get("fx.bypassed", "0")); }
void Backend::setBypassedMode(int v) { setInt("fx.bypassed", v); }

// The two strip settings kept in the queue's settings: both feed every row's name or shares.
bool Backend::shareAudio() const { return queue_->doc().settings.share_audio; }
void Backend::setShareAudio(bool v) {
    if (converting()) return;
    beginSettingsEdit();
    queue_->doc().settings.share_audio = v;
    endQueueSettingsEdit();
}

QString Backend::nameSuffix() const { return QString::fromStdString(queue_->doc().settings.suffix); }
void Backend::setNameSuffix(const QString& v) {
    if (converting()) return;
    beginSettingsEdit();
    queue_->doc().settings.suffix = v.toStdString();
    endQueueSettingsEdit();
}

// ---- Interface settings: no undo step, not held back by a run --------------

bool Backend::tourSeen() const { return tourSeen_; }
void Backend::setTourSeen(bool v) {
    if (v == tourSeen_) return;
    tourSeen_ = v;
    saveConfig();
    emit settingsChanged();
}

int Backend::startView() const { return leading_int(config_.get("ui.view", "0")); }
void Backend::setStartView(int v) {
    if (v == startView()) return;
    config_.set("ui.view", v == 1 ? "1" : "0");
    saveConfig();
}

QString Backend::themeMode() const { return QString::fromStdString(config_.get("ui.theme", "dark")); }
void Backend::setThemeMode(const QString& v) {
    const QString mode = (v == QLatin1String("dark") || v == QLatin1String("light"))
                             ? v
                             : QStringLiteral("system");
    if (mode == themeMode()) return;
    config_.set("ui.theme", mode.toStdString());
    saveConfig();
    emit settingsChanged();
}

int Backend::textScale() const {
    const std::string s = config_.get("ui.text_scale", "100");
    if (s == "125") return 125;
    if (s == "150") return 150;
    return 100;
}
void Backend::setTextScale(int v) {
    const int scale = (v == 125 || v == 150) ? v : 100;
    if (scale == textScale()) return;
    config_.set("ui.text_scale", std::to_string(scale));
    saveConfig();
    emit settingsChanged();
}

int Backend::viewNow() const { return viewNow_; }
void Backend::setViewNow(int v) { viewNow_ = v; }
bool Backend::drawerNow() const { return drawerNow_; }
void Backend::setDrawerNow(bool v) { drawerNow_ = v; }
bool Backend::firstBoot() const { return firstBoot_; }

// ---- Restore defaults, reset and the changed-settings line -----------------

void Backend::restoreDefaults() {
    if (converting()) return;
    beginSettingsEdit();
    for (const std::string& key : setting_keys::kRestoreFlags) config_.erase(key);
    for (const char* key : {"comments.mode", "fx.bypassed", "color.no_track", "color.no_clip"})
        config_.erase(key);
    config_.set_bool("media.share_audio", true);
    queue_->doc().settings.share_audio = true;
    config_.set_bool("output.reveal_folder", true);
    config_.set_bool("notify.on_finish", true);
    queue_->doc().settings.suffix.clear();
    endQueueSettingsEdit();
}

void Backend::resetFlagged() {
    if (converting()) return;
    beginSettingsEdit();
    for (const std::string& key : config_.active_flagged()) config_.set(key, "false");
    // A tempo override reads as switched on with any value but 0, "false" included.
    for (const std::string& key : config_.active_flagged()) config_.set(key, "0");
    for (const char* key : {"fx.prefer_clap", "timeline.tempo_ramps", "fx.no_stand_ins",
                            "comments.mode", "fx.bypassed", "color.no_track", "color.no_clip"})
        config_.erase(key);
    saveConfig();
    endSettingsEdit();
    emit settingsChanged();
}

QStringList Backend::dottedLabels() const {
    QStringList out;
    for (const std::string& key : config_.active_flagged()) out << changedSettingLabel(key);
    const int comments = commentsMode();
    const int bypassed = bypassedMode();
    if (preferClap()) out << QStringLiteral("CLAP preferred");
    if (tempoRamps()) out << QStringLiteral("Tempo ramps as ramps");
    if (noStandIns()) out << QStringLiteral("Avid plug-ins not replaced");
    if (comments == 1) out << QStringLiteral("Comments as items");
    if (comments == 2) out << QStringLiteral("Comments left out");
    if (bypassed == 1) out << QStringLiteral("Bypassed plug-ins offline");
    if (bypassed == 2) out << QStringLiteral("Bypassed plug-ins left out");
    if (noTrackColors()) out << QStringLiteral("Track colors left out");
    if (noClipColors()) out << QStringLiteral("Clip colors left out");
    return out;
}

QString Backend::flaggedText() const { return dottedLabels().join(QStringLiteral(" \u00b7 ")); }
int Backend::flaggedCount() const { return static_cast<int>(dottedLabels().size()); }

// The strip's value of a key in the form the per-session settings compare.
QString Backend::globalSetting(const QString& key) const {
    const std::string k = key.toStdString();
    if (k == "output.suffix") return QString::fromStdString(config_.get(k, ""));
    if (k == "comments.mode" || k == "fx.bypassed") return QString::fromStdString(config_.get(k, "0"));
    return config_.get_bool(k, false) ? QStringLiteral("1") : QStringLiteral("0");
}

// ---- Per-session overrides and presets ------------------------------------

