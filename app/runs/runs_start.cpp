// Starting a run and handing its rows to the relay ahead of their turn; taking in what the
// relay tells (a row started, its output, its end).
#include "runs/runs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "runs/output_cap.h"
#include "runs/run_folder_walk.h"
#include "runs/run_output.h"
#include "appstate.h"
#include "converter_args.h"
#include "platform.h"
#include "queue.h"

namespace {

#ifdef Q_OS_WIN
const char* const kNoConverter =
    "No converter found. Put sesquin.exe beside this program, or set converter.path in vantrel.cfg.";
#else
const char* const kNoConverter =
    "No converter found. Put sesquin beside this program, or set converter.path in vantrel.cfg.";
#endif

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string u(const QString& s) { return s.toStdString(); }
QString native(const std::string& utf8) { return QDir::toNativeSeparators(q(utf8)); }

// A row's identity: its session, name override and destination override.
std::string row_key(const vadodo::QueueRow& r) {
    return r.path + '\x1f' + r.name_override + '\x1f' + r.dest_override;
}

QString failed_text(int failed) { return QStringLiteral("%1 failed").arg(failed); }

}  // namespace

void Runs::refuseConvert(const QString& why) {
    run_.progressText = why;
    emit convertChanged();
    const QString notice = QStringLiteral("Not converted\n\n") + why;
    if (notice == convertNotice_) return;
    convertNotice_ = notice;
    emit convertNoticeChanged();
}

void Runs::dismissConvertNotice() {
    if (convertNotice_.isEmpty()) return;
    convertNotice_.clear();
    emit convertNoticeChanged();
}

void Runs::convert() {
    if (lock_.converting()) return;
    // A cancelled run's media copy may still be stopping; a new run waits for it.
    if (run_.cancelling) return;
    if (copy_.thread && copy_.thread->isRunning()) {
        // A copy whose drive stopped answering has not ended yet: its thread still reads.
        refuseConvert(QStringLiteral("The last media copy is still waiting for its drive. Try again "
                                     "once the drive answers."));
        return;
    }
    if (doc().checked_count() == 0) return;
    if (queue_->countCollisions() > 0) return;
    if (doc().settings.dest_mode == 2 && doc().settings.dest_path.empty()) return;

    conv_.exe = converterPath();
    if (conv_.exe.isEmpty()) {
        run_.progressSub.clear();
        refuseConvert(QString::fromUtf8(kNoConverter));
        return;
    }

    queue_->retryFailedRows();
    // Enough to know the run can write somewhere; a row whose folder turns out write-protected
    // at its turn fails then with the same words, from the converter's "Could not write".
    queue_->checkDestinations(true);
    // No ticked row could be written: nothing starts, and the reason line says why.
    if (!queue_->unwritableWhy().isEmpty()) {
        emit queueChanged();
        return;
    }
    host_->stopChecksForRun();
    // The rows the checks left waiting are pending again, shown and announced once the first
    // converter is on its way.
    QueueHold hold(*queue_);
    for (std::size_t i = 0; i < doc().rows.size(); ++i)
        if (doc().rows[i].state == int(vadodo::RowState::checking))
            queue_->setRowState(int(i), vadodo::RowState::pending, doc().rows[i].note);

    run_.runRows.clear();
    run_.runWeights.clear();
    run_.totalWeight = 0;
    for (std::size_t i = 0; i < doc().rows.size(); ++i) {
        const vadodo::QueueRow& r = doc().rows[i];
        if (!r.checked || r.provisional) continue;
        run_.totalWeight += addRunRow(int(i));
    }

    run_.runPos = 0;
    run_.rowInList = false;
    run_.doneWeight = 0;
    run_.rowFraction = 0;
    run_.runFailed = 0;
    facts_.converted = 0;
    run_.runProblems = 0;
    facts_.oneFolder = true;
    facts_.folder.clear();
    run_.copiedAudioDirs.clear();
    run_.copiedFiles.clear();
    run_.groupCopies.clear();
    run_.createdDirs.clear();
    run_.outcomes.clear();
    lock_.setConverting(true);
    ++facts_.runId;
    run_.copying = false;
    run_.progress = 0;
    lock_.setPaused(false);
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
    run_.waitingConverter = false;

    run_.copyGroups = doc().media_sharing();
    run_.copyGroupPos = 0;
    // The media copies come first when copying is on; without them the first row starts now.
    AnnounceBatch batch(*this);
    beginCopyGroup();
    announce(kAnnounceRun);
}

