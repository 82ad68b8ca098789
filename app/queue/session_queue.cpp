#include "queue/session_queue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>
#include <future>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/answer_later.h"
#include "common/perf_trace.h"
#include "common/report_cache.h"
#include "common/seeded_report.h"
#include "common/text_helpers.h"
#include "queue/queue_file.h"
#include "parallel_parts.h"
#include "platform.h"
#include "session_scan.h"

namespace {

bool holds_verdict(const vadodo::QueueRow& row) {
    return row.state == static_cast<std::int32_t>(vadodo::RowState::ready) ||
           row.state == static_cast<std::int32_t>(vadodo::RowState::attention);
}

// What the queue's tallies count of its rows (a provisional copy is not live): one rule for the
// walks of a revision and for the pass of a restore.
struct RowTally {
    int live = 0, checked = 0, custom = 0, attention = 0, attentionTicked = 0;

    void add(const vadodo::QueueRow& r) {
        if (!r.provisional) {
            ++live;
            checked += r.checked;
            custom += !r.overrides.empty() || !r.dest_override.empty() || !r.report_dir_override.empty();
        }
        if (r.state == std::int32_t(vadodo::RowState::attention)) {
            ++attention;
            attentionTicked += r.checked;
        }
    }
    void add(const RowTally& t) {
        live += t.live;
        checked += t.checked;
        custom += t.custom;
        attention += t.attention;
        attentionTicked += t.attentionTicked;
    }
};

RowTally tally_of(const std::vector<vadodo::QueueRow>& rows) {
    RowTally t;
    for (const vadodo::QueueRow& r : rows) t.add(r);
    return t;
}

// A path as the details window shows it, with the system's separators.
QString native(const std::string& p) { return QDir::toNativeSeparators(QString::fromStdString(p)); }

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

void SessionQueue::announce() { tell(Told::saved); }

void SessionQueue::noteChanged() {
    ++told_;
    if (!saveTimer_.isActive()) saveTimer_.start();
}

void SessionQueue::announceShownOnly() { tell(Told::shownOnly); }

void SessionQueue::tell(Told how, bool keepsTallies) {
    if (how == Told::nothing) return;
    if (batchDepth_ > 0) {
        batchTold_ = std::max(batchTold_, how);
        batchKeepsTallies_ = batchKeepsTallies_ && keepsTallies;
        return;
    }
    const std::uint64_t before = told_;
    if (how == Told::saved) {
        emit queueChanged();
    } else {
        const bool save_waiting = saveTimer_.isActive();
        emit queueChanged();
        if (!save_waiting) saveTimer_.stop();
    }
    if (keepsTallies) carryTallies(before);
}

// The tallies counted before the one announcement just made (told_ moved on by exactly it)
// hold after it too.
void SessionQueue::carryTallies(std::uint64_t toldBefore) {
    if (told_ != toldBefore + 1) return;
    for (Stamp* s : {&counts_.custom, &counts_.verdicts})
        if (s->valid && s->rev == rev_ && s->rows == doc_.rows.size() && s->told == toldBefore) s->told = told_;
}

void SessionQueue::beginBatch() {
    if (batchDepth_++ == 0) model_.holdRows();
}

void SessionQueue::endBatch() {
    if (--batchDepth_ > 0) return;
    // The rows are shown before the announcement, so whoever hears it reads them redrawn.
    model_.releaseRows();
    tell(std::exchange(batchTold_, Told::nothing), std::exchange(batchKeepsTallies_, true));
}

void SessionQueue::changed(Told how) {
    ++rev_;
    tell(how);
}

void SessionQueue::announceRestored() { tell(Told::shownOnly, true); }

// ---- Counts of one revision ----

bool SessionQueue::stale(Stamp& s, bool told) const {
    if (s.valid && s.rev == rev_ && s.rows == doc_.rows.size() && (!told || s.told == told_)) return false;
    s = {true, rev_, doc_.rows.size(), told_};
    ++counts_.walks;
    return true;
}

int SessionQueue::liveCount() const {
    if (stale(counts_.tally)) {
        const RowTally t = tally_of(doc_.rows);
        counts_.live = t.live;
        counts_.checked = t.checked;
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
        const RowTally t = tally_of(doc_.rows);
        counts_.attention = t.attention;
        counts_.attentionTicked = t.attentionTicked;
    }
    return counts_.attention;
}

int SessionQueue::attentionCount() const {
    attentionRowCount();
    return counts_.attentionTicked;
}

int SessionQueue::customRowCount() const {
    if (stale(counts_.custom, true)) counts_.customRows = tally_of(doc_.rows).custom;
    return counts_.customRows;
}

// The groups and each row's count in them are worked out together, in one walk.
const std::vector<vadodo::MediaShare>& SessionQueue::mediaShares() const {
    if (stale(counts_.shared)) {
        counts_.shares = doc_.media_sharing();
        counts_.sharedBy.assign(doc_.rows.size(), 1);
        for (const vadodo::MediaShare& s : counts_.shares)
            for (std::uint64_t r : s.rows)
                if (r < counts_.sharedBy.size()) counts_.sharedBy[r] = int(s.rows.size());
    }
    return counts_.shares;
}

int SessionQueue::sharedCount(int row) const {
    mediaShares();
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

// ---- The session details ----

// A snapshot of one row and its files on disk for the session details window; nothing in it
// follows later changes.
QVariantMap SessionQueue::rowDetails(int row, const QString& reportFolder) const {
    if (row < 0 || row >= static_cast<int>(doc_.rows.size())) return {};
    const std::uint64_t i = static_cast<std::uint64_t>(row);
    const vadodo::QueueRow& r = doc_.rows[i];
    const QString path = native(r.path);
    const QFileInfo info(path);  // its names only: nothing on disk is looked at here

    QVariantMap m;
    m.insert(QStringLiteral("name"), QString::fromStdString(doc_.project_name(i)));
    m.insert(QStringLiteral("session"), QString::fromStdString(r.stem));
    m.insert(QStringLiteral("fileName"), info.fileName());
    const int dot = info.fileName().lastIndexOf(QLatin1Char('.'));
    m.insert(QStringLiteral("format"), dot < 0 ? QString() : info.fileName().mid(dot + 1).toLower());
    m.insert(QStringLiteral("folder"), QDir::toNativeSeparators(info.absolutePath()));
    m.insert(QStringLiteral("path"), path);
    m.insert(QStringLiteral("audioFolder"), native(vadodo::audio_dir_of(r.path)));
    m.insert(QStringLiteral("sharedWith"), sharedCount(row) - 1);
    m.insert(QStringLiteral("destFolder"), native(doc_.resolve_dir(i)));
    m.insert(QStringLiteral("destIsDefault"), r.dest_override.empty());
    m.insert(QStringLiteral("output"), native(doc_.resolve_out(i)));
    m.insert(QStringLiteral("reportOverridden"), !r.report_dir_override.empty());
    m.insert(QStringLiteral("reportFolder"), r.report_dir_override.empty() ? QString() : reportFolder);
    m.insert(QStringLiteral("state"), stateText(row).replace(QChar(0x1f), QStringLiteral(" \u00b7 ")));
    m.insert(QStringLiteral("ticked"), r.checked);
    m.insert(QStringLiteral("pinnedCount"), static_cast<int>(r.overrides.size()));
    m.insert(QStringLiteral("pinned"), host_->overridesText(row));
    const SeededReport& report = host_->seeded(r.path);
    m.insert(QStringLiteral("tracks"), report.hasReport ? report.tracks : -1);
    m.insert(QStringLiteral("plugins"),
             report.hasReport ? countPlugins(report.plugins, report.withSettings) : QString());
    return m;
}

void SessionQueue::measureRowFiles(int row) {
    if (row < 0 || row >= static_cast<int>(doc_.rows.size())) return;
    const int serial = rowSerial(row);
    auto* watcher = new QFutureWatcher<QVariantMap>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        if (watcher->future().resultCount() > 0) emit rowFilesMeasured(serial, watcher->result());
    });
    watcher->setFuture(answer_later<QVariantMap>(
        [measure = measureFiles_, path = doc_.rows[std::size_t(row)].path] { return measure(path); }));
}

