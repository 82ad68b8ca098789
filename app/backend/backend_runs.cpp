// Runs: starting and following a conversion, pause, cancel and time-out, finding the
// converter and the media copies.
#include "backend/backend.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <climits>

#include "common/failure_reason.h"
#include "runs/output_cap.h"
#include "runs/run_output.h"
#include "runs/run_progress.h"
#include "converter_args.h"
#include "media_place.h"
#include "platform.h"

namespace {

constexpr qint64 kMinRowWeight = 8388608;  // 8 MiB
constexpr int kCopyStopWaitMs = 10000;     // how long a cancel waits for a copy to stop

#ifdef Q_OS_WIN
const char* const kBesideNames[] = {"sesquin-cli.exe", "sesquin.exe"};
const char* const kExeSuffix = ".exe";
const char* const kNoConverter =
    "No converter found. Put sesquin.exe beside this program, or set converter.path in vantrel.cfg.";
#else
const char* const kBesideNames[] = {"sesquin-cli", "sesquin"};
[[maybe_unused]] const char* const kExeSuffix = "";
const char* const kNoConverter =
    "No converter found. Put sesquin beside this program, or set converter.path in vantrel.cfg.";
#endif

const QString kSep = QStringLiteral(" \u00b7 ");

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string u(const QString& s) { return s.toStdString(); }
QString native(const std::string& utf8) { return QDir::toNativeSeparators(q(utf8)); }

// A row's identity: its session, name override and destination override.
std::string row_key(const vadodo::QueueRow& r) {
    return r.path + '\x1f' + r.name_override + '\x1f' + r.dest_override;
}

// Runs the converter with one argument and gives what it printed on both channels.
QString probe_run(const QString& exe, const QString& arg, int wait_ms, int kill_wait_ms) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, {arg}, QIODevice::ReadWrite);
    p.closeWriteChannel();
    if (!p.waitForFinished(wait_ms)) {
        p.kill();
        p.waitForFinished(kill_wait_ms);
    }
    return QString::fromLocal8Bit(p.readAll());
}

// The phase shown for a progress line; empty for "done" and unknown stages.
QString phase_for(const vadodo::ConverterProgress& p) {
    if (p.stage == "reading") return QStringLiteral("Reading session");
    if (p.stage == "clips") return QStringLiteral("Placing clips");
    if (p.stage == "tracks") return QStringLiteral("Building tracks");
    if (p.stage == "writing") {
        if (p.subs >= 1)
            return QStringLiteral("Writing track %1 of %2").arg(std::min(p.sub + 1, p.subs)).arg(p.subs);
        return QStringLiteral("Writing project");
    }
    if (p.stage == "media") return QStringLiteral("Checking audio");
    if (p.stage == "report") return QStringLiteral("Writing report");
    return {};
}

QString failed_text(int failed) { return QStringLiteral("%1 failed").arg(failed); }

}  // namespace

// ---- The converter ----

QString Backend::converterPath() const {
    const std::string set = config_.get("converter.path", "");
    if (!set.empty() && vadodo::file_exists(set)) return native(set);

    const QString dir = programDir_.isEmpty() ? QCoreApplication::applicationDirPath() : programDir_;
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    for (const char* name : kBesideNames) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(name);
        const QFileInfo fi(path);
        if (!fi.exists()) continue;
        if (fi.canonicalFilePath().compare(self, Qt::CaseInsensitive) == 0) continue;
        return QDir::toNativeSeparators(path);
    }

#ifdef VANTREL_DEV_CONVERTER_SEARCH
    // Developer builds only: the newest numbered converter of a build-artifacts folder.
    for (const char* up : {"/../../build-artifacts", "/../../../build-artifacts"}) {
        const QString folder = dir + QLatin1String(up);
        if (!QFileInfo(folder).isDir()) continue;
        const QString pattern = QStringLiteral("sesquin-v*") + QLatin1String(kExeSuffix);
        const QStringList names = QDir(folder).entryList({pattern}, QDir::Files, QDir::NoSort);
        QString best;
        long long best_n = -1;
        for (const QString& name : names) {
            QString digits = name.mid(9);
            const int dot = digits.indexOf(QLatin1Char('.'));
            if (dot >= 0) digits.truncate(dot);
            bool ok = false;
            const int n = digits.toInt(&ok, 10);
            const long long value = ok ? n : 0;
            if (value > best_n) {
                best_n = value;
                best = name;
            }
        }
        if (!best.isEmpty()) return QDir::toNativeSeparators(folder + QLatin1Char('/') + best);
    }
#endif
    return {};
}

bool Backend::converterFound() const { return !converterPath().isEmpty(); }

void Backend::probeConverter() {
    if (conv_.exe.isEmpty()) conv_.exe = converterPath();
    auto announce = [this] {
        QMetaObject::invokeMethod(this, [this] { emit converterProbed(); }, Qt::QueuedConnection);
    };
    if (conv_.exe.isEmpty() || !vadodo::file_exists(u(conv_.exe))) {
        const bool had = !conv_.probeStamp.isEmpty() || !conv_.help.empty();
        conv_.probeStamp.clear();
        conv_.help.clear();
        conv_.build = 0;
        if (had) announce();
        return;
    }
    const QFileInfo fi(conv_.exe);
    const QString stamp = fi.absoluteFilePath() + QLatin1Char('|') + QString::number(fi.size()) +
                          QLatin1Char('|') + QString::number(fi.lastModified().toMSecsSinceEpoch());
    if (stamp == conv_.probeStamp) return;

    const QString help = probe_run(conv_.exe, QStringLiteral("--help"), 5000, 1000);
    conv_.probeStamp = stamp;
    conv_.help = u(help);
    const QString version = probe_run(conv_.exe, QStringLiteral("--version"), 3000, 500);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\\(build (\\d+)\\)")).match(version);
    conv_.build = 0;
    if (m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok, 10);
        conv_.build = ok ? n : 0;
    }
    announce();
}

