/*
 * Holds the key lists that the settings code loops over and the tables that turn keys and values
 * into words. Keys are matched as exact text, so a spelling has to agree in every list and table
 * that uses it. kStripKeys is built from kPresetKeys, so a key added to the preset list joins the
 * undo strip as well. The two label tables word the same key differently, and look_up serves both.
 */
#include "settings/setting_keys.h"

#include <algorithm>
#include <utility>

namespace setting_keys {

const std::vector<std::string> kGone = {"fx.predict", "fx.no_predict", "help.predict_ack",
                                        "help.predict_seen"};

// is_removed_setting looks only in this list. A key placed in kGone instead is dropped from the
// settings file's values but stays in presets.
const std::vector<std::string> kRemovedSettings = {"content.no_fades", "routing.no_sidechain",
                                                   "fx.keep_plugin_midi", "fx.prefer_vst2",
                                                   "clips.recover_deleted"};

// clearToDefaults erases these and then deals with comments.mode, fx.bypassed, the color keys and
// three switches by itself.
const std::vector<std::string> kRestoreFlags = {
    "content.no_click",   "content.drop_alt_takes", "content.skip_hidden",
    "content.skip_inactive", "tracks.keep_frozen",  "fades.plain",
    "master.plain",       "content.no_stretch",     "midi.keep_inaudible",
    "midi.truncate_to_clip", "fx.no_placeholders",  "fx.prefer_clap",
    "timeline.tempo_ramps", "fx.no_stand_ins"};

// Must stay above kStripKeys, which copies this list while globals are being initialised. Within
// one file that runs in order of definition, so an earlier kStripKeys would read a vector that is
// not yet built.
const std::vector<std::string> kPresetKeys = {
    "content.no_click",    "content.drop_alt_takes", "content.skip_hidden",
    "content.skip_inactive", "tracks.keep_frozen",   "fades.plain",
    "master.plain",        "content.no_stretch",     "midi.keep_inaudible",
    "midi.truncate_to_clip", "fx.no_placeholders",   "fx.prefer_clap",
    "comments.mode",       "fx.bypassed",            "timeline.tempo_ramps",
    "fx.no_stand_ins",     "media.share_audio",      "output.reveal_folder",
    "notify.on_finish",    "color.no_track",         "color.no_clip",
    "output.suffix"};

namespace {

// Takes `first` by value, so the list passed in stays as it was and the copy is extended.
std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

}  // namespace

// A strip holds what a preset holds, then its own destination and media keys.
const std::vector<std::string> kStripKeys = joined(kPresetKeys, {
    "clips.pt_theme",      "fx.skip_bypassed",
    "tempo.override",      "dest.mode",              "dest.path",
    "media.copy",          "media.copy.reaper",      "media.copy.beside",
    "media.copy.folder"});

bool is_removed_setting(const std::string& key) {
    return std::find(kRemovedSettings.begin(), kRemovedSettings.end(), key) !=
           kRemovedSettings.end();
}

}  // namespace setting_keys

namespace {

using Words = std::pair<const char*, const char*>;

// Settings that dottedLabels words itself, such as fx.prefer_clap, have no row here.
const Words kChangedLabels[] = {
    {"content.no_click", "Click tracks omitted"},
    {"content.skip_hidden", "Hidden tracks left out"},
    {"content.skip_inactive", "Inactive tracks left out"},
    {"tracks.keep_frozen", "Frozen tracks kept frozen"},
    {"fades.plain", "REAPER fades only"},
    {"master.plain", "Master fader kept on REAPER's master"},
    {"content.drop_alt_takes", "Alternate takes dropped"},
    {"content.no_stretch", "Elastic audio ignored"},
    {"midi.keep_inaudible", "Silenced MIDI notes played"},
    {"midi.truncate_to_clip", "MIDI notes cut at clip edge"},
    {"fx.no_placeholders", "Plug-ins REAPER lacks left out"},
    {"fx.skip_bypassed", "Bypassed plug-ins skipped"},
};

// fx.no_stand_ins is labelled with the opposite of its key, and overrideValueText swaps on and off
// to match. Change the two together.
const Words kOverrideLabels[] = {
    {"content.no_click", "Leave out Click tracks"},
    {"content.skip_hidden", "Leave out hidden tracks"},
    {"content.skip_inactive", "Leave out inactive tracks"},
    {"tracks.keep_frozen", "Keep frozen tracks frozen"},
    {"fades.plain", "Use REAPER fades only"},
    {"master.plain", "Keep the master fader on REAPER's master"},
    {"content.drop_alt_takes", "Drop alternate takes"},
    {"content.no_stretch", "Ignore elastic audio"},
    {"fx.prefer_clap", "Prefer CLAP builds"},
    {"timeline.tempo_ramps", "Tempo ramps as ramps"},
    {"fx.no_stand_ins", "Replace Avid plug-ins with REAPER's"},
    {"fx.no_placeholders", "Leave out plug-ins REAPER doesn't have"},
    {"midi.keep_inaudible", "Play MIDI notes Pro Tools silences"},
    {"midi.truncate_to_clip", "Cut MIDI notes at clip edge"},
    {"comments.mode", "Track comments"},
    {"fx.bypassed", "Bypassed plug-ins"},
    {"output.suffix", "Name suffix"},
    {"media.share_audio", "Share one copy of audio"},
    {"output.reveal_folder", "Open folder when done"},
    {"notify.on_finish", "Notify when finished"},
    {"color.no_track", "Leave out track colors"},
    {"color.no_clip", "Leave out clip colors"},
    {"clips.pt_theme", "Pro Tools theme"},
};

// N is deduced from the array, so a table can grow without a count to update. The first row with
// the key wins.
template <std::size_t N>
QString look_up(const Words (&table)[N], const std::string& key) {
    for (const Words& w : table)
        if (key == w.first) return QString::fromUtf8(w.second);
    return QString::fromStdString(key);
}

}  // namespace

QString changedSettingLabel(const std::string& key) { return look_up(kChangedLabels, key); }

QString overrideLabel(const QString& key) { return look_up(kOverrideLabels, key.toStdString()); }

QString overrideValueText(const QString& key, const QString& value) {
    // Only "1" and "true" count as on; "yes", "2" and an empty value read as off. The named
    // settings therefore return before the last line, or comments.mode "2" would be shown as
    // "off".
    const bool on = value == QLatin1String("1") || value == QLatin1String("true");
    if (key == QLatin1String("output.suffix"))
        return value.isEmpty() ? QStringLiteral("none") : value;
    if (key == QLatin1String("comments.mode")) {
        if (value == QLatin1String("1")) return QStringLiteral("Item");
        if (value == QLatin1String("2")) return QStringLiteral("Nowhere");
        // Also taken for "0", an empty value and an unknown number.
        return QStringLiteral("Project notes");
    }
    if (key == QLatin1String("fx.bypassed")) {
        if (value == QLatin1String("1")) return QStringLiteral("Offline");
        if (value == QLatin1String("2")) return QStringLiteral("Left out");
        return QStringLiteral("Kept, bypassed");
    }
    // A stored "1" comes out as "Replace Avid plug-ins with REAPER's: off" in a preset's summary.
    if (key == QLatin1String("fx.no_stand_ins")) return on ? QStringLiteral("off") : QStringLiteral("on");
    return on ? QStringLiteral("on") : QStringLiteral("off");
}