QVariantMap SessionQueue::measureSessionFiles(const std::string& sessionPath) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QVariantMap m;
    long long size = -1;
    long long mtime = -1;
    const bool exists = vadodo::file_stat(sessionPath, size, mtime);
    m.insert(QStringLiteral("exists"), exists);
    m.insert(QStringLiteral("size"), exists ? bytes_text(size) : QString());
    m.insert(QStringLiteral("sizeExact"),
             exists ? english.toString(qlonglong(size)) + QStringLiteral(" bytes") : QString());
    m.insert(QStringLiteral("modified"),
             exists ? english.toString(QDateTime::fromSecsSinceEpoch(mtime),
                                       QStringLiteral("d MMM yyyy, h:mm AP"))
                    : QString());

    const std::string audio = vadodo::audio_dir_of(sessionPath);
    std::vector<std::string> files;
    const bool audio_exists = QFileInfo(QString::fromStdString(audio)).isDir() &&
                              vadodo::RealDirLister(vadodo::LIST_MAX_FILES, vadodo::LIST_DEPTH_AUDIO)
                                  .list_files(audio, files);
    long long audio_bytes = 0;
    int audio_files = 0;
    for (const std::string& f : files) {
        long long fsize = -1;
        long long ftime = -1;
        if (!vadodo::file_stat(f, fsize, ftime) || fsize <= 0) continue;
        audio_bytes += fsize;
        ++audio_files;
    }
    m.insert(QStringLiteral("audioExists"), audio_exists);
    m.insert(QStringLiteral("audioFiles"), audio_files);
    m.insert(QStringLiteral("audioSize"), bytes_text(audio_bytes));
    return m;
}

