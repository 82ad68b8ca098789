#include "queue/session_queue.h"

#include <QCoreApplication>

#include <unordered_set>

#include "common/perf_trace.h"
#include "common/seeded_report.h"
#include "common/text_helpers.h"
#include "queue/queue_file.h"

namespace {

bool holds_verdict(const vadodo::QueueRow& row) {
    return row.state == static_cast<std::int32_t>(vadodo::RowState::ready) ||
           row.state == static_cast<std::int32_t>(vadodo::RowState::attention);
}

}  // namespace

SessionQueue::SessionQueue(Host* host, std::string file, QObject* parent)
    : QObject(parent), host_(host), file_(std::move(file)), model_(this) {
    // Autosave 600 ms after the first change of a burst.
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(600);
    connect(&saveTimer_, &QTimer::timeout, this, &SessionQueue::saveSoon);
    connect(this, &SessionQueue::queueChanged, this, &SessionQueue::noteChanged);
    bulkEndTimer_.setSingleShot(true);
    bulkEndTimer_.setInterval(0);
    connect(&bulkEndTimer_, &QTimer::timeout, this, [this] {
        bulk_ = false;
        emit bulkQueueChangeChanged();
    });
}

SessionQueue::~SessionQueue() = default;

void SessionQueue::announce() { emit queueChanged(); }

void SessionQueue::noteChanged() {
    ++told_;
    if (!saveTimer_.isActive()) saveTimer_.start();
}

void SessionQueue::announceShownOnly() {
    const bool save_waiting = saveTimer_.isActive();
    emit queueChanged();
    if (!save_waiting) saveTimer_.stop();
}

// ---- Counts of one revision ----

bool SessionQueue::stale(Stamp& s, bool told) const {
    if (s.valid && s.rev == rev_ && s.rows == doc_.rows.size() && (!told || s.told == told_)) return false;
    s = {true, rev_, doc_.rows.size(), told_};
    ++counts_.walks;
    return true;
}

int SessionQueue::liveCount() const {
    if (stale(counts_.tally)) {
        counts_.live = doc_.live_count();
        counts_.checked = doc_.checked_count();
    }
    return counts_.live;
}

int SessionQueue::checkedCount() const {
    liveCount();
    return counts_.checked;
}

bool SessionQueue::destinationUnset() const {
    return doc_.settings.dest_mode == 2 && doc_.settings.dest_path.empty();
}

int SessionQueue::collisionCount() const {
    if (destinationUnset()) return 0;
    return int(collisionIndex().list.size());
}

bool SessionQueue::rowCollides(int row) const {
    if (row < 0 || destinationUnset()) return false;
    const std::vector<bool>& colliding = collisionIndex().colliding;
    return std::size_t(row) < colliding.size() && colliding[std::size_t(row)];
}

int SessionQueue::collisionRowCount() const {
    if (destinationUnset()) return 0;
    return int(collisionIndex().rows.size());
}

int SessionQueue::nextCollisionRow(int after) const {
    if (destinationUnset()) return -1;
    const std::vector<std::uint64_t>& rows = collisionIndex().rows;
    if (rows.empty()) return -1;
    for (std::uint64_t r : rows)
        if (after < 0 || r > std::uint64_t(after)) return int(r);
    return int(rows.front());
}

int SessionQueue::attentionRowCount() const {
    if (stale(counts_.verdicts, true)) {
        counts_.attention = 0;
        counts_.attentionTicked = 0;
        for (const vadodo::QueueRow& r : doc_.rows) {
            if (r.state != std::int32_t(vadodo::RowState::attention)) continue;
            ++counts_.attention;
            counts_.attentionTicked += r.checked;
        }
    }
    return counts_.attention;
}

int SessionQueue::attentionCount() const {
    attentionRowCount();
    return counts_.attentionTicked;
}

int SessionQueue::customRowCount() const {
    if (stale(counts_.custom, true)) {
        counts_.customRows = 0;
        for (const vadodo::QueueRow& r : doc_.rows)
            counts_.customRows += !r.provisional && (!r.overrides.empty() || !r.dest_override.empty() ||
                                                     !r.report_dir_override.empty());
    }
    return counts_.customRows;
}

int SessionQueue::sharedCount(int row) const {
    if (stale(counts_.shared)) {
        counts_.sharedBy.assign(doc_.rows.size(), 1);
        for (const vadodo::MediaShare& s : doc_.media_sharing())
            for (std::uint64_t r : s.rows)
                if (r < counts_.sharedBy.size()) counts_.sharedBy[r] = int(s.rows.size());
    }
    if (row < 0 || row >= int(counts_.sharedBy.size())) return 1;
    return counts_.sharedBy[std::size_t(row)];
}

