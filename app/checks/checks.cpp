// Background checks of queued sessions (the converter in check mode, one at a time, at low
// priority, rows in view first), the verdicts they stamp on the rows, report previews with
// their cache, and reports saved into a folder.
#include "checks/checks.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/seeded_report.h"
#include "common/answer_later.h"
#include "common/session_look.h"
#include "queue/session_queue.h"
#include "settings/settings.h"
#include "common/failure_reason.h"
#include "common/perf_trace.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include "converter_args.h"
#include "platform.h"
#include "checks/process_end.h"
#include "platform/private_files.h"
#include "platform/process_priority.h"

namespace {

using TextWriter = std::function<bool(const std::string&, const std::string&)>;

// Writes a saved report into `folder` under "<name>-vantrel-report.txt" (a name that would
// pass 255 bytes loses the end of <name>). No file there is ever replaced nor written through:
// when the name is taken (by a file of any kind, an earlier report of this batch among them)
// the report takes the next free numbered name, as a project does: "<name> (1)-vantrel-report.txt",
// " (2)" and so on. The text reaches its name whole, through the safe writer's exclusive create.
// Gives the file name used, or "" when nothing could be written, with the reason.
std::string write_saved_report(const QString& folder, const std::string& name, const std::string& text,
                               const TextWriter& writer, std::string& reason) {
    const std::string dir = QDir::fromNativeSeparators(folder).toStdString() + "/";
    static const std::string kTail = "-vantrel-report.txt";
    reason.clear();
    for (int n = 0; n <= 9999; ++n) {
        const std::string number = n == 0 ? std::string() : " (" + std::to_string(n) + ")";
        // A long project name loses its end (between UTF-8 sequences), as the report beside the
        // project does, so the file name stays within 255 bytes.
        std::size_t keep = std::min(name.size(), std::size_t(255) - kTail.size() - number.size());
        while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
        const std::string file = name.substr(0, keep) + number + kTail;
        const std::string target = dir + file;
        if (vadodo::what_is_at(target) != vadodo::NameIs::nothing) continue;
        if (writer) {
            if (writer(target, text)) return file;
            reason = "write failed";
            return {};
        }
        vadodo::WriteOptions options;
        options.replace = false;
        const vadodo::WriteResult r = vadodo::write_file_safely(target, text, options);
        if (r.ok()) return file;
        if (r.status == vadodo::WriteStatus::exists || r.status == vadodo::WriteStatus::not_a_file) continue;
        reason = r.reason;
        return {};
    }
    reason = "no free name";
    return {};
}

// "A, B, C" for up to `most` names, then "and N more".
QString name_list(const QStringList& names, int most = 8) {
    QStringList shown = names.mid(0, most);
    if (names.size() > most) shown << QStringLiteral("and %1 more").arg(names.size() - most);
    return shown.join(QStringLiteral(", "));
}

const char* const kSessionGone =
    "The session file was not found. The file may have been moved, renamed or deleted, or its drive "
    "is not connected.";
const char* const kNoCheckReport = "The check did not produce a report";
// A converter that could not be started read nothing: the row says so, never that a check ran.
const char* const kConverterNotStarted = "The converter could not be started, so this session was not checked";

// Whether the process ever ran: one that could not be started left no report of its own making.
bool never_started(const QProcess* proc) { return proc && proc->error() == QProcess::FailedToStart; }

// The preview cache holds at most 61 texts: a full cache is emptied before the next one.
constexpr std::size_t kPreviewCacheFull = 60;

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string u(const QString& s) { return s.toStdString(); }
QString native(const std::string& utf8) { return QDir::toNativeSeparators(q(utf8)); }

// Where the checks' private folders go: this user's private folder.
QString private_temp_root() {
    const QString root = private_files::private_root();
    return root.isEmpty() ? QDir::tempPath() : root;
}

bool is_state(const vadodo::QueueRow& r, vadodo::RowState s) { return r.state == int(s); }

// The folder a row's project is written into: its own folder inside the destination, with
// native separators; empty while the row has no destination.
QString project_folder(const vadodo::Queue& queue, int row) {
    if (queue.resolve_dir(std::uint64_t(row)).empty()) return {};
    return QDir::toNativeSeparators(QFileInfo(q(queue.resolve_out(std::uint64_t(row)))).path());
}

}  // namespace