QStringList Backend::missingFlags() const {
    auto* self = const_cast<Backend*>(this);
    self->probeConverter();
    QStringList out;
    if (conv_.help.empty()) return out;
    for (const char* const* f = vadodo::GATED_FLAGS; *f; ++f)
        if (!vadodo::help_lists_flag(conv_.help, *f)) out.append(QLatin1String(*f));
    return out;
}

// ---- Run state accessors ----

bool Backend::converting() const { return runLock_->converting(); }
double Backend::progress() const { return run_.progress; }
QString Backend::progressText() const { return run_.progressText; }
bool Backend::paused() const { return runLock_->paused(); }
QString Backend::progressSub() const { return run_.progressSub; }
bool Backend::copying() const { return run_.copying; }
double Backend::copyProgress() const { return run_.copyProgress; }
QString Backend::revealTarget() const { return run_.revealTarget; }
bool Backend::queueLocked() const { return runLock_->queueLocked(); }
bool Backend::settingsLocked() const { return runLock_->settingsLocked(); }
bool Backend::cancelling() const { return run_.cancelling; }
int Backend::lastRunMade() const { return runConverted_; }

QString Backend::etaText() const {
    const double p = run_.progress;
    if (!runLock_->converting() || !(p > 0.02)) return {};
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - run_.runStartMs;
    if (elapsed < 4000) return {};
    const double left = double(elapsed) * (1.0 - p) / p / 1000.0 + 0.5;
    const int s = left >= double(INT_MAX) ? INT_MAX : static_cast<int>(left);
    if (s <= 10) return QStringLiteral("almost done");
    if (s <= 59) return QStringLiteral("about %1 seconds left").arg((s + 4) / 5 * 5);
    if (s > 5399) return QStringLiteral("about %1 hours left").arg((qint64(s) + 1800) / 3600);
    const int m = (s + 30) / 60;
    if (m == 1) return QStringLiteral("about a minute left");
    return QStringLiteral("about %1 minutes left").arg(m);
}

// A row's share of the run's progress: its media bytes when known. An unknown size is worked
// out beside the interface (no disk walk here) and the run is weighed again when it arrives.
qint64 Backend::runRowWeight(int row) {
    if (row < 0 || std::size_t(row) >= queue_.rows.size()) return kMinRowWeight;
    return std::max<qint64>(mediaBytesKnown(queue_.rows[std::size_t(row)].path), kMinRowWeight);
}

// Puts the row at the end of the run's list with its share, the two lists kept in step.
qint64 Backend::addRunRow(int row) {
    run_.runRows.push_back(row);
    run_.runWeights.push_back(runRowWeight(row));
    return run_.runWeights.back();
}

// Media sizes arrived: the rows still to come take their sizes. The bar stays where it stands
// (the part done is scaled to the new whole), so it never steps back.
void Backend::reweighRun() {
    if (!runLock_->converting() || run_.runWeights.size() != run_.runRows.size()) return;
    const std::size_t first = run_.runPos + (run_.rowInList ? 1 : 0);
    std::int64_t rest = 0;
    bool moved = false;
    for (std::size_t pos = first; pos < run_.runRows.size(); ++pos) {
        const std::int64_t now = runRowWeight(run_.runRows[pos]);
        moved = moved || now != run_.runWeights[pos];
        run_.runWeights[pos] = now;
        rest += now;
    }
    if (!moved) return;
    const std::int64_t row = run_.rowJob ? run_.rowWeight : 0;
    run_.doneWeight = run_progress::rescaled_done(run_.doneWeight, run_.totalWeight, row, run_.rowFraction, rest);
    run_.totalWeight = run_.doneWeight + row + rest;
}

// ---- Starting a run ----

