// A queued session's own settings: pins of strip keys, a name suffix, its own destination and
// report folder; the counts and texts that show them, the clears, and the settings clipboard
// that copies them from one row to others.
#include "backend/backend.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "settings/settings.h"
#include "queue/session_queue.h"
#include "editing/queue_editing.h"

#include "settings/setting_keys.h"

namespace {

bool is_control(char32_t c) { return c < 0x20 || c == 0x7f; }

// The text without control characters and, for pins, without ";" (the queue file's pin
// separator).
std::string clean_pin_value(const QString& v) {
    QString out;
    for (const char32_t c : v.toUcs4())
        if (!is_control(c) && c != U';') out += QString::fromUcs4(&c, 1);
    return out.toStdString();
}

// A key that survives the queue file: not empty, no "=", ";" or control characters.
bool usable_key(const QString& key) {
    if (key.isEmpty() || key.contains(QLatin1Char('=')) || key.contains(QLatin1Char(';'))) return false;
    for (const QChar c : key)
        if (is_control(c.unicode())) return false;
    return true;
}

}  // namespace

bool Backend::rowHasOwn(int row) const {
    if (row < 0 || row >= int(queue_->doc().rows.size())) return false;
    const vadodo::QueueRow& r = queue_->doc().rows[std::size_t(row)];
    return !r.overrides.empty() || !r.dest_override.empty() || !r.report_dir_override.empty();
}

// ---- Queries ----

QString Backend::rowOverride(int row, const QString& key) const {
    if (row < 0 || row >= int(queue_->doc().rows.size())) return {};
    const auto& pins = queue_->doc().rows[std::size_t(row)].overrides;
    const auto it = pins.find(key.toStdString());
    return it == pins.end() ? QString() : QString::fromStdString(it->second);
}

bool Backend::rowSuffixPinned(int row) const {
    return row >= 0 && row < int(queue_->doc().rows.size()) && queue_->doc().rows[std::size_t(row)].overrides.count("output.suffix");
}

bool Backend::rowDestOverridden(int row) const {
    return row >= 0 && row < int(queue_->doc().rows.size()) && !queue_->doc().rows[std::size_t(row)].dest_override.empty();
}

bool Backend::rowReportOverridden(int row) const {
    return row >= 0 && row < int(queue_->doc().rows.size()) &&
           !queue_->doc().rows[std::size_t(row)].report_dir_override.empty();
}

int Backend::rowOverrideCount(int row) const {
    if (row < 0 || row >= int(queue_->doc().rows.size())) return 0;
    return int(queue_->doc().rows[std::size_t(row)].overrides.size());
}

bool Backend::rowCustom(int i) const { return rowHasOwn(i); }
bool Backend::rowHasSettings(int i) const { return rowHasOwn(i); }

int Backend::customRowCount() const { return queue_->customRowCount(); }

int Backend::nextCustomRow(int after) const {
    const int n = int(queue_->doc().rows.size());
    auto custom = [this](int r) { return !queue_->doc().rows[std::size_t(r)].provisional && rowHasOwn(r); };
    for (int r = std::max(0, after + 1); r < n; ++r)
        if (custom(r)) return r;
    if (after >= 0)
        for (int r = 0; r <= std::min(after, n - 1); ++r)
            if (custom(r)) return r;
    return -1;
}

bool Backend::anySettingsIn(int row) const {
    if (row < 0 || row >= int(queue_->doc().rows.size())) return false;
    if (!queueMarked(row)) return rowHasOwn(row);
    for (int m : editing_->marks())
        if (rowHasOwn(m)) return true;
    return false;
}

QString Backend::overridesText(int row) const {
    if (row < 0 || row >= int(queue_->doc().rows.size())) return {};
    QStringList entries;
    for (const auto& [key, value] : queue_->doc().rows[std::size_t(row)].overrides) {
        const QString k = QString::fromStdString(key);
        entries << overrideLabel(k) + QStringLiteral(": ") + overrideValueText(k, QString::fromStdString(value)) +
                       QStringLiteral(" (global ") + overrideValueText(k, globalSetting(k)) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(" \u00b7 "));
}

bool Backend::hasCopiedSettings() const { return settings_->clipboard().has; }

QString Backend::copiedSettingsText() const { return settings_->copiedSettingsText(); }

// ---- Changes ----

void Backend::ownSettingsChanged() {
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    saveQueue();
    queue_->announce();
}

void Backend::putOwnSettings(const QList<int>& rows, const std::map<std::string, std::string>& pins,
                             const std::string& dest, const std::string& report) {
    for (int r : rows) {
        if (r < 0 || r >= int(queue_->doc().rows.size())) continue;
        vadodo::QueueRow& row = queue_->doc().rows[std::size_t(r)];
        row.overrides = pins;
        row.dest_override = dest;
        row.report_dir_override = report;
        queue_->model().rowChanged(r);
    }
}