Checks::Checks(SessionQueue& queue, Settings& settings, RunLock& lock, ReportCache& reports, Host& host,
               QObject* parent)
    : QObject(parent), queue_(queue), settings_(settings), lock_(lock), reports_(reports), host_(host),
      sessionLook_(look_at_session) {
    sweepTimer_.setSingleShot(true);
    sweepTimer_.setInterval(0);
    connect(&sweepTimer_, &QTimer::timeout, this, &Checks::restartSweep);
    preflightTimer_.setInterval(420);
    connect(&preflightTimer_, &QTimer::timeout, this, &Checks::tick);
}

// The running check and report processes end with work_, before the rest goes.
Checks::~Checks() = default;

// ---- Scheduling ----

void Checks::schedule(int row, bool again) {
    if (row < 0 || std::size_t(row) >= queue_.doc().rows.size()) return;
    const vadodo::QueueRow& r = queue_.doc().rows[std::size_t(row)];
    if (!again && r.session_mtime != 0) {
        long long size = -1, mtime = -1;
        if (vadodo::file_stat(r.path, size, mtime) && size == r.session_size && mtime == r.session_mtime &&
            (is_state(r, vadodo::RowState::ready) || is_state(r, vadodo::RowState::attention)))
            return;  // the verdict still describes the file
    }
    queueRow(row);
}

void Checks::queueRow(int row) {
    if (row < 0 || std::size_t(row) >= queue_.queue().rows.size()) return;
    work_.checks.preflightQueue.push_back(row);
    queue_.setRowState(row, vadodo::RowState::checking);
    sweepTimer_.start();
    if (!preflightTimer_.isActive()) preflightTimer_.start();
}

void Checks::queueRows(const std::vector<int>& rows) {
    CheckState& c = work_.checks;
    const std::size_t waiting = c.preflightQueue.size();
    // The sweep is made afresh at the next turn; until then its total is at least the rows
    // waiting (sweepTotal).
    for (int row : rows)
        if (row >= 0 && std::size_t(row) < queue_.queue().rows.size()) c.preflightQueue.push_back(row);
    if (c.preflightQueue.size() == waiting) return;
    queue_.setRowStates(rows, vadodo::RowState::checking);
    sweepTimer_.start();
    if (!preflightTimer_.isActive()) preflightTimer_.start();
}

void Checks::unschedule(int row) {
    std::vector<int>& waiting = work_.checks.preflightQueue;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), row), waiting.end());
}

void Checks::retryFailedRows() {
    if (lock_.converting()) return;
    // A failed row holds no verdict that could still describe its file: each waits again.
    std::vector<int> failed;
    for (std::size_t i = 0; i < queue_.queue().rows.size(); ++i)
        if (is_state(queue_.queue().rows[i], vadodo::RowState::failed)) failed.push_back(int(i));
    if (failed.empty()) return;
    SessionQueue::Batch batch(queue_);
    queue_.setRowStates(failed, vadodo::RowState::pending, true);
    queueRows(failed);
}

void Checks::rebuild() {
    CheckState& c = work_.checks;
    if (queue_.doc().rows.empty()) stopCheck();
    c.preflightQueue.clear();
    for (std::size_t i = 0; i < queue_.doc().rows.size(); ++i)
        if (is_state(queue_.doc().rows[i], vadodo::RowState::checking)) c.preflightQueue.push_back(int(i));

    if (c.sweepTotal >= 1) {
        std::map<std::string, int> in_queue;
        for (const vadodo::QueueRow& r : queue_.doc().rows) ++in_queue[r.path];
        for (auto it = c.sweepCounts.begin(); it != c.sweepCounts.end();) {
            const auto found = in_queue.find(it->first);
            if (found == in_queue.end()) {
                it = c.sweepCounts.erase(it);
                continue;
            }
            it->second = std::min(it->second, found->second);
            if (it->second < 1) {
                it = c.sweepCounts.erase(it);
                continue;
            }
            ++it;
        }
        c.sweepTotal = 0;
        for (const auto& [path, n] : c.sweepCounts) c.sweepTotal += n;
    }
    if (c.sweepTotal < int(c.preflightQueue.size())) {
        c.sweepCounts.clear();
        c.sweepTotal = 0;
        for (int row : c.preflightQueue) {
            if (row < 0 || std::size_t(row) >= queue_.doc().rows.size()) continue;
            ++c.sweepCounts[queue_.doc().rows[std::size_t(row)].path];
            ++c.sweepTotal;
        }
    }

    if (!c.preflightQueue.empty()) {
        if (!preflightTimer_.isActive()) preflightTimer_.start();
    } else {
        preflightTimer_.stop();
        c.sweepCounts.clear();
        c.sweepTotal = 0;
    }
}