void Backend::convert() {
    if (runLock_->converting()) return;
    // A cancelled run's media copy may still be stopping; a new run waits for it.
    if (run_.cancelling) return;
    if (work_.copy.thread && work_.copy.thread->isRunning()) {
        // A copy whose drive stopped answering has not ended yet: its thread still reads.
        run_.progressText = QStringLiteral("The last media copy is still waiting for its drive. Try again "
                                           "once the drive answers.");
        emit convertChanged();
        return;
    }
    if (queue_.checked_count() == 0) return;
    if (countCollisions() > 0) return;
    if (queue_.settings.dest_mode == 2 && queue_.settings.dest_path.empty()) return;

    conv_.exe = converterPath();
    if (conv_.exe.isEmpty()) {
        run_.progressText = QString::fromUtf8(kNoConverter);
        run_.progressSub.clear();
        emit convertChanged();
        return;
    }

    retryFailedRows();
    // Enough to know the run can write somewhere; a row whose folder turns out write-protected
    // at its turn fails then with the same words, from the converter's "Could not write".
    checkDestinations(true);
    // No ticked row could be written: nothing starts, and the reason line says why.
    if (!unwritableWhy().isEmpty()) {
        emit queueChanged();
        return;
    }
    stopBackgroundCheck();
    preflightTimer_.stop();
    work_.checks.preflightQueue.clear();
    work_.checks.sweepCounts.clear();
    work_.checks.sweepTotal = 0;
    std::vector<int> unchecked;  // told to the window once the first converter is on its way
    for (std::size_t i = 0; i < queue_.rows.size(); ++i) {
        if (queue_.rows[i].state != int(vadodo::RowState::checking)) continue;
        queue_.rows[i].state = int(vadodo::RowState::pending);
        unchecked.push_back(int(i));
    }

    run_.runRows.clear();
    run_.runWeights.clear();
    run_.totalWeight = 0;
    for (std::size_t i = 0; i < queue_.rows.size(); ++i) {
        const vadodo::QueueRow& r = queue_.rows[i];
        if (!r.checked || r.provisional) continue;
        run_.totalWeight += addRunRow(int(i));
    }

    run_.runPos = 0;
    run_.rowInList = false;
    run_.doneWeight = 0;
    run_.rowFraction = 0;
    run_.runFailed = 0;
    runConverted_ = 0;
    run_.runProblems = 0;
    runOneFolder_ = true;
    runFolder_.clear();
    run_.copiedAudioDirs.clear();
    run_.copiedFiles.clear();
    run_.createdDirs.clear();
    run_.outcomes.clear();
    runLock_->setConverting(true);
    ++runId_;
    run_.copying = false;
    run_.progress = 0;
    runLock_->setPaused(false);
    run_.runStartMs = QDateTime::currentMSecsSinceEpoch();
    run_.copyAbort.exchange(false);
    run_.cancelCopyFolder.clear();
    run_.cancelling = false;
    run_.currentIndex = -1;
    run_.currentKey.clear();
    run_.firstSerial = relay_->reset();
    run_.inbox.clear();
    run_.handPos = 0;
    run_.handed.clear();
    run_.rowJob = 0;
    run_.startedJob = 0;
    run_.stoppedJob = false;
    run_.draining = false;

    run_.copyGroups = queue_.media_sharing();
    run_.copyGroupPos = 0;
    // The media copies come first when copying is on; without them the first row starts now.
    AnnounceBatch batch(*this);
    beginCopyGroup();
    for (int i : unchecked) queueModel_.verdictChanged(i);
    announce(kAnnounceRun);
}

void Backend::startNext() {
    if (!runLock_->converting() || run_.draining) return;
    if (runLock_->paused()) {
        run_.progressText = QStringLiteral("Paused");
        run_.progressSub = run_.heldProgressSub;
        emit convertChanged();
        return;
    }
    // None before the media copies are done (their end starts the first row).
    if (run_.copying) return;
    handRows();
    // A converter still runs, or is about to: its end comes back here.
    if (run_.rowJob != 0 || !run_.handed.empty()) return;

    // Every row has had its turn: the ones passed over at the end failed earlier.
    for (; run_.runPos < run_.runRows.size(); ++run_.runPos) {
        const int row = run_.runRows[run_.runPos];
        if (row >= 0 && std::size_t(row) < queue_.rows.size()) ++run_.runFailed;
    }
    finishConvert();
}

// The run's rows not yet handed to the relay, prepared ahead of their turn: each converter starts
// as soon as the one before it ends, without waiting for this thread. Rows that failed before
// their turn are passed over (they count as failed when the run reaches them).
void Backend::handRows() {
    constexpr std::size_t kAhead = 64;
    std::vector<RelayJob> jobs;
    std::deque<HandedRow> rows;
    probeConverter();
    const bool progress_lines = vadodo::help_lists_flag(conv_.help, "--progress");
    const QString usage_dir = usageShare() ? usageFolder() : QString();
    const bool usage_flag = !usage_dir.isEmpty() && vadodo::help_lists_flag(conv_.help, "--usage-json");
    while (run_.handPos < run_.runRows.size() && run_.handed.size() + jobs.size() < kAhead) {
        const std::size_t pos = run_.handPos++;
        const int row = run_.runRows[pos];
        if (row < 0 || std::size_t(row) >= queue_.rows.size()) continue;
        const vadodo::QueueRow& r = queue_.rows[std::size_t(row)];
        if (r.state == int(vadodo::RowState::failed)) continue;

        std::string audio;
        if (auto it = run_.copiedAudioDirs.find(r.path); it != run_.copiedAudioDirs.end()) audio = it->second;
        const std::string out = queue_.resolve_out(std::uint64_t(row));
        std::vector<std::string> args = vadodo::converter_args(
            config_, queue_.settings, u(native(r.path)), u(native(out)),
            audio.empty() ? std::string() : u(native(audio)), r.overrides);
        vadodo::drop_unlisted_flags(args, conv_.help);
        RelayJob job;
        if (usage_flag) {
            job.usageFile = QDir(usage_dir).filePath(QStringLiteral("vantrel-usage-%1-%2.json")
                                                         .arg(QCoreApplication::applicationPid())
                                                         .arg(qulonglong(pos)));
            args.emplace_back("--usage-json");
            args.push_back(u(QDir::toNativeSeparators(job.usageFile)));
            args.emplace_back("--usage-shared");
        }
        if (progress_lines) args.emplace_back("--progress");
        job.exe = conv_.exe;
        for (const std::string& a : args) job.args.append(q(a));
        job.separateChannels = progress_lines;
        job.project = run_output::clean(q(out));
        if (journal_) {
            auto journal = std::make_shared<JournalRow>();
            journal->runId = runId_;
            journal->session = r.path;
            journal->nameOverride = r.name_override;
            journal->destOverride = r.dest_override;
            journal->name = queue_.project_name(std::uint64_t(row));
            journal->reportDir = r.report_dir_override;
            job.journal = std::move(journal);
        }

        HandedRow h;
        h.pos = pos;
        h.resync = run_.resyncCount;
        h.key = row_key(r);
        h.basis = recordBasisOf(row);
        h.project = job.project;
        h.usageFile = job.usageFile;
        h.separate = progress_lines;
        rows.push_back(std::move(h));
        jobs.push_back(std::move(job));
    }
    if (jobs.empty()) return;
    const std::uint64_t started = relay_->hand(jobs);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        rows[i].serial = jobs[i].serial;
        run_.handed.push_back(std::move(rows[i]));
    }
    if (started) run_.rowJob = started;
}