int SessionQueue::pathCount(const std::string& path) const {
    if (stale(counts_.paths)) {
        counts_.byPath.clear();
        for (const vadodo::QueueRow& r : doc_.rows) ++counts_.byPath[lower(r.path)];
    }
    const auto it = counts_.byPath.find(lower(path));
    return it == counts_.byPath.end() ? 0 : it->second;
}

// ---- The line under a row ----

// Formats cached values only: the report cache and the counts restored verdicts brought.
// A needs-a-look row holds U+001F between its counts and its problem.
QString SessionQueue::stateText(int i) const {
    if (i < 0 || i >= static_cast<int>(doc_.rows.size())) return {};
    const vadodo::QueueRow& row = doc_.rows[static_cast<std::size_t>(i)];
    const QChar sep(0x1f);
    switch (static_cast<vadodo::RowState>(row.state)) {
    case vadodo::RowState::pending:
        return {};
    case vadodo::RowState::checking:
        return QStringLiteral("Checking\u2026");
    case vadodo::RowState::ready: {
        const QString counts = host_->rowCounts(row.path);
        return counts.isEmpty() ? QStringLiteral("Ready") : counts;
    }
    case vadodo::RowState::attention: {
        const QString counts = host_->rowCounts(row.path);
        const SeededReport& report = host_->seeded(row.path);
        if (report.hasReport) return counts + sep + (report.look.isEmpty() ? QString() : report.look.first());
        const QString note = QString::fromStdString(row.note);
        return counts.isEmpty() ? note : counts + sep + note;
    }
    case vadodo::RowState::converted:
        return QStringLiteral("Converted");
    case vadodo::RowState::failed:
        return QString::fromStdString(row.note);
    case vadodo::RowState::converting:
        return QStringLiteral("Converting\u2026");
    }
    return {};
}

// ---- Serials ----

// A window opened on a row keeps finding it when rows before it leave the queue (converted
// rows leave during a run).
void SessionQueue::giveRowSerials() {
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(doc_.rows.size());
    for (vadodo::QueueRow& r : doc_.rows) {
        if (r.serial == 0 || !seen.insert(r.serial).second) {
            r.serial = std::uint64_t(++nextSerial_);
            seen.insert(r.serial);
        }
    }
}

int SessionQueue::rowSerial(int row) {
    if (row < 0 || row >= int(doc_.rows.size())) return 0;
    if (doc_.rows[std::size_t(row)].serial == 0) giveRowSerials();
    return int(doc_.rows[std::size_t(row)].serial);
}

int SessionQueue::rowOfSerial(int serial) const {
    if (serial <= 0) return -1;
    for (std::size_t i = 0; i < doc_.rows.size(); ++i)
        if (doc_.rows[i].serial == std::uint64_t(serial)) return int(i);
    return -1;
}

// ---- queue.tsv ----

// The whole file, written through a temporary file and a rename so a crash mid-write leaves
// the previous file whole. Provisional copies are not saved; a row's counts are kept with a
// verdict that still holds.
std::string SessionQueue::text() const {
    const std::int32_t build = host_->converterBuild();
    std::string text;
    for (const vadodo::QueueRow& row : doc_.rows) {
        if (row.provisional) continue;
        const std::string counts = holds_verdict(row) ? host_->rowCounts(row.path).toStdString() : std::string();
        text += queue_file::queue_line(row, counts, build);
    }
    return text;
}

bool SessionQueue::save() const {
    const std::string t = text();
    if (writer_) return writer_(file_, t);
    return host_->writeQueueFile(t);
}

// The text is made here (it reads the rows' counts) and written beside the interface.
void SessionQueue::saveSoon() const {
    if (host_->holdQueueSave()) return;
    const PerfScope perf("queue.save");
    if (writer_) {
        save();
        return;
    }
    host_->writeQueueFileSoon(text());
}

// A quit inside the autosave's wait saves here instead, so a quit never brings back a
// converted row or loses a verdict.
void SessionQueue::saveBeforeQuit() {
    if (saveTimer_.isActive()) {
        saveTimer_.stop();
        save();
    }
}

// ---- Bulk changes ----

void SessionQueue::beginBulk() {
    if (bulk_) return;
    bulk_ = true;
    emit bulkQueueChangeChanged();
}

void SessionQueue::endBulk() {
    if (bulk_) bulkEndTimer_.start(0);
}
