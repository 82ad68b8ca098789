/*
 * Keeps the settings, their undo snapshots and the presets, and words them for the interface.
 * config_ holds the keys of vantrel.cfg, while some values live in fields of their own and are
 * copied into it by mirrorInto before it is serialised. A strip edit runs beginEdit, the change,
 * save and endEdit in that order; interface settings such as the theme just save. Presets are a
 * separate list, written whole to presets.tsv after a save, a delete or a restore, with presetRev_
 * raised and presetsChanged emitted.
 */
#include "settings/settings.h"

#include "queue_row.h"

#include <algorithm>
#include <climits>

#include "common/data_files.h"
#include "common/text_helpers.h"
#include "platform.h"
#include "session_scan.h"
#include "settings/setting_keys.h"
#include "text_lines.h"

namespace {

const char* const kCopyKeys[3] = {"media.copy.reaper", "media.copy.beside", "media.copy.folder"};
// Stands between the key=value pairs inside one field of presets.tsv. clean_value strips it, so a
// saved value cannot split into two pairs.
constexpr char16_t kUnitSeparator = u'\x1f';

// Tabs and line ends count too, so a caller that wants them as spaces has to replace them first,
// as clean_cell does through tsvSafe.
bool is_control(char32_t c) { return c < 0x20 || c == 0x7f; }

// Text fit for one cell of presets.tsv: tabs and line ends become spaces, every other control
// character (the unit separator among them) goes.
QString clean_cell(const QString& text) {
    QString out;
    for (const char32_t c : tsvSafe(text).toUcs4())
        if (!is_control(c)) out += QString::fromUcs4(&c, 1);
    return out;
}

// Unlike clean_cell, this drops tabs and line ends without putting a space: "a\tb" becomes "ab".
std::string clean_value(const std::string& v) {
    QString out;
    for (const char32_t c : QString::fromStdString(v).toUcs4())
        if (!is_control(c)) out += QString::fromUcs4(&c, 1);
    return out.toStdString();
}

// Keys the file can hold: not empty, no "=", no control characters.
bool storable_key(const std::string& key) {
    // "=" is barred because loadPresets cuts each pair at its first one: key "a=b" with value "1"
    // would come back as key "a" with value "b=1".
    if (key.empty() || key.find('=') != std::string::npos) return false;
    return std::none_of(key.begin(), key.end(), [](char c) { return is_control(static_cast<unsigned char>(c)); });
}

std::map<std::string, std::string> clean_values(const std::map<std::string, std::string>& values) {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : values)
        if (storable_key(k)) out[k] = clean_value(v);
    return out;
}

// The name as saved: clean, trimmed and at most 60 UTF-16 units (never half a pair).
QString preset_name(const QString& typed) {
    QString n = clean_cell(typed).trimmed();
    // Unit 59 is the last one a cut at 60 would keep. If it is the first half of a surrogate pair,
    // the cut moves down to 59; the second trim removes a space the cut may leave at the end.
    if (n.size() > 60) n = n.left(n.at(59).isHighSurrogate() ? 59 : 60).trimmed();
    return n;
}

}  // namespace

Settings::Settings(Files& files, const RunLock& lock, UndoHistory& undo, QObject* parent)
    : QObject(parent), files_(files), lock_(lock), undo_(undo) {
    // Registers this object's share of an undo snapshot. The callback captures `this`, so it must
    // not be called once the object is gone.
    undo_.addPart([this](UndoSnapshot& s) {
        snapInto(s.settings);
        s.view = viewNow_;
        s.drawer = drawerNow_;
        s.presets = presets_;
    });
}

Settings::~Settings() = default;

// Reads blanks, one optional sign, then digits up to the first other character. " -12x" gives -12,
// "" and "abc" give 0, and "99999999999" gives INT_MAX.
int Settings::leadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Holding v at INT_MAX + 1 keeps v * 10 from overflowing however many digits follow. The
        // extra 1 lets "-2147483648" come out exactly as INT_MIN.
        if (v > INT_MAX) v = INT_MAX + 1LL;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// ---- The settings file ----------------------------------------------------

