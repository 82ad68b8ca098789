/*
 * Reads and replaces what single queue rows hold of their own: a map of pins, a destination and a
 * report folder. Rows are read straight from the queue but changed only through its methods or
 * those of the row editing. A change picks its rows, from the selection, the marks or a list,
 * pushes an undo step while the old state is still there, then writes. Clears, pastes and session
 * presets are one operation with different values: putOwnSettings replaces all three parts and
 * ownSettingsChanged saves. Strip presets are handed on to the strip's own edits.
 */
#include "editing/row_settings.h"

#include <QStringList>

#include <algorithm>
#include <utility>

#include "settings/setting_keys.h"

namespace {

bool is_control(char32_t c) { return c < 0x20 || c == 0x7f; }

// The text without control characters and, for pins, without ";" (the queue file's pin
// separator).
std::string clean_pin_value(const QString& v) {
    // Read by whole code points, so a character outside the basic plane is kept in one piece.
    // "a;b" followed by a line feed becomes "ab".
    QString out;
    for (const char32_t c : v.toUcs4())
        if (!is_control(c) && c != U';') out += QString::fromUcs4(&c, 1);
    return out.toStdString();
}

// A key that survives the queue file: not empty, no "=", ";" or control characters.
bool usable_key(const QString& key) {
    // A key is refused whole where a value is only cleaned: a key with characters taken out would
    // name another setting.
    if (key.isEmpty() || key.contains(QLatin1Char('=')) || key.contains(QLatin1Char(';'))) return false;
    for (const QChar c : key)
        if (is_control(c.unicode())) return false;
    return true;
}

}  // namespace

RowSettings::RowSettings(SessionQueue& queue, QueueEditing& editing, Settings& settings, QueueSettingsEdits& strip,
                         const RunLock& lock, UndoHistory& undo)
    : queue_(queue), editing_(editing), settings_(settings), strip_(strip), lock_(lock), undo_(undo) {}

// Counts a pin by its entry in the map, so one whose value is an empty string still makes the row
// custom.
bool RowSettings::rowHasOwn(int row) const {
    if (!inQueue(row)) return false;
    const vadodo::QueueRow& r = queue_.queue().rows[std::size_t(row)];
    return !r.overrides.empty() || !r.dest_override.empty() || !r.report_dir_override.empty();
}

// ---- Queries ----

QString RowSettings::rowOverride(int row, const QString& key) const {
    if (!inQueue(row)) return {};
    const auto& pins = queue_.queue().rows[std::size_t(row)].overrides;
    const auto it = pins.find(key.toStdString());
    return it == pins.end() ? QString() : QString::fromStdString(it->second);
}

// Tells a suffix pinned as empty from no pin at all; rowOverride gives an empty string for both.
bool RowSettings::rowSuffixPinned(int row) const {
    return inQueue(row) && queue_.queue().rows[std::size_t(row)].overrides.count("output.suffix");
}

bool RowSettings::rowDestOverridden(int row) const {
    return inQueue(row) && !queue_.queue().rows[std::size_t(row)].dest_override.empty();
}

bool RowSettings::rowReportOverridden(int row) const {
    return inQueue(row) && !queue_.queue().rows[std::size_t(row)].report_dir_override.empty();
}

int RowSettings::rowOverrideCount(int row) const {
    if (!inQueue(row)) return 0;
    return int(queue_.queue().rows[std::size_t(row)].overrides.size());
}

int RowSettings::nextCustomRow(int after) const {
    const int n = int(queue_.queue().rows.size());
    auto custom = [this](int r) { return !queue_.queue().rows[std::size_t(r)].provisional && rowHasOwn(r); };
    for (int r = std::max(0, after + 1); r < n; ++r)
        if (custom(r)) return r;
    // The wrap includes `after` itself, so a lone custom row is found again from its own position.
    // With custom rows 1 and 3 of 5, after 3 the first loop sees only row 4 and this one returns
    // 1. A negative `after` has had every row searched already; one past the end is cut to the
    // last row.
    if (after >= 0)
        for (int r = 0; r <= std::min(after, n - 1); ++r)
            if (custom(r)) return r;
    return -1;
}

bool RowSettings::anySettingsIn(int row) const {
    if (!inQueue(row)) return false;
    if (!editing_.marked(row)) return rowHasOwn(row);
    for (int m : editing_.marks())
        if (rowHasOwn(m)) return true;
    return false;
}