// What the relay told since the last call, taken in order.
// The window hears of the batch once, at its end; a row that starts and ends within one batch
// is never drawn as converting. Reports wait in an inbox of their own, so a call made while a
// batch is taken in (a cancel from a handler) goes on where the batch stands, in order.
void Backend::takeRelayEvents() {
    relayTake_.stop();
    for (RelayEvent& e : relay_->take()) run_.inbox.push_back(std::move(e));
    if (run_.inbox.empty()) return;
    AnnounceBatch batch(*this);
    while (!run_.inbox.empty()) {
        RelayEvent e = std::move(run_.inbox.front());
        run_.inbox.pop_front();
        if (!runLock_->converting() || e.serial < run_.firstSerial) {
            // A finished run's leftovers; a conversion the journal holds still counts.
            if (e.journalSeq > journalApplied_) applyJournalEnd(e);
            continue;
        }
        switch (e.kind) {
        case RelayEvent::Kind::started: {
            const bool ends = std::any_of(run_.inbox.begin(), run_.inbox.end(), [&e](const RelayEvent& later) {
                return later.kind == RelayEvent::Kind::finished && later.serial == e.serial;
            });
            onRowStarted(e, !ends);
            break;
        }
        case RelayEvent::Kind::output:
            if (e.serial != run_.startedJob) break;
            // What the converter prints is kept within bounds: lines cut at a length, the
            // whole as its head and latest tail, however much it prints.
            if (!e.out.isEmpty()) {
                output_cap::append_lines(run_.procOutput, e.out.toStdString(), run_.outCutting);
                output_cap::keep_head_and_tail(run_.procOutput);
            }
            if (run_.separateChannels && !e.err.isEmpty()) {
                output_cap::append_lines(run_.procErrBuffer, e.err.toStdString(), run_.errCutting);
                onProcStderr(false);
            }
            break;
        case RelayEvent::Kind::finished:
            onRowEnded(e);
            if (e.journalSeq > journalApplied_) applyJournalEnd(e);
            break;
        }
    }
}

void Backend::onRowStarted(const RelayEvent& e, bool shown) {
    while (!run_.handed.empty() && run_.handed.front().serial < e.serial) run_.handed.pop_front();
    if (run_.handed.empty() || run_.handed.front().serial != e.serial) return;
    const HandedRow& h = run_.handed.front();
    run_.startedJob = e.serial;
    run_.rowJob = e.serial;

    // The row stands where it was handed from, unless the list was rebuilt meanwhile; the rows
    // passed over before it failed earlier.
    int row = -1;
    run_.rowInList = false;
    if (h.resync == run_.resyncCount && h.pos < run_.runRows.size()) {
        for (; run_.runPos < h.pos; ++run_.runPos) {
            const int skipped = run_.runRows[run_.runPos];
            if (skipped >= 0 && std::size_t(skipped) < queue_.rows.size()) ++run_.runFailed;
        }
        run_.rowInList = true;
        row = run_.runRows[h.pos];
    }
    run_.currentKey = h.key;
    run_.currentIndex = row;
    row = runningRow();
    run_.currentBasis = h.basis;
    if (row >= 0) {
        vadodo::QueueRow& r = queue_.rows[std::size_t(row)];
        run_.currentStateBefore = r.state;
        run_.currentNoteBefore = r.note;
        r.state = int(vadodo::RowState::converting);
        r.note.clear();
        if (shown) queueModel_.verdictChanged(row);
    }
    rememberCreatedDirs(e.createdDirs);
    run_.rowProject = h.project;
    run_.rowBefore = e.before;
    setRunUsageFile(h.usageFile);
    setUsageConverterProgram(conv_.exe);

    run_.rowText = QStringLiteral("Converting %1 of %2 \u2014 %3")
                       .arg(std::min<qulonglong>(run_.runPos + 1, run_.runRows.size()))
                       .arg(qulonglong(run_.runRows.size()))
                       .arg(q(row >= 0 ? queue_.project_name(std::uint64_t(row)) : h.basis.name));
    if (!runLock_->paused()) {
        run_.progressText = run_.rowText;
        run_.progressSub = run_.runFailed > 0 ? failed_text(run_.runFailed) : QString();
    }

    run_.procOutput.clear();
    run_.procErrBuffer.clear();
    run_.outCutting = false;
    run_.errCutting = false;
    runSummary_.clear();
    run_.rowProblemLine.clear();
    run_.rowWarning.clear();
    phaseText_.clear();
    run_.timedOut = false;
    run_.startFailed = false;
    run_.rowFraction = 0;
    run_.rowWeight = run_.rowInList && h.pos < run_.runWeights.size() ? run_.runWeights[h.pos] : runRowWeight(row);
    run_.separateChannels = h.separate;
    hangTimer_.start();
    announce(kAnnounceRun);
}

void Backend::onRowEnded(const RelayEvent& e) {
    if (e.serial != run_.startedJob) return;
    run_.startedJob = 0;
    run_.rowJob = e.next;
    if (!run_.handed.empty() && run_.handed.front().serial == e.serial) run_.handed.pop_front();
    if (e.stopped) {
        // Stopped by a cancel, which takes care of the row.
        run_.stoppedJob = true;
        return;
    }
    if (run_.separateChannels) onProcStderr(true);
    if (e.startFailed) {
        run_.procOutput += "\nCould not start the converter at " + u(conv_.exe) + "\n";
        run_.startFailed = true;
    }
    run_.endWritten = e.written;
    run_.endJournal = e.journalSeq;
    onProcFinished(e.exitCode, e.status);
    run_.endWritten.clear();
    run_.endJournal = 0;
}