void Settings::load() {
    std::string text;
    firstBoot_ = !files_.read("vantrel.cfg", data_files::kConfigMaxBytes, text);
    config_ = firstBoot_ ? vadodo::Config() : vadodo::Config::parse(text);
    if (!firstBoot_) {
        // Lines that hold no setting (and are no comment) are written back as they were.
        std::string kept;
        int count = 0;
        vadodo::for_each_line(text, [&](const std::string& line) {
            const std::size_t first = line.find_first_not_of(" \t\r\v\f");
            if (first == std::string::npos || line[first] == '#' || line[first] == ';') return;
            const std::size_t eq = line.find('=');
            // A setting needs something other than blanks before its "=": "a=1" passes, while "=1"
            // and "abc" are kept as they were.
            if (eq != std::string::npos && line.find_first_not_of(" \t", first) < eq) return;
            kept += line + '\n';
            ++count;
        });
        files_.keepLines("vantrel.cfg", kept, count);
    }

    // The keys leave config_ only; the file on disk holds them until the next save.
    for (const std::string& key : setting_keys::kGone) config_.erase(key);
    for (const std::string& key : setting_keys::kRemovedSettings) config_.erase(key);

    // A file without media.copy.rev reads as 0, so it loses its three copy keys and media.copy_set
    // here. This must run before the code below reads those keys. The new "2" reaches the disk
    // only with a save.
    if (leadingInt(config_.get("media.copy.rev", "0")) < 2) {
        for (const char* key : kCopyKeys) config_.erase(key);
        config_.erase("media.copy_set");
        config_.set("media.copy.rev", "2");
    }

    const bool legacy = config_.get_bool("media.copy", true);
    const bool seeded_from_legacy = config_.get_bool("media.copy_set", false);
    bool any_mode_key = false;
    for (const char* key : kCopyKeys) any_mode_key = any_mode_key || config_.has(key);
    // The single media.copy value fills all three modes only when media.copy_set is on and no mode
    // has a key of its own. With even one mode key present, the modes without one keep what
    // copyForMode_ already holds.
    if (!any_mode_key && seeded_from_legacy)
        for (bool& c : copyForMode_) c = legacy;
    for (int m = 0; m < 3; ++m) copyForMode_[m] = config_.get_bool(kCopyKeys[m], copyForMode_[m]);

    viewNow_ = 0;
    drawerNow_ = false;
    tourSeen_ = config_.get_bool("help.tour_seen", false);
}

// Writes to the config passed in, not to config_, so that the const snapInto can apply it to a
// copy. Values owned by other code come in through mirrors_.
void Settings::mirrorInto(vadodo::Config& c) const {
    for (int m = 0; m < 3; ++m) c.set_bool(kCopyKeys[m], copyForMode_[m]);
    c.set_bool("help.tour_seen", tourSeen_);
    for (const Mirror& mirror : mirrors_) mirror(c);
}

void Settings::save() {
    // Without this step a changed copyForMode_ or tourSeen_ would miss the file.
    mirrorInto(config_);
    files_.write("vantrel.cfg", config_.serialize());
}

void Settings::saveSoon() {
    mirrorInto(config_);
    // The text is made now, not when the write happens, so a later change needs a save of its own.
    files_.writeSoon("vantrel.cfg", config_.serialize());
}

// Modes outside 0 to 2 are ignored. Nothing is saved and no undo step is taken here; that is left
// to the caller.
void Settings::setCopyForMode(int mode, bool on) {
    if (mode >= 0 && mode < 3) copyForMode_[mode] = on;
}

// ---- Settings edits as undo steps -----------------------------------------

void Settings::snapInto(UndoSettings& snap) const {
    vadodo::Config c = config_;
    mirrorInto(c);
    for (int m = 0; m < 3; ++m) snap.copyForMode[m] = copyForMode_[m];
    // Only keys that are set go into the snapshot. restoreStrip reads a missing key as "was unset
    // then" and erases it, so a value set after the snapshot does not survive.
    snap.strip.clear();
    for (const std::string& key : setting_keys::kStripKeys)
        if (c.has(key)) snap.strip[key] = c.get(key);
}

