// Following a row: its progress lines, summary, warning and problem on standard error; and its
// end, as a record of the history or a failed row with the converter's reason.
#include "runs/runs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "common/failure_reason.h"
#include "common/nearest_folder.h"
#include "common/write_test.h"
#include "runs/output_cap.h"
#include "runs/run_folder_walk.h"
#include "runs/run_output.h"
#include "converter_args.h"
#include "platform.h"
#include "session_scan.h"
#include "queue.h"

namespace {

const QString kSep = QStringLiteral(" \u00b7 ");

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string u(const QString& s) { return s.toStdString(); }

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

// ---- Following a row ----

void Runs::feedStderrForTest(const QByteArray& bytes) {
    output_cap::append_lines(run_.procErrBuffer, bytes.toStdString(), run_.errCutting);
    onProcStderr(false);
}

void Runs::onProcStderr(bool final) {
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
            if (!phase.isEmpty()) facts_.phaseText = phase;
            if (!lock_.paused()) {
                QStringList parts;
                if (!phase.isEmpty()) parts.append(phase);
                if (run_.runFailed > 0) parts.append(failed_text(run_.runFailed));
                run_.progressSub = parts.join(kSep);
            }
            saw_progress = true;
        } else if (vadodo::parse_summary_line(line, summary)) {
            facts_.summary = summary;
        } else if (vadodo::parse_warning_line(line, facts_.rowWarning)) {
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
    if (!saw_progress || !lock_.converting() || lock_.paused()) return;
    if (run_.totalWeight <= 0) {
        run_.progress = run_.rowFraction;
    } else {
        const auto t = static_cast<std::int64_t>(double(run_.rowWeight) * run_.rowFraction);
        run_.progress = std::min(1.0, double(run_.doneWeight + t) / double(run_.totalWeight));
    }
    announce(kAnnounceRun);
}

void Runs::onProcFinished(int exitCode, QProcess::ExitStatus status) {
    hangTimer_.stop();
    // A row that left the queue meanwhile still ends here (its index is -1 by then).
    if (!lock_.converting() || run_.currentKey.empty()) return;

    const int row = runningRow();
    const vadodo::ConverterOutput out = vadodo::read_converter_output(run_.procOutput);
    // The relay decided as the converter ended (the journal holds what it decided): only a
    // project this run created counts, whatever the "Wrote:" line names.
    const bool written = !run_.endWritten.isEmpty();
    const std::string made = u(run_.endWritten);

    // The session whose media copies this row used, taken before a converted row leaves the queue.
    const std::string session = row >= 0 ? doc().rows[std::size_t(row)].path : run_.currentBasis.session;
    const bool refused = !run_.endRefusal.isEmpty();

    QString problem;
    if (refused) {
        // A folder of the row's was refused or replaced: the run's own decision, no problem report.
    } else if (!facts_.rowWarning.empty()) {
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

    host_->sendUsageSummary(run_.timedOut ? QStringLiteral("timed-out")
                : status == QProcess::CrashExit ? QStringLiteral("crashed")
                                                 : QString());

    run_.doneWeight += run_.rowWeight;
    run_.progress = run_.totalWeight <= 0 ? 1.0
                                          : std::min(1.0, double(run_.doneWeight) / double(run_.totalWeight));

    RowOutcome outcome;
    outcome.session = row >= 0 ? doc().rows[std::size_t(row)].path : std::string();
    outcome.problem = problem;
    const std::uint64_t resyncs = run_.resyncCount;
    if (written) {
        outcome.converted = true;
        outcome.written = made;
        run_.outcomes.push_back(outcome);
        if (row >= 0) {
            facts_.rowProblem = problem;
            history_->retireRow(row, made);
            facts_.rowProblem.clear();
            // The row has left the queue: later rows moved up by one. A resync meanwhile
            // rebuilt the list from the queue as it now stands.
            if (run_.resyncCount == resyncs)
                for (int& r : run_.runRows)
                    if (r > row) --r;
        } else {
            // The row left the queue while it converted: the record comes from what the row
            // held at its start.
            facts_.rowProblem = problem;
            history_->recordConverted(run_.currentBasis, made);
            facts_.rowProblem.clear();
            announce(kAnnounceConversions | kAnnounceSelection);
        }
        if (run_.endJournal > journalApplied_) journalApplied_ = run_.endJournal;
        endGroupRow(session, true);
    } else {
        // The converter's own reason; where it asks for a problem report, the row says that
        // one is offered.
        const FailureReason why = failure_reason(run_.procOutput, out.error);
        QString message = why.text.isEmpty()
                              ? QStringLiteral("The converter stopped without saying why (exit %1).").arg(exitCode)
                              : why.text;
        if (refused)
            message = run_.endRefusal;
        else if (vadodo::file_exists(session) && !vadodo::is_regular_file(session))
            // A folder standing where the session was: the converter finds no file to open.
            message = QString::fromUtf8(kSessionNotAFile);
        else if (run_.timedOut)
            message = QStringLiteral("The converter stopped responding and was stopped after 10 minutes.");
        else if (status == QProcess::CrashExit && !run_.startFailed)
            message = QStringLiteral("The converter crashed on this session.");
        message = output_cap::short_message(message);
        // A crash or a hang is the converter's own fault, and so is a run that asks for one:
        // a problem report is offered for it.
        if (why.asksForReport || run_.timedOut || (status == QProcess::CrashExit && !run_.startFailed))
            message += QLatin1Char(' ') + QLatin1String(kReportNote);
        const std::string path = row >= 0 ? doc().resolve_out(std::uint64_t(row)) : run_.currentBasis.out;
        const bool cannot_write = !refused && message.contains(QLatin1String("Could not write"));
        if (cannot_write && path.size() > 240) {
            message = QStringLiteral("The name is too long. Shorten the name and convert again.");
        } else if (cannot_write && !path.empty()) {
            // A share that cannot be reached is not tested through another volume's folder. The
            // test runs on a worker and is waited for a moment at most: a folder that has not
            // answered by then keeps the converter's words.
            const QString existing = nearest_existing_folder(q(path));
            const QDir dir(existing);
            if (!existing.isEmpty() &&
                !answer_within([existing] { return folder_takes_file(existing); }, kWriteTestWaitMs).value_or(true)) {
                const QString name = dir.dirName().isEmpty() || dir.isRoot() ? QDir::toNativeSeparators(dir.absolutePath())
                                                                             : dir.dirName();
                message = writeProtectedMessage(name);
            }
        }
        outcome.message = message;
        run_.outcomes.push_back(outcome);
        if (row >= 0) {
            queue_->failRow(row, message);
            if (!problem.isEmpty()) history_->addFailedConversion(row, message, problem);
        } else {
            // Its row left the queue: only the history can tell of this ending.
            history_->recordFailed(run_.currentBasis, message, problem, true);
        }
        ++run_.runFailed;
        // Nothing the row made stays: the converter's files, then the media copies no other row
        // of the run converted with, then the folders made for them. A refused row's converter
        // never ran; its folder was not entered.
        if (run_.endRefusal.isEmpty() || !run_.rowBefore.isEmpty()) removeFailedRowFiles();
        endGroupRow(session, false);
        removeEmptyRunFolders(QFileInfo(run_.rowProject).path());
    }

    if (run_.rowInList && run_.resyncCount == resyncs) ++run_.runPos;
    run_.rowInList = false;
    run_.currentIndex = -1;
    run_.currentKey.clear();
    run_.currentBasis = {};
    startNext();
}


// The converter's files in a failed row's project folder that were not there when it started,
// removed by handle below the chosen folder; none through a folder that is no longer the one
// checked.
void Runs::removeFailedRowFiles() {
    if (run_.rowProject.isEmpty() || run_.rowDestination.isEmpty()) return;
    const QStringList files = run_output::new_converter_files(run_.rowProject, run_.rowBefore);
    if (files.isEmpty()) return;
    const QString folder = QFileInfo(run_.rowProject).path();
    const run_folders::Opened opened = run_folders::open_below(
        u(run_.rowDestination), run_folder_walk::levels_below(run_.rowDestination, folder), false);
    if (!opened.ok() || !opened.held) return;
    for (const QString& f : files) run_folders::remove_in(opened, u(QFileInfo(f).fileName()));
}

// A row of the run ended: a group none of whose rows converted takes its media copies back once
// its last row has ended.
void Runs::endGroupRow(const std::string& session, bool converted) {
    const auto media = run_.copiedAudioDirs.find(session);
    if (media == run_.copiedAudioDirs.end()) return;
    const auto group = run_.groupCopies.find(media->second);
    if (group == run_.groupCopies.end()) return;
    if (converted) group->second.converted = true;
    if (--group->second.left > 0 || group->second.converted) return;
    removeGroupCopies(media->second);
}

void Runs::removeGroupCopies(const std::string& media) {
    const auto it = run_.groupCopies.find(media);
    if (it == run_.groupCopies.end()) return;
    const GroupCopies g = std::move(it->second);
    run_.groupCopies.erase(it);
    {
        const run_folders::Opened opened = run_folders::open_below(g.chosen, g.levels, false);
        if (opened.ok() && opened.held)
            for (const std::string& name : g.names) run_folders::remove_in(opened, name);
    }
    // A cancel later in the run has nothing of them to take.
    run_.copiedFiles.erase(std::remove_if(run_.copiedFiles.begin(), run_.copiedFiles.end(),
                                          [&media](const std::string& f) { return vadodo::path_dir(f) == media; }),
                           run_.copiedFiles.end());
    removeEmptyRunFolders(q(media));
}