void Checks::restartSweep() {
    CheckState& c = work_.checks;
    c.sweepCounts.clear();
    c.sweepTotal = 0;
    for (int row : c.preflightQueue) {
        if (row < 0 || std::size_t(row) >= queue_.doc().rows.size()) continue;
        ++c.sweepCounts[queue_.doc().rows[std::size_t(row)].path];
        ++c.sweepTotal;
    }
    queue_.announce();
}


void Checks::checkQueueAgain() {
    if (lock_.converting() || queue_.doc().rows.empty()) return;
    stopCheck();
    work_.reports.previewCache.clear();
    // Every stamp goes; the rows between pending and a verdict lose their verdicts and wait.
    // A failed row keeps its failure, unless it failed on a folder found write-protected: that
    // folder may have been made writable since, so it is tested again beside the interface,
    // and a row it may now write waits for its check then (one still write-protected keeps
    // its failure and the same words).
    SessionQueue::Batch batch(queue_);
    std::vector<SessionQueue::RowVerdict> dropped;
    dropped.reserve(queue_.queue().rows.size());
    std::vector<int> again;
    bool retest = false;
    for (std::size_t i = 0; i < queue_.queue().rows.size(); ++i) {
        const vadodo::QueueRow& r = queue_.queue().rows[i];
        if (r.provisional) continue;
        reports_.forget(r.path);
        if (r.state >= int(vadodo::RowState::pending) && r.state <= int(vadodo::RowState::attention)) {
            dropped.push_back({int(i), {vadodo::RowState::checking, {}, 0, 0}});
            again.push_back(int(i));
        } else if (r.state == int(vadodo::RowState::failed) &&
                   !writeProtectedFolder(QString::fromStdString(r.note)).isEmpty()) {
            retest = true;
        } else if (r.session_size != 0 || r.session_mtime != 0) {
            dropped.push_back({int(i), {vadodo::RowState(r.state), r.note, 0, 0}});
        }
    }
    queue_.setVerdicts(dropped);
    queueRows(again);
    rebuild();
    sweepTimer_.start();
    queue_.announce();
    if (retest) host_.testWriteProtectedAgain([self = QPointer<Checks>(this)](const std::vector<int>& freed) {
        if (!self || freed.empty()) return;
        std::vector<SessionQueue::RowVerdict> waiting;
        waiting.reserve(freed.size());
        for (int i : freed) waiting.push_back({i, {vadodo::RowState::checking, {}, 0, 0}});
        SessionQueue::Batch batch(self->queue_);
        self->queue_.setVerdicts(waiting);
        self->queueRows(freed);
        self->sweepTimer_.start();
        self->queue_.announce();
    });
}

// ---- One row's turn ----

void Checks::converterAnswered() {
    if (std::exchange(work_.checks.waitingConverter, false)) tick();
    if (std::exchange(work_.reports.waitingConverter, false) && work_.reports.reportBusy) startNextReport();
}

void Checks::tick() {
    const PerfScope perf("check.tick");
    CheckState& c = work_.checks;
    if (c.checkProcess || c.look) return;  // one check at a time
    if (c.preflightQueue.empty()) {
        preflightTimer_.stop();
        c.sweepCounts.clear();
        c.sweepTotal = 0;
        queue_.announce();
        return;
    }
    // A converter replaced since it was last asked is asked again first; the window does not
    // wait for its answer, which comes back to converterAnswered.
    if (!lock_.converting() && !host_.checkProgramKnown()) {
        c.waitingConverter = true;
        return;
    }
    auto next = std::find_if(c.preflightQueue.begin(), c.preflightQueue.end(),
                             [this](int row) { return host_.rowInView(row); });
    if (next == c.preflightQueue.end()) next = c.preflightQueue.begin();
    const int row = *next;
    c.preflightQueue.erase(next);

    if (row < 0 || std::size_t(row) >= queue_.doc().rows.size() ||
        !is_state(queue_.doc().rows[std::size_t(row)], vadodo::RowState::checking)) {
        queue_.announce();
        return;
    }
    // The session file is looked at on a worker: one on a share that stopped answering holds
    // the worker, and this row's turn, never the window. The next turn waits for the answer.
    const int serial = queue_.rowSerial(row);
    lookAt(queue_.doc().rows[std::size_t(row)].path,
           [this, serial](const SessionLook& look) { turnAfterLook(serial, look); });
}