// ---- Following a row ----

void Backend::feedStderrForTest(const QByteArray& bytes) {
    output_cap::append_lines(run_.procErrBuffer, bytes.toStdString(), run_.errCutting);
    onProcStderr(false);
}

void Backend::onProcStderr(bool final) {
    bool saw_progress = false;
    std::string& buf = run_.procErrBuffer;
    for (;;) {
        std::string line;
        const std::size_t nl = buf.find('\n');
        if (nl == std::string::npos) {
            if (!final || buf.empty()) break;
            line.swap(buf);
        } else {
            line = buf.substr(0, nl);
            buf.erase(0, nl + 1);
        }

        vadodo::ConverterProgress p;
        std::map<std::string, long> summary;
        if (vadodo::parse_progress_line(line, p)) {
            run_.rowFraction = p.fraction();
            const QString phase = phase_for(p);
            if (!phase.isEmpty()) phaseText_ = phase;
            if (!runLock_->paused()) {
                QStringList parts;
                if (!phase.isEmpty()) parts.append(phase);
                if (run_.runFailed > 0) parts.append(failed_text(run_.runFailed));
                run_.progressSub = parts.join(kSep);
            }
            saw_progress = true;
        } else if (vadodo::parse_summary_line(line, summary)) {
            runSummary_ = summary;
        } else if (vadodo::parse_warning_line(line, run_.rowWarning)) {
            // The session file's own fault: shown as needing a look, never as a problem.
        } else if (line.size() >= 13 && line.compare(0, 13, "problem kind=") == 0) {
            const std::string rest = line.substr(13);
            const std::size_t sp = rest.find(' ');
            const std::string text =
                sp == std::string::npos ? rest : rest.substr(0, sp) + ": " + rest.substr(sp + 1);
            run_.rowProblemLine =
                u(output_cap::short_message(QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed(), 1, 500));
        } else {
            run_.procOutput += line;
            run_.procOutput += '\n';
        }
    }
    output_cap::keep_head_and_tail(run_.procOutput);
    if (!saw_progress || !runLock_->converting() || runLock_->paused()) return;
    if (run_.totalWeight <= 0) {
        run_.progress = run_.rowFraction;
    } else {
        const auto t = static_cast<std::int64_t>(double(run_.rowWeight) * run_.rowFraction);
        run_.progress = std::min(1.0, double(run_.doneWeight + t) / double(run_.totalWeight));
    }
    announce(kAnnounceRun);
}

// The queue index of the row being converted, found by its identity; -1 when it has left the
// queue. Keeps the remembered index up to date.
int Backend::runningRow() {
    if (run_.currentIndex < 0) return -1;
    const auto at = [this](int i) {
        return i >= 0 && std::size_t(i) < queue_.rows.size() && row_key(queue_.rows[std::size_t(i)]) == run_.currentKey;
    };
    if (at(run_.currentIndex)) return run_.currentIndex;
    int best = -1;
    for (int i = 0; i < int(queue_.rows.size()); ++i) {
        if (!at(i)) continue;
        if (queue_.rows[std::size_t(i)].state != int(vadodo::RowState::converting) && best >= 0) continue;
        best = i;
        if (queue_.rows[std::size_t(i)].state == int(vadodo::RowState::converting)) break;
    }
    run_.currentIndex = best;
    return best;
}

