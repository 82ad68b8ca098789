// Presets: named sets of strip settings or of one session's own settings, kept in presets.tsv
// in the data folder; saved, applied, recognised, summarised and deleted, each change one undo
// step.
#include "backend/backend.h"

#include <algorithm>

#include "common/data_files.h"
#include "settings/setting_keys.h"
#include "common/text_helpers.h"
#include "platform.h"
#include "text_lines.h"

namespace {

constexpr char16_t kUnitSeparator = u'\x1f';

std::string presets_path(const std::string& dataDir) { return dataDir + "/presets.tsv"; }

bool is_control(char32_t c) { return c < 0x20 || c == 0x7f; }

// Text fit for one cell of presets.tsv: tabs and line ends become spaces, every other control
// character (the unit separator among them) goes.
QString clean_cell(const QString& text) {
    QString out;
    for (const char32_t c : tsvSafe(text).toUcs4())
        if (!is_control(c)) out += QString::fromUcs4(&c, 1);
    return out;
}

std::string clean_value(const std::string& v) {
    QString out;
    for (const char32_t c : QString::fromStdString(v).toUcs4())
        if (!is_control(c)) out += QString::fromUcs4(&c, 1);
    return out.toStdString();
}

// Keys the file can hold: not empty, no "=", no control characters.
bool storable_key(const std::string& key) {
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
    if (n.size() > 60) n = n.left(n.at(59).isHighSurrogate() ? 59 : 60).trimmed();
    return n;
}


}  // namespace

int Backend::presetRev() const { return presetRev_; }

const Preset* Backend::findPreset(const QString& name, bool row) const {
    const QString n = name.trimmed();
    for (const Preset& p : presets_)
        if (p.row == row && p.name == n) return &p;
    return nullptr;
}

// ---- The file ----

void Backend::loadPresets() {
    presets_.clear();
    std::string text;
    if (!readDataFile("presets.tsv", data_files::kPresetsMaxBytes, text)) return;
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
        if (int(presets_.size()) >= data_files::kMaxPresets) {
            keep();
            ++beyond;
            return;
        }
        const QStringList f = data_files::tab_fields(bytes);
        if (f.size() < 3 || f[1].isEmpty()) {
            keep();
            ++unusable;
            return;
        }
        Preset p;
        p.row = f[0] == QStringLiteral("session");
        p.name = f[1];
        for (const QString& piece : f[2].split(QChar(kUnitSeparator), Qt::SkipEmptyParts)) {
            const int eq = piece.indexOf(QLatin1Char('='));
            if (eq <= 0) continue;
            p.values[piece.left(eq).toStdString()] = piece.mid(eq + 1).toStdString();
        }
        for (auto it = p.values.begin(); it != p.values.end();)
            it = setting_keys::is_removed_setting(it->first) ? p.values.erase(it) : std::next(it);
        if (f.size() >= 4) p.dest = f[3].toStdString();
        if (f.size() >= 5) p.report = f[4].toStdString();
        presets_.push_back(std::move(p));
    });
    keepDataLines("presets.tsv", kept, unusable);
    if (beyond > 0)
        addDataNotice("many:presets.tsv",
                      QStringLiteral("presets.tsv holds %1 presets; vantrel lists the first %2. The "
                                     "others stay in the file.")
                          .arg(beyond + int(presets_.size()))
                          .arg(data_files::kMaxPresets));
}

void Backend::savePresetsFile() const {
    std::string text;
    for (const Preset& p : presets_) {
        QStringList values;
        for (const auto& [k, v] : p.values)
            if (storable_key(k)) values << QString::fromStdString(k + "=" + clean_value(v));
        const QStringList fields{p.row ? QStringLiteral("session") : QStringLiteral("strip"), clean_cell(p.name),
                                 values.join(QChar(kUnitSeparator)), clean_cell(QString::fromStdString(p.dest)),
                                 clean_cell(QString::fromStdString(p.report))};
        text += fields.join(QLatin1Char('\t')).toStdString();
        text += '\n';
    }
    // A failed write is told and retried; the list in memory stays as changed.
    writeDataFile("presets.tsv", text);
}