void Checks::lookAt(const std::string& path, std::function<void(const SessionLook&)> then) {
    CheckState& c = work_.checks;
    auto* watcher = new QFutureWatcher<SessionLook>(this);
    c.look = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, then = std::move(then)] {
        watcher->deleteLater();
        CheckState& c = work_.checks;
        if (c.look != watcher) return;  // dropped: what it was for has ended
        c.look = nullptr;
        const SessionLook look = watcher->future().resultCount() > 0 ? watcher->result() : SessionLook{};
        then(look);
    });
    watcher->setFuture(answer_later<SessionLook>([look = sessionLook_, path] { return look(path); }));
}

void Checks::turnAfterLook(int serial, const SessionLook& look) {
    // The row where the queue holds it now: rows may have been added, moved or removed meanwhile.
    const int row = queue_.rowOfSerial(serial);
    const std::vector<vadodo::QueueRow>& rows = queue_.doc().rows;
    if (row < 0 || !is_state(rows[std::size_t(row)], vadodo::RowState::checking)) {
        queue_.announce();
        return;
    }
    if (!look.there) {
        failRow(row, QString::fromUtf8(kSessionGone));
        queue_.announce();
        return;
    }
    // There, but no file: the converter would find nothing to read.
    if (!look.regular) {
        failRow(row, QString::fromUtf8(kSessionNotAFile));
        queue_.announce();
        return;
    }
    if (reports_.fresh(rows[std::size_t(row)].path, look)) {
        settleChecked(row, Settle::fromCache, &look);
        return;
    }
    // No converter runs beside a conversion: the row waits for the end of the run.
    if (lock_.converting()) {
        settleChecked(row, Settle::notChecked);
        return;
    }
    startCheck(row);
}

void Checks::startCheck(int row) {
    CheckState& c = work_.checks;
    const QString program = host_.checkProgram();
    if (program.isEmpty()) {
        settleChecked(row, Settle::notChecked);
        return;
    }
    // A private folder of its own for every check: made with owner-only access under a name
    // nobody can guess, so nothing planted in the shared temporary folder is written through
    // or deleted.
    c.checkScratch = std::make_unique<QTemporaryDir>(private_temp_root() + QStringLiteral("/sesquin-check-XXXXXX"));
    if (!c.checkScratch->isValid()) {
        c.checkScratch.reset();
        unschedule(row);
        settleChecked(row, Settle::noReport);
        return;
    }

    c.checkOutput = u(c.checkScratch->path()) + "/" + queue_.doc().project_name(std::uint64_t(row)) + ".rpp";
    c.checkedPath = queue_.doc().rows[std::size_t(row)].path;
    c.checkedRow = row;
    startChecker(c.checkProcess, program, checkerArgs(row, c.checkOutput), [this] { onCheckDone(); });
}

// The converter's words for a check of the row that writes its project at `output` with its
// report beside it: the row's settings, its copied audio, what the converter lists.
QStringList Checks::checkerArgs(int row, const std::string& output) const {
    const vadodo::QueueRow& r = queue_.doc().rows[std::size_t(row)];
    const std::string audio = host_.copiedAudioDir(r.path);
    std::vector<std::string> args =
        vadodo::converter_args(settings_.config(), queue_.doc().settings, u(native(r.path)), u(native(output)),
                               audio.empty() ? std::string() : u(native(audio)), r.overrides);
    vadodo::drop_unlisted_flags(args, host_.checkProgramHelp());
    args.emplace_back("--check");
    args.emplace_back("--report");
    QStringList qargs;
    for (const std::string& a : args) qargs.append(q(a));
    return qargs;
}

// Starts the converter below normal priority as the process `slot` holds; `done` follows its
// end while `slot` still holds it. A run that never ends would hold every later one: it is
// stopped, and shows as one without a report.
void Checks::startChecker(QProcess*& slot, const QString& program, const QStringList& args,
                          std::function<void()> done) {
    auto* proc = new QProcess(this);
    slot = proc;
    proc->setProcessChannelMode(QProcess::MergedChannels);
    process_priority::start_below_normal(*proc);
    on_process_end(
        this, proc, [&slot](QProcess* p) { return slot == p; }, std::move(done));
    QTimer::singleShot(work_.checks.limitMs, proc, [&slot, proc] {
        if (slot == proc) proc->kill();
    });
    proc->start(program, args, QIODevice::ReadWrite);
}

