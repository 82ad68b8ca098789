#include "backend/backend.h"

#include "queue.h"

// Renaming a row in place: what the editor starts from and what it previews.

namespace {

// The first `units` UTF-16 units of the text, one less when the cut would split a pair.
QString cut_to(const QString& text, int units) {
    if (text.size() <= units) return text;
    if (units > 0 && text.at(units - 1).isHighSurrogate()) --units;
    return text.left(units);
}

}  // namespace

QString Backend::rowBaseName(int row) const {
    if (row < 0 || row >= int(queue_->doc().rows.size())) return {};
    const vadodo::QueueRow& r = queue_->doc().rows[std::size_t(row)];
    return QString::fromStdString(r.name_override.empty() ? r.stem : r.name_override);
}

QString Backend::rowProjectNameFor(int row, const QString& text) const {
    if (row < 0 || row >= int(queue_->doc().rows.size())) return {};
    const vadodo::QueueRow& r = queue_->doc().rows[std::size_t(row)];
    std::string base = cut_to(text.trimmed(), 100).toStdString();
    if (base.empty()) base = r.stem;
    const auto pin = r.overrides.find("output.suffix");
    const std::string& suffix = pin != r.overrides.end() ? pin->second : queue_->doc().settings.suffix;
    // Cleaned as the queue cleans a project's name: the base, then the joined name.
    return QString::fromStdString(vadodo::sanitize_filename(vadodo::sanitize_filename(base) + suffix));
}