// Only the strip's keys move; every other key keeps the value it has now.
void Settings::restoreStrip(const UndoSettings& snap) {
    // The array has to be restored along with the keys: the next mirrorInto writes it over the
    // three media.copy.* mode keys and would undo a restore of the keys alone.
    for (int m = 0; m < 3; ++m) copyForMode_[m] = snap.copyForMode[m];
    for (const std::string& key : setting_keys::kStripKeys) {
        const auto it = snap.strip.find(key);
        if (it != snap.strip.end())
            config_.set(key, it->second);
        else
            config_.erase(key);
    }
}

// The text is taken with the mirrored fields in place, so an edit that changes nothing
// compares equal even before the first save of a session.
void Settings::beginEdit() {
    mirrorInto(config_);
    // The redo steps and the push count are taken before push(), so endEdit can tell whether this
    // edit really added a step.
    open_settings_edit(edit_, config_.serialize(), undo_.redoSteps(), undo_.pushes());
    undo_.push();
}

void Settings::endEdit() {
    // While undo_ is held, the edit is neither compared nor announced.
    if (undo_.held()) return;
    // Worked out before close_settings_edit, which may take the step back; canUndo() could then
    // answer differently.
    const bool took_step = undo_.pushes() != edit_.pushes && undo_.canUndo();
    if (close_settings_edit(edit_, config_.serialize(), undo_.undoSteps(), undo_.redoSteps(), undo_.pushes())) {
        if (took_step) undo_.forgetPush();  // the step is gone as if never taken
        undo_.announce();
    }
}

// ---- The strip ------------------------------------------------------------

void Settings::setFlag(const std::string& key, bool on) {
    // A running conversion makes this a silent no-op. save() mirrors the fields into config_, so
    // with endEdit() after it the comparison sees the text that was written. The signal comes
    // last, when value, file and undo step agree.
    if (lock_.converting()) return;
    beginEdit();
    config_.set_bool(key, on);
    save();
    endEdit();
    emit settingsChanged();
}

void Settings::setInt(const std::string& key, int value) {
    if (lock_.converting()) return;
    beginEdit();
    config_.set(key, std::to_string(value));
    save();
    endEdit();
    emit settingsChanged();
}

// ---- Interface settings ---------------------------------------------------

void Settings::setTourSeen(bool v) {
    // The flag lives in a field and reaches help.tour_seen through save(). It takes no undo step
    // and may change during a conversion, unlike the strip's settings.
    if (v == tourSeen_) return;
    tourSeen_ = v;
    save();
    emit settingsChanged();
}

int Settings::startView() const { return leadingInt(config_.get("ui.view", "0")); }
void Settings::setStartView(int v) {
    if (v == startView()) return;
    // Anything but 1 is stored as 0. No settingsChanged follows, unlike for the theme and the text
    // scale.
    config_.set("ui.view", v == 1 ? "1" : "0");
    save();
}

// No stored value means "dark", whereas setThemeMode turns an unknown word into "system".
QString Settings::themeMode() const { return QString::fromStdString(config_.get("ui.theme", "dark")); }
void Settings::setThemeMode(const QString& v) {
    const QString mode = (v == QLatin1String("dark") || v == QLatin1String("light"))
                             ? v
                             : QStringLiteral("system");
    // Compares with the mode in effect, so choosing "dark" while no key is stored writes nothing.
    if (mode == themeMode()) return;
    config_.set("ui.theme", mode.toStdString());
    save();
    emit settingsChanged();
}

int Settings::textScale() const {
    // Only the exact texts "125" and "150" count; "130" in the file reads as 100.
    const std::string s = config_.get("ui.text_scale", "100");
    if (s == "125") return 125;
    if (s == "150") return 150;
    return 100;
}
void Settings::setTextScale(int v) {
    const int scale = (v == 125 || v == 150) ? v : 100;
    if (scale == textScale()) return;
    config_.set("ui.text_scale", std::to_string(scale));
    save();
    emit settingsChanged();
}

// ---- Restore defaults, reset and the changed-settings line -----------------

void Settings::clearToDefaults() {
    // Changes config_ only. Saving, the undo step and the signal are up to the caller.
    for (const std::string& key : setting_keys::kRestoreFlags) config_.erase(key);
    for (const char* key : {"comments.mode", "fx.bypassed", "color.no_track", "color.no_clip"})
        config_.erase(key);
    // These three are written as true, not erased, because globalSetting reads an absent switch as
    // "0" and would show them as off.
    config_.set_bool("media.share_audio", true);
    config_.set_bool("output.reveal_folder", true);
    config_.set_bool("notify.on_finish", true);
}