void Checks::onCheckDone() {
    const PerfScope perf("check.done");
    CheckState& c = work_.checks;
    std::string console;
    bool started = true;
    if (QProcess* proc = c.checkProcess) {
        c.checkProcess = nullptr;
        started = !never_started(proc);
        console = proc->readAll().toStdString();
        QObject::disconnect(proc, nullptr, this, nullptr);
        proc->deleteLater();
    }
    std::string report;
    const bool read = !c.checkOutput.empty() && vadodo::read_text_file(existing_report_for(c.checkOutput), report);
    // The check's folder is removed beside the interface: on a busy disk its removal can take
    // a good part of a second.
    if (QTemporaryDir* done = c.checkScratch.release())
        QThreadPool::globalInstance()->start([done] { delete done; });
    // The verdict holds for the session file as it is now, looked at on a worker as before the
    // check.
    lookAt(c.checkedPath, [this, started, console = std::move(console), read, report = std::move(report)](
                              const SessionLook& look) { finishCheck(started, console, read, report, look); });
}

void Checks::finishCheck(bool started, const std::string& console, bool read, const std::string& report,
                         const SessionLook& look) {
    CheckState& c = work_.checks;
    if (read) reports_.remember(c.checkedPath, parse_report_text(report), look);

    int row = -1;
    auto waiting_on = [&](int i) {
        return i >= 0 && std::size_t(i) < queue_.doc().rows.size() && queue_.doc().rows[std::size_t(i)].path == c.checkedPath &&
               is_state(queue_.doc().rows[std::size_t(i)], vadodo::RowState::checking);
    };
    if (waiting_on(c.checkedRow)) {
        row = c.checkedRow;
    } else {
        for (int i = 0; i < int(queue_.doc().rows.size()) && row < 0; ++i)
            if (waiting_on(i)) row = i;
    }
    if (row >= 0) {
        unschedule(row);
        if (read) {
            std::map<std::string, QString>& cache = work_.reports.previewCache;
            if (cache.size() > kPreviewCacheFull) cache.clear();
            cache[previewKey(row, &look)] = previewBody(row, report);
        }
        settleChecked(row, read ? Settle::fromCache : Settle::noReport, &look);
        // A converter that could not be started says so; a check that was refused says why, in
        // the converter's words.
        if (!read && is_state(queue_.doc().rows[std::size_t(row)], vadodo::RowState::attention)) {
            if (!started) {
                queue_.setRowNote(row, kConverterNotStarted);
            } else {
                const FailureReason why =
                    failure_reason(console, vadodo::read_converter_output(console).error);
                const bool said = why.asksForReport || why.text.startsWith(QLatin1String("Not converted: ")) ||
                                  why.text.startsWith(QLatin1String("Could not "));
                if (said && !why.text.isEmpty()) queue_.setRowNote(row, u(why.text));
            }
        }
    }

    c.checkedRow = -1;
    c.checkedPath.clear();
    c.checkOutput.clear();
    if (!lock_.converting() && !preflightTimer_.isActive()) preflightTimer_.start();
    queue_.announce();
}

// Gives the row its verdict. From the cache: attention with the first thing that needs a
// look, else ready, stamped with the session file's size and time. A check that left no
// report makes the row attention without counts and without a stamp, so it is checked again
// later; a row that could not be checked at all (no converter, or a run going) stays pending.
// Nothing that was not checked ever shows as ready.
void Checks::settleChecked(int row, Settle how, const SessionLook* found) {
    const std::string& path = queue_.queue().rows[std::size_t(row)].path;
    const SeededReport& verdict = reports_.seeded(path);
    if (how == Settle::fromCache && !verdict.hasReport) how = Settle::notChecked;
    SessionQueue::Verdict v = queue_.verdictOf(row);
    switch (how) {
    case Settle::fromCache: {
        const bool look = !verdict.look.isEmpty();
        v.state = look ? vadodo::RowState::attention : vadodo::RowState::ready;
        v.note = look ? u(verdict.look.first()) : std::string();
        long long size = -1, mtime = -1;
        const bool stamped = found ? found->stamped : vadodo::file_stat(path, size, mtime);
        if (found) {
            size = found->size;
            mtime = found->mtime;
        }
        if (stamped) {
            v.sessionSize = size;
            v.sessionMtime = mtime;
        }
        break;
    }
    case Settle::noReport: {
        // An older report no longer describes the file: its counts must not show.
        reports_.forget(path, true);
        v = {vadodo::RowState::attention, kNoCheckReport, 0, 0};
        break;
    }
    case Settle::notChecked:
        v.state = vadodo::RowState::pending;
        v.note.clear();
        break;
    }
    // The verdict and the sweep's progress, in one announcement.
    SessionQueue::Batch batch(queue_);
    queue_.setVerdict(row, v);
    queue_.announce();
}

