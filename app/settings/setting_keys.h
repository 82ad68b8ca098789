// The conversion settings' fixed key tables and the words they are shown with: what loading
// drops, what "Restore defaults" clears, which keys make up the settings strip, and the labels
// and value words of the per-session settings and presets.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace setting_keys {

// Keys of older versions dropped at every load of the settings file.
extern const std::vector<std::string> kGone;
// Retired settings: dropped at every load, from every preset and from every row's pins.
extern const std::vector<std::string> kRemovedSettings;
// The switches "Restore defaults" clears, in order.
extern const std::vector<std::string> kRestoreFlags;
// The strip's keys (what a strip preset holds), in order.
extern const std::vector<std::string> kPresetKeys;
// Every key of the settings strip and of the destination below the queue: the only keys an
// undo of the settings moves.
extern const std::vector<std::string> kStripKeys;

bool is_removed_setting(const std::string& key);

}  // namespace setting_keys

// The label of a changed setting in the drawer's summary line ("Click tracks omitted");
// the key itself for a key without one.
QString changedSettingLabel(const std::string& key);

// The label of a setting in the per-session settings and presets ("Leave out Click tracks");
// the key itself for a key without one.
QString overrideLabel(const QString& key);

// The words of a setting's value: "on"/"off" for switches (the other way round for
// fx.no_stand_ins, whose label reads the inverse), the named choices of comments.mode and
// fx.bypassed, the suffix itself or "none".
QString overrideValueText(const QString& key, const QString& value);