void Backend::onProcFinished(int exitCode, QProcess::ExitStatus status) {
    hangTimer_.stop();
    // A row that left the queue meanwhile still ends here (its index is -1 by then).
    if (!runLock_->converting() || run_.currentKey.empty()) return;

    const int row = runningRow();
    const vadodo::ConverterOutput out = vadodo::read_converter_output(run_.procOutput);
    // The relay decided as the converter ended (the journal holds what it decided): only a
    // project this run created counts, whatever the "Wrote:" line names.
    const bool written = !run_.endWritten.isEmpty();
    const std::string made = u(run_.endWritten);

    QString problem;
    if (!run_.rowWarning.empty()) {
        // A session file cut short is not the application's fault: no problem report.
    } else if (!run_.rowProblemLine.empty()) {
        problem = q(run_.rowProblemLine);
    } else if (run_.startFailed) {
    } else if (run_.timedOut) {
        problem = QStringLiteral("hang: the converter stopped responding and was stopped after 10 minutes");
    } else if (status == QProcess::CrashExit) {
        problem = QStringLiteral("crash: the converter stopped unexpectedly (code 0x%1)")
                      .arg(quint32(exitCode), 8, 16, QLatin1Char('0'));
    } else if (!written && out.error.empty()) {
        problem = QStringLiteral("no-reason: the converter stopped without saying why (exit %1)").arg(exitCode);
    }
    if (!problem.isEmpty()) ++run_.runProblems;

    sendUsageSummary(run_.timedOut ? QStringLiteral("timed-out")
                : status == QProcess::CrashExit ? QStringLiteral("crashed")
                                                 : QString());

    run_.doneWeight += run_.rowWeight;
    run_.progress = run_.totalWeight <= 0 ? 1.0
                                          : std::min(1.0, double(run_.doneWeight) / double(run_.totalWeight));

    RowOutcome outcome;
    outcome.session = row >= 0 ? queue_.rows[std::size_t(row)].path : std::string();
    outcome.problem = problem;
    const std::uint64_t resyncs = run_.resyncCount;
    if (written) {
        outcome.converted = true;
        outcome.written = made;
        run_.outcomes.push_back(outcome);
        if (row >= 0) {
            rowProblem_ = problem;
            retireRow(row, made);
            rowProblem_.clear();
            // The row has left the queue: later rows moved up by one. A resync meanwhile
            // rebuilt the list from the queue as it now stands.
            if (run_.resyncCount == resyncs)
                for (int& r : run_.runRows)
                    if (r > row) --r;
        } else {
            // The row left the queue while it converted: the record comes from what the row
            // held at its start.
            rowProblem_ = problem;
            recordConverted(run_.currentBasis, made);
            rowProblem_.clear();
            announce(kAnnounceConversions | kAnnounceSelection);
        }
        if (run_.endJournal > journalApplied_) journalApplied_ = run_.endJournal;
    } else {
        // The converter's own reason; where it asks for a problem report, the row says that
        // one is offered.
        const FailureReason why = failure_reason(run_.procOutput, out.error);
        QString message = why.text.isEmpty()
                              ? QStringLiteral("The converter stopped without saying why (exit %1).").arg(exitCode)
                              : why.text;
        if (run_.timedOut)
            message = QStringLiteral("The converter stopped responding and was stopped after 10 minutes.");
        else if (status == QProcess::CrashExit && !run_.startFailed)
            message = QStringLiteral("The converter crashed on this session.");
        message = output_cap::short_message(message);
        // A crash or a hang is the converter's own fault, and so is a run that asks for one:
        // a problem report is offered for it.
        if (why.asksForReport || run_.timedOut || (status == QProcess::CrashExit && !run_.startFailed))
            message += QLatin1Char(' ') + QLatin1String(kReportNote);
        const std::string path = row >= 0 ? queue_.resolve_out(std::uint64_t(row)) : run_.currentBasis.out;
        const bool cannot_write = message.contains(QLatin1String("Could not write"));
        if (cannot_write && path.size() > 240) {
            message = QStringLiteral("The name is too long. Shorten the name and convert again.");
        } else if (cannot_write && !path.empty()) {
            QString existing = QFileInfo(q(path)).absolutePath();
            while (!QFileInfo(existing).isDir()) {
                const QString up = QFileInfo(existing).path();
                if (up == existing) break;
                existing = up;
            }
            const QDir dir(existing);
            if (QFileInfo(existing).isDir()) {
                // A new file under a fresh name: a planted link or a file of someone else's is
                // never opened.
                QFile test(dir.filePath(QStringLiteral(".vantrel-write-test-") +
                                        QString::fromStdString(vadodo::fresh_token())));
                if (!test.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                    const QString name = dir.dirName().isEmpty() || dir.isRoot()
                                             ? QDir::toNativeSeparators(dir.absolutePath())
                                             : dir.dirName();
                    message = writeProtectedMessage(name);
                } else {
                    test.close();
                    test.remove();
                }
            }
        }
        outcome.message = message;
        run_.outcomes.push_back(outcome);
        if (row >= 0) {
            failRow(row, message);
            if (!problem.isEmpty()) addFailedConversion(row, message, problem);
        } else {
            // Its row left the queue: only the history can tell of this ending.
            recordFailed(run_.currentBasis, message, problem, true);
        }
        ++run_.runFailed;
        removeEmptyRunFolders(QFileInfo(run_.rowProject).path());
    }

    if (run_.rowInList && run_.resyncCount == resyncs) ++run_.runPos;
    run_.rowInList = false;
    run_.currentIndex = -1;
    run_.currentKey.clear();
    run_.currentBasis = {};
    startNext();
}

// ---- Announcements ----

void Backend::announce(unsigned what) {
    announcePending_ |= what;
    if (announceHold_ == 0) flushAnnounce();
}

// The saves first (each writes the state as it now stands), then the signals in the order the
// rows' own code emitted them.
void Backend::flushAnnounce() {
    const unsigned what = announcePending_;
    announcePending_ = 0;
    if (what & kAnnounceSaveHistory) saveConversionsSoon();
    if (what & kAnnounceSaveQueue) saveQueueSoon();
    if (what & kAnnounceQueue) emit queueChanged();
    if (what & kAnnounceConversions) emit conversionsChanged();
    if (what & kAnnounceSelection) emit selectionChanged();
    if (what & kAnnounceRun) emit convertChanged();
}

// ---- The end of a run ----

void Backend::finishConvert() {
    // The rows' ends are announced with the run's end, below, in one round; the saves they
    // asked for are asked again (the history's below), each once.
    const unsigned pending = std::exchange(announcePending_, 0u);
    if (pending & kAnnounceSaveQueue) saveQueueSoon();
    hangTimer_.stop();
    runLock_->setConverting(false);
    run_.progress = 1.0;
    queueModel_.allRowsChanged();
    run_.revealTarget = runOneFolder_ && !runFolder_.empty() && runConverted_ > 0
                            ? native(runFolder_)
                            : QString();
    run_.progressText = QStringLiteral("%1 converted").arg(runConverted_);
    if (run_.runFailed != 0) run_.progressText += kSep + failed_text(run_.runFailed);
    run_.progressSub.clear();
    emit convertChanged();
    emit queueChanged();
    emit conversionsChanged();
    emit selectionChanged();
    // Each row's record was asked for at its end; this one writes beside the interface too.
    saveConversionsSoon();
    notifyIfAway();
    // "Open folder when done": the folder that holds the run's projects opens once.
    if (revealFolder() && !run_.revealTarget.isEmpty()) openPath(run_.revealTarget);
    if (!runLock_->converting()) {
        for (std::size_t i = 0; i < queue_.rows.size(); ++i)
            if (queue_.rows[i].state == int(vadodo::RowState::pending)) schedulePreflight(int(i));
    }
    emit conversionsFinished();
    if (run_.runProblems > 0) emit problemsFound(run_.runProblems);
}