QString RowSettings::overridesText(int row) const {
    if (!inQueue(row)) return {};
    QStringList entries;
    for (const auto& [key, value] : queue_.queue().rows[std::size_t(row)].overrides) {
        const QString k = QString::fromStdString(key);
        entries << overrideLabel(k) + QStringLiteral(": ") + overrideValueText(k, QString::fromStdString(value)) +
                       QStringLiteral(" (global ") + overrideValueText(k, settings_.globalSetting(k)) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(" \u00b7 "));
}

// ---- Changes ----

void RowSettings::ownSettingsChanged() { queue_.save(); }

// The three parts are replaced, not merged, so empty arguments clear them: pins a and b
// overwritten with b alone leave only b. Nothing is saved here; each caller pushes its undo step
// before and calls ownSettingsChanged after.
void RowSettings::putOwnSettings(const QList<int>& rows, const std::map<std::string, std::string>& pins,
                                 const std::string& dest, const std::string& report) {
    queue_.setRowOwnSettings(std::vector<int>(rows.begin(), rows.end()), pins, dest, report);
}

void RowSettings::setRowOverride(int row, const QString& key, const QString& value) {
    const QList<int> targets = editing_.selectionFor(row);
    if (targets.isEmpty()) return;
    undo_.push();
    // A key or value the queue file could not keep whole is not pinned.
    const bool usable = usable_key(key);
    const std::string k = key.toStdString();
    const std::string v = clean_pin_value(value);
    SessionQueue::Batch batch(queue_);
    const std::vector<int> rows(targets.begin(), targets.end());
    // Unpinning does not ask for a usable key; only a new pin has to meet that rule.
    if (value.isEmpty())
        queue_.removeRowPin(rows, k);
    else if (usable)
        queue_.setRowPin(rows, k, v);
    queue_.announce();
}

void RowSettings::pinRowSuffix(int row, const QString& v) {
    const QList<int> targets = editing_.selectionFor(row);
    if (targets.isEmpty()) return;
    const std::string s = clean_pin_value(v);
    // Compared in cleaned form, so "_a;" equals a pinned "_a" and makes no undo step. One row that
    // differs is enough to write all of them. Unlike in setRowOverride, an empty text is pinned
    // here, giving the row an empty suffix.
    bool changes = false;
    for (int r : targets) {
        const auto& pins = queue_.queue().rows[std::size_t(r)].overrides;
        const auto it = pins.find("output.suffix");
        if (it == pins.end() || it->second != s) changes = true;
    }
    if (!changes) return;
    undo_.push();
    queue_.setRowPin(std::vector<int>(targets.begin(), targets.end()), "output.suffix", s);
}

void RowSettings::clearRowOverrides(int row) {
    const QList<int> targets = editing_.selectionFor(row);
    bool any = false;
    for (int r : targets)
        if (!queue_.queue().rows[std::size_t(r)].overrides.empty()) any = true;
    if (!any) return;
    undo_.push();
    queue_.clearRowPins(std::vector<int>(targets.begin(), targets.end()));
}

void RowSettings::restoreRowDefaults(int i) {
    if (!inQueue(i)) return;
    // The push has to come before the hold: it opens the one step that the edits made while held
    // then belong to.
    undo_.push();
    // The three clears are one step; a gesture already open stays open.
    const bool was_held = undo_.held();
    undo_.setHeld(true);
    clearRowOverrides(i);
    editing_.clearRowDestination(i);
    editing_.clearRowReportDir(i);
    // Put back as it was rather than to false: inside an open gesture, false would make
    // QueueEditing::cancelGesture return without undoing anything.
    undo_.setHeld(was_held);
}

void RowSettings::clearRowSettingsOrMarked(int row) {
    // A paused run does not refuse this: queueLocked holds only while converting and not paused.
    if (queueLocked() || !inQueue(row)) return;
    // The marks count only when the given row is one of them: with rows 1 and 2 marked, a call for
    // row 5 clears row 5 alone.
    const QList<int> rows = editing_.marked(row) ? editing_.marks() : QList<int>{row};
    if (!anySettingsIn(row)) return;
    undo_.push();
    QList<int> own;
    for (int r : rows)
        if (rowHasOwn(r)) own << r;
    putOwnSettings(own, {}, {}, {});
    ownSettingsChanged();
}