void Backend::restorePresets(const std::vector<Preset>& list) {
    if (list == presets_) return;
    presets_ = list;
    savePresetsFile();
    ++presetRev_;
    emit presetsChanged();
}

// ---- Saving and deleting ----

void Backend::savePreset(const QString& name, bool row, int rowIndex) {
    const QString n = preset_name(name);
    if (n.isEmpty()) return;
    Preset p;
    p.name = n;
    p.row = row;
    if (!row) {
        for (const std::string& k : setting_keys::kPresetKeys)
            if (config_.has(k)) p.values[k] = clean_value(config_.get(k));
    } else {
        if (rowIndex < 0 || rowIndex >= int(queue_->doc().rows.size())) return;
        const vadodo::QueueRow& r = queue_->doc().rows[std::size_t(rowIndex)];
        p.values = clean_values(r.overrides);
        p.dest = clean_cell(QString::fromStdString(r.dest_override)).toStdString();
        p.report = clean_cell(QString::fromStdString(r.report_dir_override)).toStdString();
    }
    pushUndo();
    auto same = std::find_if(presets_.begin(), presets_.end(),
                             [&](const Preset& q) { return q.row == row && q.name == n; });
    if (same != presets_.end())
        *same = std::move(p);
    else
        presets_.push_back(std::move(p));
    savePresetsFile();
    ++presetRev_;
    emit presetsChanged();
}

void Backend::deletePreset(const QString& name, bool row) {
    const Preset* p = findPreset(name, row);
    if (!p) return;
    const std::ptrdiff_t at = p - presets_.data();
    pushUndo();
    presets_.erase(presets_.begin() + at);
    savePresetsFile();
    ++presetRev_;
    emit presetsChanged();
}

// ---- Applying and clearing ----

void Backend::applyPreset(const QString& name, bool row, int rowIndex) {
    const Preset* found = findPreset(name, row);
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
    for (const std::string& k : setting_keys::kPresetKeys) {
        const auto it = p.values.find(k);
        if (it != p.values.end())
            config_.set(k, it->second);
        else
            config_.erase(k);
    }
    queue_->doc().settings.suffix = config_.get("output.suffix");
    queue_->doc().settings.share_audio = config_.get_bool("media.share_audio", true);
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
    for (const std::string& k : setting_keys::kPresetKeys) config_.erase(k);
    queue_->doc().settings.suffix.clear();
    queue_->doc().settings.share_audio = true;
    endQueueSettingsEdit();
}

// ---- Finding, counting and describing ----

bool Backend::presetExists(const QString& name, bool row) const { return findPreset(name, row) != nullptr; }

QString Backend::activePreset(bool row, int rowIndex) const {
    if (row && (rowIndex < 0 || rowIndex >= int(queue_->doc().rows.size()))) return {};
    for (const Preset& p : presets_) {
        if (p.row != row) continue;
        bool match = true;
        if (row) {
            const vadodo::QueueRow& r = queue_->doc().rows[std::size_t(rowIndex)];
            match = r.overrides == p.values && r.dest_override == p.dest && r.report_dir_override == p.report;
        } else {
            for (const std::string& k : setting_keys::kPresetKeys) {
                const auto it = p.values.find(k);
                const bool ok = it != p.values.end() ? config_.has(k) && config_.get(k) == it->second : !config_.has(k);
                if (!ok) {
                    match = false;
                    break;
                }
            }
        }
        if (match) return p.name;
    }
    return {};
}

int Backend::presetChangeCount(const QString& name, bool row) const {
    const Preset* p = findPreset(name, row);
    if (!p) return 0;
    int n = 0;
    for (const auto& [k, v] : p->values)
        if (!(k == "output.suffix" && v.empty())) ++n;
    return n + (p->dest.empty() ? 0 : 1) + (p->report.empty() ? 0 : 1);
}

QString Backend::presetSummary(const QString& name, bool row) const {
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

QStringList Backend::presetNames(bool row) const {
    std::vector<std::string> names;
    for (const Preset& p : presets_)
        if (p.row == row) names.push_back(p.name.toStdString());
    std::sort(names.begin(), names.end(), vadodo::natural_less);
    QStringList out;
    for (const std::string& n : names) out << QString::fromStdString(n);
    return out;
}