void Checks::stopForRun() {
    stopCheck();
    preflightTimer_.stop();
    work_.checks.preflightQueue.clear();
    work_.checks.sweepCounts.clear();
    work_.checks.sweepTotal = 0;
}

void Checks::failRow(int row, const QString& message) { queue_.failRow(row, message); }

void Checks::stopCheck() {
    CheckState& c = work_.checks;
    // A look under way is dropped with the check it is for, and its row is left as an ended
    // check leaves it.
    if (c.look) {
        c.look = nullptr;
        c.checkedRow = -1;
        c.checkedPath.clear();
        c.checkOutput.clear();
    }
    if (!c.checkProcess) return;
    QProcess* proc = c.checkProcess;
    c.checkProcess = nullptr;
    QObject::disconnect(proc, nullptr, this, nullptr);
    proc->kill();
    proc->waitForFinished(2000);
    proc->deleteLater();
    c.checkScratch.reset();
    c.checkedRow = -1;
    c.checkedPath.clear();
    c.checkOutput.clear();
}

// ---- Report previews and saved reports ----

std::string Checks::previewKey(int row, const SessionLook* look) const {
    if (row < 0 || std::size_t(row) >= queue_.doc().rows.size()) return {};
    const vadodo::QueueRow& r = queue_.doc().rows[std::size_t(row)];
    long long size = -1, mtime = -1;
    if (look) {
        size = look->size;
        mtime = look->mtime;
    } else if (!vadodo::file_stat(r.path, size, mtime)) {
        size = mtime = -1;
    }
    // The project's own folder holds the destination and the project's name, both of which
    // the preview's text names.
    std::string key = r.path + "|" + std::to_string(size) + "|" + std::to_string(mtime) + "|" +
                      u(project_folder(queue_.doc(), row));
    for (const std::string& a : vadodo::converter_args(settings_.config(), queue_.doc().settings, r.path, "", "", r.overrides))
        key += "|" + a;
    return key;
}

QString Checks::previewBody(int row, const std::string& report) const {
    QString text = QStringLiteral(
        "PREVIEW. Nothing has been converted.\n"
        "This report shows the result of converting with the current settings.\n"
        "The output line below reads \"(not written: this was a check)\". ");
    const QString dest = project_folder(queue_.doc(), row);
    if (!dest.isEmpty())
        text += QStringLiteral("The file will be written to:\n\n    ") + dest + QStringLiteral("\n\n");
    else
        text += QStringLiteral("No destination folder\nis chosen yet.\n\n");
    text += QString(8, QChar(0x2500)) + QStringLiteral("\n\n");
    text += q(report);
    return text;
}

// A new private folder for a batch, removed with everything in it when the batch ends.
QString Checks::scratchDir() {
    ReportState& s = work_.reports;
    s.reportScratch = std::make_unique<QTemporaryDir>(private_temp_root() + QStringLiteral("/sesquin-preview-XXXXXX"));
    if (!s.reportScratch->isValid()) {
        s.reportScratch.reset();
        return {};
    }
    return QDir::toNativeSeparators(s.reportScratch->path());
}


void Checks::previewReport(int row) {
    ReportState& s = work_.reports;
    if (s.reportBusy || row < 0 || std::size_t(row) >= queue_.doc().rows.size()) return;
    const auto hit = s.previewCache.find(previewKey(row));
    if (hit != s.previewCache.end()) {
        emit reportReady(row, q(queue_.doc().project_name(std::uint64_t(row))), project_folder(queue_.doc(), row), hit->second);
        return;
    }
    s.reportRows = {row};
    s.reportSaveFolder.clear();
    s.reportBusy = true;
    s.reportNext = 0;
    s.reportDone = 0;
    s.reportWritten = 0;
    scratchDir();
    emit reportProgress();
    startNextReport();
}

int Checks::reportableCount() const {
    int marked = 0;
    for (int i = 0; i < int(queue_.doc().rows.size()); ++i)
        if (host_.rowMarked(i)) ++marked;
    if (marked > 0) return marked;
    int ticked = 0;
    for (const vadodo::QueueRow& r : queue_.doc().rows)
        if (r.checked) ++ticked;
    return ticked;
}