void RowSettings::clearAllCustom() {
    if (queueLocked()) return;
    QList<int> own;
    // Provisional rows are passed over because they belong to an open gesture, and cancelling it
    // may still remove them.
    for (int r = 0; r < int(queue_.queue().rows.size()); ++r)
        if (!queue_.queue().rows[std::size_t(r)].provisional && rowHasOwn(r)) own << r;
    if (own.isEmpty()) return;
    undo_.push();
    putOwnSettings(own, {}, {}, {});
    ownSettingsChanged();
}

void RowSettings::resetAllOverrides() {
    SessionQueue::Batch batch(queue_);
    queue_.clearRowDestinations();
    queue_.announce();
}

void RowSettings::copyRowSettings(int row) {
    if (!inQueue(row)) return;
    const vadodo::QueueRow& r = queue_.queue().rows[std::size_t(row)];
    PinClipboard copied;
    copied.overrides = r.overrides;
    copied.dest = r.dest_override;
    copied.report = r.report_dir_override;
    copied.from = QString::fromStdString(queue_.queue().project_name(std::size_t(row)));
    // Set even when the row has nothing of its own; pasting such a copy clears the target rows.
    copied.has = true;
    settings_.setClipboard(std::move(copied));
    queue_.announce();
}

void RowSettings::pasteRowSettings(int row) {
    if (!settings_.clipboard().has || queueLocked() || !inQueue(row)) return;
    const QList<int> rows = editing_.marked(row) ? editing_.marks() : QList<int>{row};
    undo_.push();
    const PinClipboard& c = settings_.clipboard();
    putOwnSettings(rows, c.overrides, c.dest, c.report);
    ownSettingsChanged();
}

void RowSettings::pasteRowSettingsMany(const QVariantList& rows) {
    if (!settings_.clipboard().has || queueLocked() || rows.isEmpty()) return;
    undo_.push();
    QList<int> targets;
    for (const QVariant& v : rows) {
        // A failed conversion yields 0, which is also the first row's index, so only `ok` keeps a
        // bad entry from pasting onto row 0.
        bool ok = false;
        const int r = v.toInt(&ok);
        if (ok) targets << r;
    }
    const PinClipboard& c = settings_.clipboard();
    putOwnSettings(targets, c.overrides, c.dest, c.report);
    ownSettingsChanged();
}

// ---- Presets ----

void RowSettings::savePreset(const QString& name, bool row, int rowIndex) {
    settings_.savePreset(name, row, row && inQueue(rowIndex) ? &queue_.queue().rows[std::size_t(rowIndex)] : nullptr);
}

void RowSettings::applyPreset(const QString& name, bool row, int rowIndex) {
    const Preset* found = settings_.findPreset(name, row);
    if (!found) return;
    // The copy keeps the preset's values through the calls below, whatever they do to the presets
    // the pointer refers to.
    const Preset p = *found;
    if (!row) {
        strip_.applyStripPreset(p);
        return;
    }
    if (queueLocked() || !inQueue(rowIndex)) return;
    const QList<int> rows = editing_.selectionFor(rowIndex);
    undo_.push();
    putOwnSettings(rows, p.values, p.dest, p.report);
    ownSettingsChanged();
}

void RowSettings::clearPreset(bool row, int rowIndex) {
    if (!row) {
        strip_.clearStripPreset();
        return;
    }
    if (queueLocked() || !inQueue(rowIndex)) return;
    const QList<int> rows = editing_.selectionFor(rowIndex);
    // Also true for an empty selection, so neither that nor rows without own settings leave an
    // undo step behind.
    if (std::none_of(rows.begin(), rows.end(), [this](int r) { return rowHasOwn(r); })) return;
    undo_.push();
    putOwnSettings(rows, {}, {}, {});
    ownSettingsChanged();
}

QString RowSettings::activePreset(bool row, int rowIndex) const {
    if (row && !inQueue(rowIndex)) return {};
    for (const Preset& p : settings_.presets()) {
        if (p.row != row) continue;
        bool match = true;
        if (row) {
            const vadodo::QueueRow& r = queue_.queue().rows[std::size_t(rowIndex)];
            // All three parts have to be equal: one pin more than the preset holds, or another
            // destination, and the row no longer shows it.
            match = r.overrides == p.values && r.dest_override == p.dest && r.report_dir_override == p.report;
        } else {
            match = settings_.stripMatches(p);
        }
        if (match) return p.name;
    }
    return {};
}