void Settings::resetFlagged() {
    if (lock_.converting()) return;
    beginEdit();
    // active_flagged() is asked twice: the second loop catches the keys that still count as active
    // once they hold "false".
    for (const std::string& key : config_.active_flagged()) config_.set(key, "false");
    // A tempo override reads as switched on with any value but 0, "false" included.
    for (const std::string& key : config_.active_flagged()) config_.set(key, "0");
    // The same seven keys that dottedLabels adds to those of active_flagged(). A key missing here
    // would stay in the summary line after a reset.
    for (const char* key : {"fx.prefer_clap", "timeline.tempo_ramps", "fx.no_stand_ins",
                            "comments.mode", "fx.bypassed", "color.no_track", "color.no_clip"})
        config_.erase(key);
    save();
    endEdit();
    emit settingsChanged();
}

QStringList Settings::dottedLabels() const {
    QStringList out;
    for (const std::string& key : config_.active_flagged()) out << changedSettingLabel(key);
    // For both modes only 1 and 2 get a label; 0 or an unknown number adds nothing to the line.
    const int comments = number("comments.mode");
    const int bypassed = number("fx.bypassed");
    if (flag("fx.prefer_clap", false)) out << QStringLiteral("CLAP preferred");
    if (flag("timeline.tempo_ramps", false)) out << QStringLiteral("Tempo ramps as ramps");
    if (flag("fx.no_stand_ins", false)) out << QStringLiteral("Avid plug-ins not replaced");
    if (comments == 1) out << QStringLiteral("Comments as items");
    if (comments == 2) out << QStringLiteral("Comments left out");
    if (bypassed == 1) out << QStringLiteral("Bypassed plug-ins offline");
    if (bypassed == 2) out << QStringLiteral("Bypassed plug-ins left out");
    if (flag("color.no_track", false)) out << QStringLiteral("Track colors left out");
    if (flag("color.no_clip", false)) out << QStringLiteral("Clip colors left out");
    return out;
}

QString Settings::flaggedText() const { return dottedLabels().join(QStringLiteral(" \u00b7 ")); }
// Counts labels, so the number agrees with the items shown by flaggedText.
int Settings::flaggedCount() const { return static_cast<int>(dottedLabels().size()); }

// Gives values in the form overrideValueText reads: the suffix as it is, the number of a mode, and
// "1" or "0" for everything else.
QString Settings::globalSetting(const QString& key) const {
    const std::string k = key.toStdString();
    if (k == "output.suffix") return QString::fromStdString(config_.get(k, ""));
    if (k == "comments.mode" || k == "fx.bypassed") return QString::fromStdString(config_.get(k, "0"));
    return config_.get_bool(k, false) ? QStringLiteral("1") : QStringLiteral("0");
}

// ---- Presets: presets.tsv -------------------------------------------------

const Preset* Settings::findPreset(const QString& name, bool row) const {
    // A strip preset and a session preset may share a name, so `row` is part of the match. The
    // pointer leads into presets_ and holds only until that list changes.
    const QString n = name.trimmed();
    for (const Preset& p : presets_)
        if (p.row == row && p.name == n) return &p;
    return nullptr;
}