void Checks::saveReports(const QString& folder) {
    ReportState& s = work_.reports;
    if (s.reportBusy || folder.isEmpty()) return;
    s.reportRows.clear();
    if (queue_.doc().rows.empty()) return;
    for (int i = 0; i < int(queue_.doc().rows.size()); ++i)
        if (host_.rowMarked(i)) s.reportRows.push_back(i);
    if (s.reportRows.empty())
        for (int i = 0; i < int(queue_.doc().rows.size()); ++i)
            if (queue_.doc().rows[std::size_t(i)].checked) s.reportRows.push_back(i);
    if (s.reportRows.empty()) return;
    s.reportSaveFolder = QDir::toNativeSeparators(folder);
    s.reportNext = 0;
    s.reportDone = 0;
    s.reportWritten = 0;
    s.reportUnsaved.clear();
    s.reportNumbered.clear();
    s.reportNames.clear();
    for (int row : s.reportRows) s.reportNames.push_back(queue_.doc().project_name(std::uint64_t(row)));
    s.reportBusy = true;
    if (scratchDir().isEmpty()) leaveUnsaved(s.reportNext, "no working folder could be made");
    emit reportProgress();
    startNextReport();
}

void Checks::unsaved(const std::string& name, const std::string& why) {
    std::vector<std::pair<std::string, QStringList>>& by = work_.reports.reportUnsaved;
    auto it = std::find_if(by.begin(), by.end(), [&](const auto& e) { return e.first == why; });
    if (it == by.end()) it = by.insert(by.end(), {why, {}});
    it->second << q(name);
}

void Checks::leaveUnsaved(std::size_t from, const std::string& why) {
    ReportState& s = work_.reports;
    if (s.reportSaveFolder.isEmpty()) return;
    for (std::size_t k = from; k < s.reportRows.size() && k < s.reportNames.size(); ++k) unsaved(s.reportNames[k], why);
    s.reportNext = s.reportRows.size();
}

void Checks::startNextReport() {
    ReportState& s = work_.reports;
    while (s.reportNext < s.reportRows.size() &&
           (s.reportRows[s.reportNext] < 0 || std::size_t(s.reportRows[s.reportNext]) >= queue_.doc().rows.size())) {
        // A row that left the queue while the batch ran: no report of it is saved.
        if (!s.reportSaveFolder.isEmpty() && s.reportNext < s.reportNames.size())
            unsaved(s.reportNames[s.reportNext], "the session left the queue");
        ++s.reportNext;
    }
    if (s.reportNext >= s.reportRows.size() || !s.reportScratch) {
        finishReports();
        return;
    }
    if (!host_.checkProgramKnown()) {
        s.waitingConverter = true;
        return;
    }
    const QString program = host_.checkProgram();
    if (program.isEmpty()) {
        leaveUnsaved(s.reportNext, "the converter was not found");
        finishReports();
        return;
    }

    const int row = s.reportRows[s.reportNext];
    const std::string out = u(s.reportScratch->path()) + "/" + queue_.doc().project_name(std::uint64_t(row)) + ".rpp";
    const QStringList args = checkerArgs(row, out);
    if (s.reportProcess) {
        s.reportProcess->deleteLater();
        s.reportProcess = nullptr;
    }
    startChecker(s.reportProcess, program, args, [this] { onReportFinished(); });
}

void Checks::onReportFinished() {
    ReportState& s = work_.reports;
    if (s.reportNext >= s.reportRows.size()) return;
    const int row = s.reportRows[s.reportNext];
    QProcess* proc = s.reportProcess;
    if (proc) QObject::disconnect(proc, nullptr, this, nullptr);

    if (row >= 0 && std::size_t(row) < queue_.doc().rows.size() && s.reportScratch) {
        const std::string name = queue_.doc().project_name(std::uint64_t(row));
        const std::string out = u(s.reportScratch->path()) + "/" + name + ".rpp";
        std::string report;
        // The exit code does not matter: a report on disk is success.
        const bool read = vadodo::read_text_file(existing_report_for(out), report);
        if (!s.reportSaveFolder.isEmpty()) {
            if (read) {
                std::string why;
                const std::string file = write_saved_report(s.reportSaveFolder, name, report, reportWriter_, why);
                if (!file.empty()) {
                    ++s.reportWritten;
                    if (file != name + "-vantrel-report.txt") s.reportNumbered << q(file);
                } else {
                    unsaved(name, why);
                }
            } else {
                const bool sessionThere = vadodo::file_exists(queue_.doc().rows[std::size_t(row)].path);
                unsaved(name, never_started(proc) ? "the converter could not be started"
                              : !sessionThere     ? "the session file was not found"
                                                  : "the converter wrote no report");
            }
        } else {
            QString text;
            if (read) {
                text = previewBody(row, report);
                const vadodo::QueueRow& r = queue_.queue().rows[std::size_t(row)];
                reports_.remember(r.path, parse_report_text(report));
                if (is_state(r, vadodo::RowState::ready) || is_state(r, vadodo::RowState::attention)) {
                    const SeededReport& verdict = reports_.seeded(r.path);
                    const bool look = verdict.hasReport && !verdict.look.isEmpty();
                    SessionQueue::Verdict v = queue_.verdictOf(row);
                    v.state = look ? vadodo::RowState::attention : vadodo::RowState::ready;
                    v.note = look ? u(verdict.look.first()) : std::string();
                    queue_.setVerdict(row, v);
                }
            } else if (never_started(proc)) {
                text = QStringLiteral("The converter could not be started, so no report was made for this session.");
            } else {
                text = QStringLiteral("The converter did not produce a report for this session.\n\n"
                                      "What it printed:\n\n");
                if (proc) text += QString::fromUtf8(proc->readAll());
            }
            std::map<std::string, QString>& cache = s.previewCache;
            if (cache.size() > kPreviewCacheFull) cache.clear();
            cache[previewKey(row)] = text;
            emit reportReady(row, q(name), project_folder(queue_.doc(), row), text);
        }
    }
    ++s.reportNext;
    ++s.reportDone;
    emit reportProgress();
    startNextReport();
}