void Backend::notifyIfAway() {
    if (!config_.get_bool("notify.on_finish", true)) return;
    if (nativeWindow() == 0) return;
    QWindow* window = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->handle() && static_cast<quintptr>(w->winId()) == nativeWindow()) window = w;
    if (!window || window->isActive()) return;
    window->alert(0);  // the taskbar entry asks for attention until the window is in front
    notifySay(QStringLiteral("vantrel"),
              run_.progressText.isEmpty() ? QStringLiteral("The run has finished.") : run_.progressText);
}

void Backend::notifySay(const QString& title, const QString& text) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (!trayIcon_) {
        QIcon icon(QStringLiteral(":/icon-256.png"));
        if (icon.isNull()) icon = QGuiApplication::windowIcon();
        trayIcon_ = new QSystemTrayIcon(icon, this);
        trayIcon_->setToolTip(QStringLiteral("vantrel"));
        connect(trayIcon_, &QSystemTrayIcon::messageClicked, this, &Backend::raiseWindow);
        connect(trayIcon_, &QSystemTrayIcon::activated, this, [this] { raiseWindow(); });
    }
    if (!trayIcon_->isVisible()) trayIcon_->show();
    trayIcon_->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}

// ---- Pause, cancel and time-out ----

void Backend::togglePause() {
    if (!runLock_->converting()) return;
    if (!runLock_->paused()) {
        runLock_->setPaused(true);
        // The row being written goes on; nothing starts after it.
        relay_->setHold(true);
        run_.heldProgressSub = run_.progressSub;
        run_.progressText = QStringLiteral("Paused");
        run_.progressSub = run_.rowJob || run_.runPos < run_.runRows.size()
                               ? QStringLiteral("Finishing the project being written, then holding")
                               : QString();
        emit convertChanged();
        return;
    }
    // What the relay told meanwhile is taken in first, while still holding.
    relay_->settle();
    takeRelayEvents();
    if (!runLock_->converting()) return;
    runLock_->setPaused(false);
    if (run_.copying) {
        // The media copy went on while paused; its end starts the conversions as usual.
        relay_->setHold(false);
        run_.progressText = work_.copy.text;
        emit convertChanged();
        return;
    }
    if (run_.rowJob) {
        // The paused row is still being written: it simply goes on, and its end starts the
        // next row as usual.
        relay_->setHold(false);
        run_.progressText = run_.rowText;
        run_.progressSub = run_.heldProgressSub;
        emit convertChanged();
        return;
    }
    resyncRunBody();
    relay_->setHold(false);
    emit convertChanged();
    startNext();
}

void Backend::resyncRun() {
    if (runLock_->converting()) resyncRunBody();
}

void Backend::resyncRunBody() {
    // Every row whose converter started is known before the list is rebuilt; the rows handed
    // over and not started come back, to be handed again from the new list.
    relay_->settle();
    takeRelayEvents();
    if (!runLock_->converting()) return;
    const std::vector<std::uint64_t> back = relay_->takeBack();
    run_.handed.erase(std::remove_if(run_.handed.begin(), run_.handed.end(),
                                     [&back](const HandedRow& h) {
                                         return std::find(back.begin(), back.end(), h.serial) != back.end();
                                     }),
                      run_.handed.end());
    const int running = run_.rowJob ? runningRow() : -1;
    run_.runRows.clear();
    run_.runWeights.clear();
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < queue_.rows.size(); ++i) {
        const vadodo::QueueRow& r = queue_.rows[i];
        if (!r.checked || r.provisional || r.state == int(vadodo::RowState::failed)) continue;
        if (int(i) == running) continue;  // counted through its own weight below
        sum += addRunRow(int(i));
    }
    run_.runPos = 0;
    run_.handPos = 0;
    run_.rowInList = false;
    ++run_.resyncCount;
    run_.totalWeight = run_.doneWeight + sum + (run_.rowJob ? run_.rowWeight : 0);
    run_.progress = run_.totalWeight <= 0
                        ? 1.0
                        : std::min(1.0, double(run_.doneWeight) / double(run_.totalWeight));
    emit convertChanged();
}

void Backend::onProcTimeout() {
    if (!runLock_->converting() || !run_.startedJob) return;
    // A converter that ended meanwhile is not called hung.
    if (relay_->timeOut(run_.startedJob)) run_.timedOut = true;
}