void Runs::startNext() {
    if (!lock_.converting() || run_.draining) return;
    if (lock_.paused()) {
        run_.progressText = QStringLiteral("Paused");
        run_.progressSub = run_.heldProgressSub;
        emit convertChanged();
        return;
    }
    // None before the media copies are done (their end starts the first row).
    if (run_.copying) return;
    // The rows are handed with what the converter's help lists. A converter replaced since it
    // was last asked is asked again, and the end of that look-up comes back here: the window
    // does not wait for it, and a row already handed goes on meanwhile.
    if (run_.handPos < run_.runRows.size() && !converterKnown()) {
        run_.waitingConverter = true;
        return;
    }
    handRows();
    // A converter still runs, or is about to: its end comes back here.
    if (run_.rowJob != 0 || !run_.handed.empty()) return;

    // Every row has had its turn: the ones passed over at the end failed earlier.
    for (; run_.runPos < run_.runRows.size(); ++run_.runPos) {
        const int row = run_.runRows[run_.runPos];
        if (row >= 0 && std::size_t(row) < doc().rows.size()) ++run_.runFailed;
    }
    finishConvert();
}

// The run's rows not yet handed to the relay, prepared ahead of their turn: each converter starts
// as soon as the one before it ends, without waiting for this thread. Rows that failed before
// their turn are passed over (they count as failed when the run reaches them).
void Runs::handRows() {
    constexpr std::size_t kAhead = 64;
    std::vector<RelayJob> jobs;
    std::deque<HandedRow> rows;
    const bool progress_lines = vadodo::help_lists_flag(conv_.help, "--progress");
    const QString usage_dir = host_->usageShare() ? usageFolder() : QString();
    const bool usage_flag = !usage_dir.isEmpty() && vadodo::help_lists_flag(conv_.help, "--usage-json");
    const bool within_flag = vadodo::help_lists_flag(conv_.help, "--within");
    while (run_.handPos < run_.runRows.size() && run_.handed.size() + jobs.size() < kAhead) {
        const std::size_t pos = run_.handPos++;
        const int row = run_.runRows[pos];
        if (row < 0 || std::size_t(row) >= doc().rows.size()) continue;
        const vadodo::QueueRow& r = doc().rows[std::size_t(row)];
        if (r.state == int(vadodo::RowState::failed)) continue;

        std::string audio;
        if (auto it = run_.copiedAudioDirs.find(r.path); it != run_.copiedAudioDirs.end()) audio = it->second;
        const std::string out = doc().resolve_out(std::uint64_t(row));
        // The converter is handed the very path whose folders the relay opens by handle: no
        // "." or ".." the system would resolve through a link where the check did not.
        const QString project = run_output::clean(q(out));
        std::vector<std::string> args = vadodo::converter_args(
            host_->config(), doc().settings, u(native(r.path)), u(QDir::toNativeSeparators(project)),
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
        const QString destination = run_output::clean(q(doc().resolve_dir(std::uint64_t(row))));
        // The converter opens the same levels by handle again and writes through them only: a
        // folder swapped for a link after the relay's check is refused there too.
        const QString folder = QFileInfo(project).path();
        if (within_flag && !destination.isEmpty() &&
            (folder == destination || !run_folder_walk::levels_below(destination, folder).empty())) {
            args.emplace_back("--within");
            args.push_back(u(QDir::toNativeSeparators(destination)));
        }
        job.exe = conv_.exe;
        for (const std::string& a : args) job.args.append(q(a));
        job.separateChannels = progress_lines;
        job.project = project;
        job.destination = destination;
        job.reportDir = run_output::clean(q(r.report_dir_override));
        if (journal_) {
            auto journal = std::make_shared<JournalRow>();
            journal->runId = facts_.runId;
            journal->session = r.path;
            journal->nameOverride = r.name_override;
            journal->destOverride = r.dest_override;
            journal->name = doc().project_name(std::uint64_t(row));
            journal->reportDir = r.report_dir_override;
            job.journal = std::move(journal);
        }

        HandedRow h;
        h.pos = pos;
        h.resync = run_.resyncCount;
        h.key = row_key(r);
        h.basis = history_->recordBasisOf(row);
        h.project = job.project;
        h.destination = job.destination;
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
void Runs::takeRelayEvents() {
    relayTake_.stop();
    for (RelayEvent& e : relay_->take()) run_.inbox.push_back(std::move(e));
    if (run_.inbox.empty()) return;
    AnnounceBatch batch(*this);
    while (!run_.inbox.empty()) {
        RelayEvent e = std::move(run_.inbox.front());
        run_.inbox.pop_front();
        if (!lock_.converting() || e.serial < run_.firstSerial) {
            // A finished run's leftovers; a conversion the journal holds still counts.
            if (e.journalSeq > journalApplied_) applyJournalEnd(e);
            continue;
        }
        switch (e.kind) {
        case RelayEvent::Kind::started:
            onRowStarted(e);
            break;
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

void Runs::onRowStarted(const RelayEvent& e) {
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
            if (skipped >= 0 && std::size_t(skipped) < doc().rows.size()) ++run_.runFailed;
        }
        run_.rowInList = true;
        row = run_.runRows[h.pos];
    }
    run_.currentKey = h.key;
    run_.currentIndex = row;
    row = runningRow();
    run_.currentBasis = h.basis;
    if (row >= 0) {
        const vadodo::QueueRow& r = doc().rows[std::size_t(row)];
        run_.currentStateBefore = r.state;
        run_.currentNoteBefore = r.note;
        // Shown with the rest of the relay's news (a row that ends in it is never drawn
        // converting).
        queue_->setRowState(row, vadodo::RowState::converting, {});
    }
    rememberCreatedDirs(e.createdDirs);
    run_.rowProject = h.project;
    run_.rowDestination = h.destination;
    run_.rowBefore = e.before;
    host_->setRunUsageFile(h.usageFile);
    host_->setUsageConverterVersion(conv_.version);

    run_.rowText = QStringLiteral("Converting %1 of %2 \u2014 %3")
                       .arg(std::min<qulonglong>(run_.runPos + 1, run_.runRows.size()))
                       .arg(qulonglong(run_.runRows.size()))
                       .arg(q(row >= 0 ? doc().project_name(std::uint64_t(row)) : h.basis.name));
    if (!lock_.paused()) {
        run_.progressText = run_.rowText;
        run_.progressSub = run_.runFailed > 0 ? failed_text(run_.runFailed) : QString();
    }

    run_.procOutput.clear();
    run_.procErrBuffer.clear();
    run_.outCutting = false;
    run_.errCutting = false;
    facts_.summary.clear();
    run_.rowProblemLine.clear();
    facts_.rowWarning.clear();
    facts_.phaseText.clear();
    run_.timedOut = false;
    run_.startFailed = false;
    run_.rowFraction = 0;
    run_.rowWeight = run_.rowInList && h.pos < run_.runWeights.size() ? run_.runWeights[h.pos] : runRowWeight(row);
    run_.separateChannels = h.separate;
    hangTimer_.start();
    announce(kAnnounceRun);
}

void Runs::onRowEnded(const RelayEvent& e) {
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
    run_.endRefusal = e.refusal;
    onProcFinished(e.exitCode, e.status);
    run_.endWritten.clear();
    run_.endJournal = 0;
    run_.endRefusal.clear();
}

// The queue index of the row being converted, found by its identity; -1 when it has left the
// queue. Keeps the remembered index up to date.
int Runs::runningRow() {
    if (run_.currentIndex < 0) return -1;
    const auto at = [this](int i) {
        return i >= 0 && std::size_t(i) < doc().rows.size() && row_key(doc().rows[std::size_t(i)]) == run_.currentKey;
    };
    if (at(run_.currentIndex)) return run_.currentIndex;
    int best = -1;
    for (int i = 0; i < int(doc().rows.size()); ++i) {
        if (!at(i)) continue;
        if (doc().rows[std::size_t(i)].state != int(vadodo::RowState::converting) && best >= 0) continue;
        best = i;
        if (doc().rows[std::size_t(i)].state == int(vadodo::RowState::converting)) break;
    }
    run_.currentIndex = best;
    return best;
}