void Checks::finishReports() {
    ReportState& s = work_.reports;
    if (s.reportProcess) {
        QObject::disconnect(s.reportProcess, nullptr, this, nullptr);
        s.reportProcess->deleteLater();
        s.reportProcess = nullptr;
    }
    s.reportScratch.reset();
    s.waitingConverter = false;
    s.reportBusy = false;
    s.reportRows.clear();
    emit reportProgress();
    if (!s.reportSaveFolder.isEmpty()) {
        // What the folder does not show at a glance: reports saved under another name than
        // their project's, and reports not saved at all.
        QStringList told;
        const int numbered = int(s.reportNumbered.size());
        if (numbered > 0)
            told << QStringLiteral("%1 saved under a numbered name, as a file of the same name was already in %2 "
                                   "or came earlier in this batch (no file was replaced): %3.")
                        .arg(numbered == 1 ? QStringLiteral("1 report was") : QStringLiteral("%1 reports were").arg(numbered),
                             s.reportSaveFolder, name_list(s.reportNumbered));
        for (const auto& [why, names] : s.reportUnsaved) {
            const int n = int(names.size());
            told << QStringLiteral("%1 could not be saved in %2 (%3): %4.")
                        .arg(n == 1 ? QStringLiteral("1 report") : QStringLiteral("%1 reports").arg(n),
                             s.reportSaveFolder, q(why), name_list(names));
        }
        if (!told.isEmpty())
            setSaveNotice((!s.reportUnsaved.empty() ? QString() : QStringLiteral("Saved under numbered names\n\n")) +
                          told.join(QStringLiteral("\n\n")));
        emit reportsFinished(s.reportWritten, s.reportSaveFolder);
    }
}

QString Checks::saveReportAs(const QString& title, const QString& text) {
    QString base = title.trimmed();
    if (base.isEmpty()) base = QStringLiteral("report");
    for (QChar ch : {QChar('\\'), QChar('/'), QChar(':'), QChar('*'), QChar('?'), QChar('"'), QChar('<'),
                     QChar('>'), QChar('|')})
        base.replace(ch, QLatin1Char('_'));
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (start.isEmpty()) start = QDir::homePath();
    const QString proposed = start + QLatin1Char('/') + base + QStringLiteral("-vantrel-report.txt");
    const QString file = saveChooser_ ? saveChooser_(proposed)
                                      : QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save this report"), proposed,
                                                                     QStringLiteral("Text files (*.txt);;All files (*)"));
    if (file.isEmpty() || !saveReportText(file, text)) return {};
    return QDir::toNativeSeparators(file);
}

bool Checks::saveReportText(const QString& file, const QString& text) {
    if (file.isEmpty()) return false;
    // The file chosen is replaced as a whole; a link there, or anything that is not a plain
    // file, is refused and the user told.
    const vadodo::WriteResult r = vadodo::write_file_safely(u(QDir::fromNativeSeparators(file)), u(text));
    if (r.ok()) return true;
    setSaveNotice(QStringLiteral("The report was not saved to %1 (%2). Choose another name or folder.")
                      .arg(QDir::toNativeSeparators(file), q(r.reason)));
    return false;
}

void Checks::setSaveNotice(const QString& text) {
    if (text == saveNotice_) return;
    saveNotice_ = text;
    emit saveNoticeChanged();
}