// ---- Serials ----

// A window opened on a row keeps finding it when rows before it leave the queue (converted
// rows leave during a run).
void SessionQueue::giveRowSerials() {
    // Rows none of which has a serial yet (a queue restored at start) are numbered in order.
    if (std::all_of(doc_.rows.begin(), doc_.rows.end(), [](const vadodo::QueueRow& r) { return r.serial == 0; })) {
        for (vadodo::QueueRow& r : doc_.rows) r.serial = std::uint64_t(++nextSerial_);
        return;
    }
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
void SessionQueue::setReaperFolder(const std::string& dir, bool guessed) {
    if (dir.empty()) return;
    doc_.settings.reaper_dir = dir;
    reaperDirIsDefault_ = guessed;
}

void SessionQueue::saveBeforeQuit() {
    if (saveTimer_.isActive()) {
        saveTimer_.stop();
        save();
    }
}

// ---- queue.tsv read back ----

KeptCounts SessionQueue::keptCountsOf(const queue_file::RestoredQueue& read) {
    return keptCountsOf(read.rows, read.verdict, read.counts);
}

KeptCounts SessionQueue::keptCountsOf(const std::vector<vadodo::QueueRow>& rows, const std::vector<char>& verdict,
                                      const std::vector<std::string>& texts) {
    const std::size_t n = rows.size();
    const unsigned parts = vadodo::parts_for(n, kRowsPerPart);
    std::vector<std::vector<std::pair<std::string, QString>>> counts(parts);
    vadodo::run_in_parts(parts, [&](unsigned p) {
        // Many rows keep the same counts text ("12 tracks · 2 plug-ins"): each of the first
        // texts of a part is made once and shared by the rows that repeat it.
        constexpr std::size_t kSharedTexts = 256;
        std::unordered_map<std::string_view, QString> made;
        for (std::size_t i = n * p / parts; i < n * (p + 1) / parts; ++i) {
            if (!verdict[i]) continue;
            const std::string& text = texts[i];
            auto it = made.find(text);
            if (it == made.end()) {
                if (made.size() >= kSharedTexts) {
                    counts[p].emplace_back(report_key(rows[i].path), QString::fromStdString(text));
                    continue;
                }
                it = made.emplace(text, QString::fromStdString(text)).first;
            }
            counts[p].emplace_back(report_key(rows[i].path), it->second);
        }
    });
    return ReportCache::restoredCountsOf(std::move(counts));
}

// The rows are held by a queue of the naming settings while its collisions are worked out on
// a thread of their own; the counts are worked out beside them from the same rows (both only
// read them), and the rows go back to `read` after.
SessionQueue::Ahead SessionQueue::workAhead(queue_file::RestoredQueue& read, const vadodo::QueueSettings& naming) {
    Ahead ahead;
    ahead.naming = naming;
    vadodo::Queue named;
    named.settings = naming;
    named.rows.swap(read.rows);
    const auto copy_rows = [&named, &ahead] {
        const std::vector<vadodo::QueueRow>& rows = named.rows;
        const std::size_t n = rows.size();
        const unsigned parts = vadodo::parts_for(n, kRowsPerPart);
        ahead.sessions.resize(n);
        ahead.stamped.assign(parts, {});
        vadodo::run_in_parts(parts, [&](unsigned p) {
            const std::size_t from = n * p / parts, to = n * (p + 1) / parts;
            std::vector<StampedRow>& stamped = ahead.stamped[p];
            stamped.reserve(to - from);  // room never filled is never touched
            for (std::size_t i = from; i < to; ++i) {
                const vadodo::QueueRow& r = rows[i];
                ahead.sessions[i] = r.path;
                if (r.session_mtime != 0 && holds_verdict(r)) stamped.push_back({i, r.path, r.session_size, r.session_mtime});
            }
        });
    };
    std::future<vadodo::CollisionIndex> collisions;
    std::future<void> copies;
    try {
        collisions = std::async(std::launch::async, [&named] { return named.collision_index(); });
        copies = std::async(std::launch::async, copy_rows);
    } catch (const std::system_error&) {
        // No thread to be had: what did not start is made here after the counts.
    }
    ahead.counts = keptCountsOf(named.rows, read.verdict, read.counts);
    ahead.collisions = collisions.valid() ? collisions.get() : named.collision_index();
    if (copies.valid())
        copies.get();
    else
        copy_rows();
    read.rows.swap(named.rows);
    return ahead;
}

// Every row of the file comes back (nothing was queued before and the journal took none): the
// rows become the queue's, with the counts of their verdicts (made ready in parts at once).
void SessionQueue::takeWholeRestore(queue_file::RestoredQueue& read, ReportCache& reports, Restored& out,
                                    KeptCounts* counted) {
    out.kept = int(std::count_if(read.verdict.begin(), read.verdict.end(), [](char v) { return v != 0; }));
    if (counted)
        reports.keepRestoredCounts(std::move(*counted));
    else
        reports.keepRestoredCounts(keptCountsOf(read));
    doc_.rows.swap(read.rows);
    out.made = int(doc_.rows.size());
}

SessionQueue::Restored SessionQueue::restore(const std::string& text, std::int32_t build, ReportCache& reports,
                                             std::multiset<std::string>& gone,
                                             std::function<void(int row)> stale) {
    return restore(queue_file::restore_queue_file(text, build, vadodo::parts_for(text.size(), queue_file::kMinPiece)),
                   build, reports, gone, std::move(stale));
}

SessionQueue::Restored SessionQueue::restore(queue_file::RestoredQueue read, std::int32_t build, ReportCache& reports,
                                             std::multiset<std::string>& gone, std::function<void(int row)> stale,
                                             Ahead* ahead) {
    Restored out;
    out.unusable = std::move(read.unusable);
    out.unusableCount = read.unusableCount;
    if (read.rows.empty()) return out;
    out.held = true;

    const std::size_t first = doc_.rows.size();
    const bool whole_file = takesWholeFile(gone);
    if (whole_file) {
        takeWholeRestore(read, reports, out, ahead ? &ahead->counts : nullptr);
    } else {
        std::set<std::string> queued_before;
        for (const vadodo::QueueRow& row : doc_.rows) queued_before.insert(lower(row.path));
        doc_.rows.reserve(first + read.rows.size());
        for (std::size_t i = 0; i < read.rows.size(); ++i) {
            vadodo::QueueRow& row = read.rows[i];
            if (!queued_before.empty() && queued_before.count(lower(row.path))) continue;
            // Converted before the last end, with the history told only by the journal.
            if (!gone.empty()) {
                const auto it = gone.find(row.path + '\x1f' + row.name_override + '\x1f' + row.dest_override);
                if (it != gone.end()) {
                    gone.erase(it);
                    continue;
                }
            }
            if (read.verdict[i]) {
                reports.keepRestoredCounts(row.path, QString::fromStdString(read.counts[i]));
                ++out.kept;
            }
            doc_.rows.push_back(std::move(row));
            ++out.made;
        }
    }
    // What the read left behind (a large list of emptied rows, the counts' texts) is freed off
    // the window's thread.
    if (read.counts.size() >= kRowsPerPart)
        (void)QtConcurrent::run([left = std::move(read)]() mutable {
            std::vector<vadodo::QueueRow>().swap(left.rows);
            std::vector<std::string>().swap(left.counts);
        });
    std::fprintf(stderr, "queue: %d rows restored, %d verdicts kept, %d to check (converter build %d)\n",
                 out.made, out.kept, out.made - out.kept, static_cast<int>(build));
    std::fflush(stderr);

    bumpQueueRev();
    // Collisions worked out of exactly these rows are this revision's walk.
    if (whole_file && ahead && ahead->collisions.colliding.size() == doc_.rows.size())
        collisions_.take(std::move(ahead->collisions), ahead->naming, rev_);
    model_.resetAll();
    // A queue restored whole is numbered in the pass below; rows added to others are numbered
    // here, among the rows there were.
    const bool whole = first == 0;
    if (!whole) giveRowSerials();
    // No file is looked at here, before the first frame: a kept verdict stands until the
    // worker finds its session file changed, the other rows wait for their checks.
    // The restored rows' sessions, and which rows wait for a check and which have a stamp to
    // compare, worked out in parts at once. The rows to check are put together in row order;
    // the stamped rows go to the check part by part, as they are. A whole queue's tallies, the
    // first things the window reads (a walk of every row each), are counted in the same pass.
    // The sessions and the stamped rows copied ahead of exactly these rows are taken as they are.
    const std::size_t restored = doc_.rows.size() - first;
    const unsigned parts = vadodo::parts_for(restored, kRowsPerPart);
    const bool copied = whole_file && ahead && ahead->sessions.size() == restored && ahead->stamped.size() == parts;
    std::vector<std::vector<StampedRow>> stamped;
    if (copied) {
        out.sessions = std::move(ahead->sessions);
        stamped = std::move(ahead->stamped);
    } else {
        out.sessions.resize(restored);
        stamped.resize(parts);
    }
    std::vector<std::vector<int>> check_parts(parts);
    std::vector<RowTally> tallies(parts);
    const std::uint64_t serial_base = std::uint64_t(nextSerial_);
    vadodo::run_in_parts(parts, [&](unsigned p) {
        const std::size_t from = first + restored * p / parts, to = first + restored * (p + 1) / parts;
        if (copied) {
            for (StampedRow& s : stamped[p]) s.serial += serial_base + 1;
        } else {
            stamped[p].reserve(to - from);  // room never filled is never touched
        }
        for (std::size_t i = from; i < to; ++i) {
            vadodo::QueueRow& r = doc_.rows[i];
            if (whole) r.serial = serial_base + i + 1;
            if (r.session_mtime != 0 && holds_verdict(r)) {
                if (!copied) stamped[p].push_back({r.serial, r.path, r.session_size, r.session_mtime});
            } else {
                check_parts[p].push_back(int(i));
            }
            if (!copied) out.sessions[i - first] = r.path;
            tallies[p].add(r);
        }
    });
    if (whole) {
        nextSerial_ += int(restored);
        RowTally t;
        for (const RowTally& part : tallies) t.add(part);
        counts_.live = t.live;
        counts_.checked = t.checked;
        counts_.customRows = t.custom;
        counts_.attention = t.attention;
        counts_.attentionTicked = t.attentionTicked;
        for (Stamp* s : {&counts_.tally, &counts_.custom, &counts_.verdicts}) *s = {true, rev_, doc_.rows.size(), told_};
    }
    out.toCheck = std::move(check_parts[0]);
    for (unsigned p = 1; p < parts; ++p) out.toCheck.insert(out.toCheck.end(), check_parts[p].begin(), check_parts[p].end());
    checkStampsLater(std::move(stamped), std::move(stale));
    return out;
}

void SessionQueue::checkStampsLater(std::vector<std::vector<StampedRow>> rows, std::function<void(int row)> stale) {
    if (std::all_of(rows.begin(), rows.end(), [](const std::vector<StampedRow>& part) { return part.empty(); }))
        return;
    auto* watcher = new QFutureWatcher<std::vector<std::uint64_t>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, stale = std::move(stale)] {
        const std::vector<std::uint64_t> changed = watcher->result();
        watcher->deleteLater();
        if (changed.empty()) return;
        std::unordered_map<std::uint64_t, int> row_of;
        for (std::size_t i = 0; i < doc_.rows.size(); ++i) row_of.emplace(doc_.rows[i].serial, int(i));
        Batch batch(*this);  // the rows told stale are one announcement
        for (std::uint64_t serial : changed) {
            const auto it = row_of.find(serial);
            // A row that left, or whose verdict went meanwhile, is not this answer's any more.
            if (it == row_of.end() || !holds_verdict(doc_.rows[std::size_t(it->second)])) continue;
            stale(it->second);
        }
    });
    watcher->setFuture(QtConcurrent::run([rows = std::move(rows)] {
        std::vector<std::uint64_t> changed;
        for (const std::vector<StampedRow>& part : rows)
            for (const StampedRow& r : part) {
                long long size = -1, mtime = -1;
                if (!vadodo::file_stat(r.path, size, mtime) || size != r.size || mtime != r.mtime)
                    changed.push_back(r.serial);
            }
        return changed;
    }));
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

void SessionQueue::failRow(int row, const QString& message) {
    if (row < 0 || std::size_t(row) >= doc_.rows.size()) return;
    vadodo::QueueRow& r = doc_.rows[std::size_t(row)];
    r.state = static_cast<std::int32_t>(vadodo::RowState::failed);
    r.note = message.toStdString();
    model_.verdictChanged(row);
}