void Settings::loadPresets() {
    presets_.clear();
    std::string text;
    if (!files_.read("presets.tsv", data_files::kPresetsMaxBytes, text)) return;
    // Lines that make no preset, and presets past the most the interface lists, stay in the
    // file as they are.
    std::string kept;
    int unusable = 0;
    int beyond = 0;
    vadodo::for_each_line(text, [&](const std::string& bytes) {
        if (bytes.empty()) return;
        const auto keep = [&] {
            kept += bytes;
            kept += '\n';
        };
        // Tested before the line is parsed, so once the list is full even a malformed line counts
        // as beyond, not as unusable.
        if (int(presets_.size()) >= data_files::kMaxPresets) {
            keep();
            ++beyond;
            return;
        }
        const QStringList f = data_files::tab_fields(bytes);
        // Kind, name and values are required; destination and report folder may be missing, so a
        // line of three fields still loads.
        if (f.size() < 3 || f[1].isEmpty()) {
            keep();
            ++unusable;
            return;
        }
        Preset p;
        p.row = f[0] == QStringLiteral("session");
        p.name = f[1];
        for (const QString& piece : f[2].split(QChar(kUnitSeparator), Qt::SkipEmptyParts)) {
            // Cut at the first "=", so "output.suffix=a=b" gives the value "a=b". A piece without
            // a key is skipped.
            const int eq = piece.indexOf(QLatin1Char('='));
            if (eq <= 0) continue;
            p.values[piece.left(eq).toStdString()] = piece.mid(eq + 1).toStdString();
        }
        // erase returns the next position, so the loop steps by itself only when nothing was
        // removed; stepping from an erased entry would be undefined.
        for (auto it = p.values.begin(); it != p.values.end();)
            it = setting_keys::is_removed_setting(it->first) ? p.values.erase(it) : std::next(it);
        if (f.size() >= 4) p.dest = f[3].toStdString();
        if (f.size() >= 5) p.report = f[4].toStdString();
        presets_.push_back(std::move(p));
    });
    // `kept` holds both sorts of line, but the count covers only the unusable ones; the surplus
    // presets get their own notice below.
    files_.keepLines("presets.tsv", kept, unusable);
    if (beyond > 0)
        files_.notice("many:presets.tsv",
                      QStringLiteral("presets.tsv holds %1 presets; vantrel lists the first %2. The "
                                     "others stay in the file.")
                          .arg(beyond + int(presets_.size()))
                          .arg(data_files::kMaxPresets));
}

void Settings::savePresetsFile() const {
    std::string text;
    for (const Preset& p : presets_) {
        QStringList values;
        for (const auto& [k, v] : p.values)
            if (storable_key(k)) values << QString::fromStdString(k + "=" + clean_value(v));
        // The order must match what loadPresets reads. Cleaning again here covers presets that
        // came from the file and did not pass through savePreset.
        const QStringList fields{p.row ? QStringLiteral("session") : QStringLiteral("strip"), clean_cell(p.name),
                                 values.join(QChar(kUnitSeparator)), clean_cell(QString::fromStdString(p.dest)),
                                 clean_cell(QString::fromStdString(p.report))};
        text += fields.join(QLatin1Char('\t')).toStdString();
        text += '\n';
    }
    // A failed write is told and retried; the list in memory stays as changed.
    files_.write("presets.tsv", text);
}

void Settings::restorePresets(const std::vector<Preset>& list) {
    // An equal list writes no file and sends no signal. Unlike savePreset and deletePreset, this
    // pushes no undo step.
    if (list == presets_) return;
    presets_ = list;
    savePresetsFile();
    ++presetRev_;
    emit presetsChanged();
}

// ---- Presets: saving, deleting, applying ----------------------------------

bool Settings::savePreset(const QString& name, bool row, const vadodo::QueueRow* from) {
    const QString n = preset_name(name);
    if (n.isEmpty()) return false;
    Preset p;
    p.name = n;
    p.row = row;
    if (!row) {
        // Only keys that are set are recorded. The absence of a key counts too: putStripPreset
        // erases it when the preset is applied.
        for (const std::string& k : setting_keys::kPresetKeys)
            if (config_.has(k)) p.values[k] = clean_value(config_.get(k));
    } else {
        if (!from) return false;
        p.values = clean_values(from->overrides);
        p.dest = clean_cell(QString::fromStdString(from->dest_override)).toStdString();
        p.report = clean_cell(QString::fromStdString(from->report_dir_override)).toStdString();
    }
    // Compares the cleaned name, so a typed name that cleans to an existing one replaces that
    // preset, in its old place in the list.
    auto same = std::find_if(presets_.begin(), presets_.end(),
                             [&](const Preset& q) { return q.row == row && q.name == n; });
    // Past the most the list holds a new preset would be gone from it after the next start.
    if (same == presets_.end() && int(presets_.size()) >= data_files::kMaxPresets) return false;
    // Comes after every refusal and before the list changes, so a refused save leaves no step and
    // the step holds the old list.
    undo_.push();
    if (same != presets_.end())
        *same = std::move(p);
    else
        presets_.push_back(std::move(p));
    savePresetsFile();
    ++presetRev_;
    emit presetsChanged();
    return true;
}