void Backend::setRowOverride(int row, const QString& key, const QString& value) {
    const QList<int> targets = selectionFor(row);
    if (targets.isEmpty()) return;
    pushUndo();
    // A key or value the queue file could not keep whole is not pinned.
    const bool usable = usable_key(key);
    const std::string k = key.toStdString();
    const std::string v = clean_pin_value(value);
    for (int r : targets) {
        auto& pins = queue_->doc().rows[std::size_t(r)].overrides;
        if (value.isEmpty())
            pins.erase(k);
        else if (usable)
            pins[k] = v;
        queue_->model().rowChanged(r);
    }
    queue_->announce();
}

void Backend::pinRowSuffix(int row, const QString& v) {
    const QList<int> targets = selectionFor(row);
    if (targets.isEmpty()) return;
    const std::string s = clean_pin_value(v);
    bool changes = false;
    for (int r : targets) {
        const auto& pins = queue_->doc().rows[std::size_t(r)].overrides;
        const auto it = pins.find("output.suffix");
        if (it == pins.end() || it->second != s) changes = true;
    }
    if (!changes) return;
    pushUndo();
    for (int r : targets) {
        queue_->doc().rows[std::size_t(r)].overrides["output.suffix"] = s;
        queue_->model().rowChanged(r);
    }
    queue_->announce();
}

void Backend::clearRowOverrides(int row) {
    const QList<int> targets = selectionFor(row);
    bool any = false;
    for (int r : targets)
        if (!queue_->doc().rows[std::size_t(r)].overrides.empty()) any = true;
    if (!any) return;
    pushUndo();
    for (int r : targets) {
        queue_->doc().rows[std::size_t(r)].overrides.clear();
        queue_->model().rowChanged(r);
    }
    queue_->announce();
}

void Backend::restoreRowDefaults(int i) {
    if (i < 0 || i >= int(queue_->doc().rows.size())) return;
    pushUndo();
    // The three clears are one step; a gesture already open stays open.
    const bool was_held = undo_->held();
    undo_->setHeld(true);
    clearRowOverrides(i);
    clearRowDestination(i);
    clearRowReportDir(i);
    undo_->setHeld(was_held);
}

void Backend::clearRowSettingsOrMarked(int row) {
    if ((converting() && !paused()) || row < 0 || row >= int(queue_->doc().rows.size())) return;
    const QList<int> rows = queueMarked(row) ? editing_->marks() : QList<int>{row};
    if (!anySettingsIn(row)) return;
    pushUndo();
    QList<int> own;
    for (int r : rows)
        if (rowHasOwn(r)) own << r;
    putOwnSettings(own, {}, {}, {});
    ownSettingsChanged();
}

void Backend::clearAllCustom() {
    if (converting() && !paused()) return;
    QList<int> own;
    for (int r = 0; r < int(queue_->doc().rows.size()); ++r)
        if (!queue_->doc().rows[std::size_t(r)].provisional && rowHasOwn(r)) own << r;
    if (own.isEmpty()) return;
    pushUndo();
    putOwnSettings(own, {}, {}, {});
    ownSettingsChanged();
}

void Backend::resetAllOverrides() {
    queue_->doc().reset_all_overrides();
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    queue_->announce();
}

void Backend::copyRowSettings(int row) {
    if (row < 0 || row >= int(queue_->doc().rows.size())) return;
    const vadodo::QueueRow& r = queue_->doc().rows[std::size_t(row)];
    PinClipboard copied;
    copied.overrides = r.overrides;
    copied.dest = r.dest_override;
    copied.report = r.report_dir_override;
    copied.from = QString::fromStdString(queue_->doc().project_name(std::size_t(row)));
    copied.has = true;
    settings_->setClipboard(std::move(copied));
    queue_->announce();
}

void Backend::pasteRowSettings(int row) {
    if (!settings_->clipboard().has || (converting() && !paused()) || row < 0 || row >= int(queue_->doc().rows.size())) return;
    const QList<int> rows = queueMarked(row) ? editing_->marks() : QList<int>{row};
    pushUndo();
    const PinClipboard& c = settings_->clipboard();
    putOwnSettings(rows, c.overrides, c.dest, c.report);
    ownSettingsChanged();
}

void Backend::pasteRowSettingsMany(const QVariantList& rows) {
    if (!settings_->clipboard().has || (converting() && !paused()) || rows.isEmpty()) return;
    pushUndo();
    QList<int> targets;
    for (const QVariant& v : rows) {
        bool ok = false;
        const int r = v.toInt(&ok);
        if (ok) targets << r;
    }
    const PinClipboard& c = settings_->clipboard();
    putOwnSettings(targets, c.overrides, c.dest, c.report);
    ownSettingsChanged();
}