void Backend::cancel() {
    if (!runLock_->converting()) return;
    hangTimer_.stop();
    // Rows whose converter has already ended are taken in as usual; only the one still running
    // is stopped, and nothing starts after it.
    run_.draining = true;
    run_.stoppedJob = false;
    relay_->stop(2000);
    takeRelayEvents();
    run_.draining = false;
    runLock_->setConverting(false);
    run_.cancelling = true;
    emit convertChanged();

    int cancelled_row = -1;
    if (run_.stoppedJob || run_.startedJob) {
        cancelled_row = runningRow();
        if (cancelled_row >= 0) removeCancelledOutput(cancelled_row);
        // No summary for a cancelled row: its usage file only goes.
        if (!runUsageFile().isEmpty()) QFile::remove(runUsageFile());
        setRunUsageFile({});
    }
    run_.startedJob = 0;
    run_.rowJob = 0;
    run_.stoppedJob = false;
    run_.handed.clear();
    run_.currentIndex = -1;
    run_.currentKey.clear();

    if (run_.copying && run_.copyGroupPos < run_.copyGroups.size()) {
        run_.copyAbort.exchange(true);
        const vadodo::MediaShare& g = run_.copyGroups[run_.copyGroupPos];
        run_.cancelCopyFolder = g.rows.size() > 1 || g.rows.empty()
                                    ? g.shared_dir
                                    : vadodo::path_dir(queue_.resolve_out(g.rows.front()));
    }

    auto settle = [this](int i) {
        if (i < 0 || std::size_t(i) >= queue_.rows.size()) return;
        vadodo::QueueRow& r = queue_.rows[std::size_t(i)];
        if (r.state != int(vadodo::RowState::converting) && r.state != int(vadodo::RowState::checking)) return;
        const SeededReport& verdict = seeded(r.path);
        r.state = int(verdict.hasReport && !verdict.look.isEmpty() ? vadodo::RowState::attention
                                                                    : vadodo::RowState::ready);
        queueModel_.verdictChanged(i);
    };
    // The cancelled row goes back to the verdict it had before it started, warning and all.
    if (cancelled_row >= 0 && std::size_t(cancelled_row) < queue_.rows.size() &&
        queue_.rows[std::size_t(cancelled_row)].state == int(vadodo::RowState::converting)) {
        vadodo::QueueRow& r = queue_.rows[std::size_t(cancelled_row)];
        const bool had_verdict = run_.currentStateBefore == int(vadodo::RowState::ready) ||
                                 run_.currentStateBefore == int(vadodo::RowState::attention);
        if (had_verdict) {
            r.state = run_.currentStateBefore;
            r.note = run_.currentNoteBefore;
            queueModel_.verdictChanged(cancelled_row);
        }
    }
    settle(cancelled_row);
    for (std::size_t p = run_.runPos; p < run_.runRows.size(); ++p) settle(run_.runRows[p]);

    run_.progress = 0;
    for (std::size_t i = 0; i < queue_.rows.size(); ++i)
        if (queue_.rows[i].state == int(vadodo::RowState::pending)) schedulePreflight(int(i));

    if (run_.copying) {
        // The copy stops at its next chunk. A read that never returns (a drive that stopped
        // answering) must not hold the cancel: after a while the stop is complete without it.
        QTimer::singleShot(kCopyStopWaitMs, this, [this, thread = QPointer<QThread>(work_.copy.thread)] {
            if (!run_.cancelling || runLock_->converting() || thread != work_.copy.thread) return;
            run_.copying = false;
            copyProgressTimer_.stop();
            if (!run_.cancelCopyFolder.empty()) {
                removeRunOutput(run_.cancelCopyFolder);
                run_.cancelCopyFolder.clear();
            }
            run_.cancelling = false;
            emit convertChanged();
        });
        emit convertChanged();
        emit queueChanged();
        return;
    }
    run_.cancelling = false;
    emit convertChanged();
    emit queueChanged();
}

// Creates the folder with its missing parents and remembers the levels this run made.
void Backend::noteCreatedDirs(const std::string& folder) { rememberCreatedDirs(run_output::make_folder(q(folder))); }

// Folders this run creates are remembered: a cancel may remove them again even where the file
// system's coarse timestamps would make them look older than the run.
void Backend::rememberCreatedDirs(const QStringList& made) {
    for (const QString& d : made)
        if (!run_.createdDirs.contains(d)) run_.createdDirs.append(d);
}

// What a cancelled row leaves behind: only what this run created in the row's project folder.
// The converter's files that were not there when the row started go to the trash, never for
// good (the user may have saved a file under that name meanwhile); files that existed before
// and anything else in the folder stay.
void Backend::removeCancelledOutput(int /*row*/) {
    if (run_.rowProject.isEmpty()) return;
    for (const QString& path : run_output::new_converter_files(run_.rowProject, run_.rowBefore)) {
        Trashed record;
        moveToTrash(path, record);
    }
    removeRunOutput(u(QFileInfo(run_.rowProject).path()));
}

void Backend::removeEmptyRunFolders(const QString& folder) {
    const QString root = run_output::clean(folder);
    if (root.isEmpty()) return;
    const auto related = [&root](const QString& d) {
        return d == root || d.startsWith(root + u'/') || root.startsWith(d + u'/');
    };
    QStringList folders;
    for (const QString& d : run_.createdDirs)
        if (related(d)) folders << d;
    std::stable_sort(folders.begin(), folders.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& d : folders) {
        const QFileInfo fi(d);
        if (fi.isDir() && !fi.isSymLink() && QDir(d).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QDir().rmdir(d);
    }
}

// The run's own leftovers in a folder: the media files its copies wrote there (removed for
// good, the run made them), then the folders it created, deepest first, each only when empty.
void Backend::removeRunOutput(const std::string& folder) {
    const QString root = run_output::clean(q(folder));
    if (root.isEmpty() || !QFileInfo(root).isDir()) return;
    const auto inside = [&root](const QString& path) {
        return path == root || path.startsWith(root + u'/');
    };
    std::vector<std::string> kept;
    for (const std::string& f : run_.copiedFiles) {
        const QString path = run_output::clean(q(f));
        const QFileInfo fi(path);
        if (inside(path) && fi.isFile() && !fi.isSymLink()) {
            QFile::remove(path);
            continue;
        }
        kept.push_back(f);
    }
    run_.copiedFiles.swap(kept);
    QStringList folders;
    for (const QString& d : run_.createdDirs)
        if (inside(d)) folders << d;
    std::stable_sort(folders.begin(), folders.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& d : folders) {
        const QFileInfo fi(d);
        if (fi.isDir() && !fi.isSymLink() && QDir(d).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QDir().rmdir(d);
    }
}