void Settings::deletePreset(const QString& name, bool row) {
    const Preset* p = findPreset(name, row);
    if (!p) return;
    // The position is taken before push(), so the erase does not rely on the pointer after a call
    // into the undo history.
    const std::ptrdiff_t at = p - presets_.data();
    undo_.push();
    presets_.erase(presets_.begin() + at);
    savePresetsFile();
    ++presetRev_;
    emit presetsChanged();
}

bool Settings::stripMatches(const Preset& p) const {
    for (const std::string& k : setting_keys::kPresetKeys) {
        const auto it = p.values.find(k);
        // A key in the preset must be set to the same text; a key it lacks must be unset. The
        // comparison is textual, so "1" does not match "true".
        const bool ok = it != p.values.end() ? config_.has(k) && config_.get(k) == it->second : !config_.has(k);
        if (!ok) return false;
    }
    return true;
}

// Applying replaces instead of merging: preset keys that `p` lacks are erased, and a null `p`
// erases them all. Saving is left to the caller.
void Settings::putStripPreset(const Preset* p) {
    for (const std::string& k : setting_keys::kPresetKeys) {
        if (!p) {
            config_.erase(k);
            continue;
        }
        const auto it = p->values.find(k);
        if (it != p->values.end())
            config_.set(k, it->second);
        else
            config_.erase(k);
    }
}

// ---- Presets: finding, counting and describing ----------------------------

int Settings::presetChangeCount(const QString& name, bool row) const {
    const Preset* p = findPreset(name, row);
    if (!p) return 0;
    int n = 0;
    // An empty suffix pins nothing and is not counted. With fx.bypassed=1, an empty output.suffix
    // and a destination, the result is 2. presetSummary skips the same pair, so number and list
    // agree.
    for (const auto& [k, v] : p->values)
        if (!(k == "output.suffix" && v.empty())) ++n;
    return n + (p->dest.empty() ? 0 : 1) + (p->report.empty() ? 0 : 1);
}

QString Settings::presetSummary(const QString& name, bool row) const {
    const Preset* p = findPreset(name, row);
    if (!p) return {};
    QStringList parts;
    for (const auto& [k, v] : p->values)
        if (!(k == "output.suffix" && v.empty())) parts << overrideLabel(QString::fromStdString(k)) + QStringLiteral(": ") +
                     overrideValueText(QString::fromStdString(k), QString::fromStdString(v));
    if (!p->dest.empty()) parts << QStringLiteral("a destination");
    if (!p->report.empty()) parts << QStringLiteral("a report folder");
    if (parts.isEmpty()) return QStringLiteral("nothing pinned");
    return parts.join(QStringLiteral(" \u00b7 "));
}

QStringList Settings::presetNames(bool row) const {
    // Sorting works on a copy of the names; presets_ keeps the order in which savePresetsFile
    // writes it.
    std::vector<std::string> names;
    for (const Preset& p : presets_)
        if (p.row == row) names.push_back(p.name.toStdString());
    std::sort(names.begin(), names.end(), vadodo::natural_less);
    QStringList out;
    for (const std::string& n : names) out << QString::fromStdString(n);
    return out;
}

// ---- The settings clipboard -----------------------------------------------

QString Settings::copiedSettingsText() const {
    // An empty text means that nothing was copied. A row copied without pins still gives "nothing
    // pinned" and its name.
    if (!clipboard_.has) return {};
    QStringList parts;
    const int pins = int(clipboard_.overrides.size());
    // Three pins and a destination copied from "Song A" read "3 settings, a destination, from
    // “Song A”"; no pins add no part.
    if (pins == 1)
        parts << QStringLiteral("1 setting");
    else if (pins > 1)
        parts << QString::number(pins) + QStringLiteral(" settings");
    if (!clipboard_.dest.empty()) parts << QStringLiteral("a destination");
    if (!clipboard_.report.empty()) parts << QStringLiteral("a report folder");
    if (parts.isEmpty()) parts << QStringLiteral("nothing pinned");
    return parts.join(QStringLiteral(", ")) + QStringLiteral(", from \u201c") + clipboard_.from +
           QStringLiteral("\u201d");
}
