#include "runs/run_relay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include <utility>

#include "runs/output_cap.h"
#include "runs/run_folder_walk.h"
#include "runs/run_journal.h"
#include "runs/run_output.h"
#include "runs/wrote_line.h"
#include "converter_args.h"
#include "platform/process_group.h"

namespace {

// The names of `project` already in its folder: the numbered names the converter would pass over.
// `before` lists the folder's entries as clean absolute paths, maybe deep and many.
std::vector<std::string> taken_names(const QString& project, const QSet<QString>& before) {
    std::vector<std::string> out;
    QString folder = QFileInfo(project).path();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    for (const QString& path : before) {
        if (!path.startsWith(folder) || path.indexOf(QLatin1Char('/'), folder.size()) >= 0) continue;
        if (!path.endsWith(QStringLiteral(".rpp"), Qt::CaseInsensitive)) continue;
        const QString name = path.mid(folder.size());
        if (run_output::is_converter_name(project, name)) out.push_back(name.toStdString());
    }
    return out;
}

}  // namespace

// Lives on the relay's thread: runs one converter at a time and tells the outbox what it sees.
class RelayWorker : public QObject {
public:
    explicit RelayWorker(std::shared_ptr<RunRelay::Shared> shared) : shared_(std::move(shared)) {}

    void run(RelayJob job) {
        RelayEvent started;
        started.kind = RelayEvent::Kind::started;
        started.serial = job.serial;
        const QString folder = QFileInfo(job.project).path();
        const QString refusal = openFolders(job, folder, started.createdDirs);
        if (refusal.isEmpty()) started.before = run_output::entries_below(folder);
        // A killed converter's empty claim on the name is the next converter's to take over.
        run_output::forget_stale_claim(job.project, started.before);
        if (!job.usageFile.isEmpty()) QFile::remove(job.usageFile);
        project_ = job.project;
        before_ = started.before;
        bool stopped = false;
        std::shared_ptr<RunJournal> journal;
        {
            std::lock_guard<std::mutex> lock(shared_->m);
            push(std::move(started));
            shared_->starting = false;
            stopped = shared_->stopped;
            journal = shared_->journal;
        }
        shared_->cv.notify_all();
        if (stopped || !refusal.isEmpty()) {
            flushJournal();
            // Stopped before its converter started, or refused: it ends here, having written
            // nothing.
            guard_.reset();
            RelayEvent ended;
            ended.kind = RelayEvent::Kind::finished;
            ended.serial = job.serial;
            ended.exitCode = -1;
            ended.status = stopped ? QProcess::CrashExit : QProcess::NormalExit;
            ended.stopped = stopped;
            if (!stopped) ended.refusal = refusal;
            end(std::move(ended));
            return;
        }

        serial_ = job.serial;
        separate_ = job.separateChannels;
        stopAsked_ = false;
        wrote_.clear();
        journal_ = job.journal ? journal : nullptr;
        journalRow_ = job.journal;
        startSeq_ = journal_ ? journal_->started(*job.journal, job.project.toStdString(), taken_names(project_, before_))
                             : 0;
        auto* proc = new QProcess;
        proc_ = proc;
        proc->setProcessChannelMode(job.separateChannels ? QProcess::SeparateChannels : QProcess::MergedChannels);
        QObject::connect(proc, &QProcess::readyReadStandardOutput, this, [this, proc] {
            if (proc == proc_) output(proc->readAllStandardOutput(), {});
        });
        if (job.separateChannels) {
            QObject::connect(proc, &QProcess::readyReadStandardError, this, [this, proc] {
                if (proc == proc_) output({}, proc->readAllStandardError());
            });
        }
        QObject::connect(proc, &QProcess::finished, this, [this, proc](int code, QProcess::ExitStatus status) {
            if (proc == proc_ && holdsEnd()) {
                heldEnd_ = HeldEnd{proc, code, status};
                return;
            }
            finish(proc, code, status, false);
        });
        QObject::connect(proc, &QProcess::errorOccurred, this, [this, proc](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) finish(proc, -1, QProcess::CrashExit, true);
        });
        process_group::start_in_own_group(*proc);
        proc->start(job.exe, job.args, QIODevice::ReadWrite);
        // The last converter's end line goes to the disk while this one runs.
        flushJournal();
    }

    // Ends the running converter of job `serial` (any job for 0) and its group; `as_stop`
    // tells its end as a stop.
    void kill(std::uint64_t serial, bool as_stop) {
        if (!proc_ || (serial && serial != serial_)) return;
        if (as_stop) stopAsked_ = true;
        if (heldEnd_.proc) {
            // The converter had ended before this stop reached the relay (the tests' order).
            const HeldEnd held = std::exchange(heldEnd_, HeldEnd{});
            finish(held.proc, held.code, held.status, false);
            return;
        }
        process_group::kill_group(*proc_);
    }

    // The relay goes away: the running converter ends with it.
    void shutDown() {
        heldEnd_ = HeldEnd{};
        if (QProcess* proc = proc_) {
            proc_ = nullptr;
            QObject::disconnect(proc, nullptr, this, nullptr);
            process_group::kill_group(*proc);
            proc->waitForFinished(2000);
            delete proc;
        }
    }

private:
    // A converter's end the relay takes in only when the next stop reaches it (a test's order).
    struct HeldEnd {
        QProcess* proc = nullptr;
        int code = 0;
        QProcess::ExitStatus status = QProcess::NormalExit;
    };
    bool holdsEnd() {
        std::lock_guard<std::mutex> lock(shared_->m);
        if (!shared_->holdEndsUntilStop) return false;
        shared_->endHeld = true;
        return true;
    }

    // Makes the project's folder (and the row's report folder) by handle below the folder the
    // user chose, and holds it open while the converter writes; adds the levels made to `made`.
    // The row's message when a level is refused, else empty.
    QString openFolders(const RelayJob& job, const QString& folder, QStringList& made) {
        guard_.reset();
        if (job.destination.isEmpty()) {
            made = run_output::make_folder(folder);
            return {};
        }
        const auto walk = [&made](const QString& chosen, const QString& below,
                                  std::vector<std::string>& levels) -> std::shared_ptr<run_folders::Opened> {
            made += run_output::make_folder(chosen);
            levels = run_folder_walk::levels_below(chosen, below);
            auto opened = std::make_shared<run_folders::Opened>(
                run_folders::open_below(chosen.toStdString(), levels, true));
            for (const std::string& d : opened->made) made.append(run_output::clean(QString::fromStdString(d)));
            return opened;
        };
        std::vector<std::string> levels;
        auto project = walk(job.destination, folder, levels);
        // A folder that cannot be made is left to the converter, whose "Could not write" the
        // row turns into the write-protected folder's message; one that must not be entered is
        // refused here.
        const auto refused = run_folder_walk::must_refuse;
        if (refused(*project))
            return run_folder_walk::refusal_text(*project, std::vector<run_folder_walk::Kind>(
                                                               levels.size() + 1, run_folder_walk::Kind::project));
        if (!job.reportDir.isEmpty()) {
            const QString report = run_output::clean(job.reportDir);
            std::vector<std::string> report_levels;
            auto opened = walk(QFileInfo(report).path(), report, report_levels);
            if (refused(*opened)) return run_folder_walk::refusal_text(*opened, {run_folder_walk::Kind::report});
        }
        if (!project->ok()) return {};
        guard_ = std::move(project);
        guardChosen_ = job.destination.toStdString();
        guardLevels_ = std::move(levels);
        return {};
    }

    // The row's message for the folder the converter refused, as a level of the project's walk.
    QString converterRefusal() const {
        const QString chosen = QString::fromStdString(guardChosen_);
        const QString at = run_output::clean(QDir::fromNativeSeparators(wrote_.refused()));
        run_folders::Opened opened;
        opened.refusal = wrote_.refusedForeign() ? run_folders::Refusal::foreign : run_folders::Refusal::link;
        opened.at = at.toStdString();
        opened.level = int(run_folder_walk::levels_below(chosen, at).size()) - 1;
        return run_folder_walk::refusal_text(
            opened, std::vector<run_folder_walk::Kind>(guardLevels_.size() + 1, run_folder_walk::Kind::project));
    }

    // The journal's end line written without waiting for the disk is put there, and the events
    // held back for it are told.
    void flushJournal() {
        if (!unflushed_) return;
        const std::shared_ptr<RunJournal> journal = std::move(unflushed_);
        journal->flush();
        bool told = false;
        bool idle = false;
        {
            std::lock_guard<std::mutex> lock(shared_->m);
            std::vector<RelayEvent>& box = shared_->outbox;
            told = shared_->unflushedFrom != RunRelay::Shared::kNone && shared_->unflushedFrom < box.size();
            shared_->unflushedFrom = RunRelay::Shared::kNone;
            idle = told && box.back().kind == RelayEvent::Kind::finished && box.back().next == 0;
        }
        shared_->cv.notify_all();
        if (told && shared_->wake) shared_->wake(idle);
    }

    void push(RelayEvent&& e) {
        // Output runs of one job are joined, so a talkative converter adds no events.
        std::vector<RelayEvent>& box = shared_->outbox;
        if (e.kind == RelayEvent::Kind::output && !box.empty() && box.back().kind == RelayEvent::Kind::output &&
            box.back().serial == e.serial) {
            box.back().out += e.out;
            box.back().err += e.err;
            bound(box.back().out);
            bound(box.back().err);
        } else {
            box.push_back(std::move(e));
        }
        if (shared_->unflushedFrom != RunRelay::Shared::kNone) return;  // told once flushed
        const bool idle = box.back().kind == RelayEvent::Kind::finished && box.back().next == 0;
        if ((box.size() == 1 || idle) && shared_->wake) shared_->wake(idle);
    }

    // Output the window has not taken yet is kept within bounds: its head and its latest tail,
    // more than the window keeps of a whole run, with a line end where the middle went.
    static void bound(QByteArray& bytes) {
        constexpr qsizetype kKeep = qsizetype(output_cap::kHead + 2 * output_cap::kMaxLine);
        if (bytes.size() <= 2 * kKeep + kKeep / 2) return;
        bytes = bytes.left(kKeep) + '\n' + bytes.right(kKeep);
    }

    void output(const QByteArray& out, const QByteArray& err) {
        if (out.isEmpty() && err.isEmpty()) return;
        wrote_.feed(0, out, false);
        wrote_.feed(1, err, false);
        RelayEvent e;
        e.kind = RelayEvent::Kind::output;
        e.serial = serial_;
        e.out = out;
        e.err = err;
        std::lock_guard<std::mutex> lock(shared_->m);
        push(std::move(e));
    }

    void finish(QProcess* proc, int code, QProcess::ExitStatus status, bool start_failed) {
        if (proc != proc_) return;
        output(proc->readAllStandardOutput(), separate_ ? proc->readAllStandardError() : QByteArray());
        wrote_.feed(0, {}, true);
        wrote_.feed(1, {}, true);
        proc_ = nullptr;
        QObject::disconnect(proc, nullptr, this, nullptr);
        proc->deleteLater();

        RelayEvent ended;
        ended.kind = RelayEvent::Kind::finished;
        ended.serial = serial_;
        ended.exitCode = code;
        ended.status = status;
        ended.startFailed = start_failed;
        // Decided here, once, for the journal and the window alike: only a project this run
        // created counts, whatever the "Wrote:" line names. A converter that ended by itself
        // with its project written has finished even when a stop came after its end and before
        // the relay heard of it: a kill never ends one with exit 0 (on Linux it ends it by a
        // signal, on Windows with exit 1), so the exit tells which came first.
        if (code == 0 && status == QProcess::NormalExit && !start_failed &&
            run_output::made_by_run(wrote_.wrote(), project_, before_))
            ended.written = wrote_.wrote();
        ended.stopped = stopAsked_ && ended.written.isEmpty();
        // The converter refused a folder on the project's way (--within: swapped for a link or
        // another user's folder after the check here): the row says so in the words of a refusal
        // made here.
        if (guard_ && !ended.stopped && code != 0 && !wrote_.refused().isEmpty()) {
            ended.written.clear();
            ended.refusal = converterRefusal();
        }
        // The folder checked before the start must still be the one the path names: one swapped
        // for a link meanwhile had the converter write elsewhere, and that counts for nothing.
        else if (guard_ && !ended.stopped && !run_folders::still_there(*guard_, guardChosen_, guardLevels_)) {
            ended.written.clear();
            ended.refusal = run_folder_walk::replaced_text(run_folder_walk::Kind::project, QFileInfo(project_).path());
        }
        guard_.reset();
        // The end line is written now and put on the disk before the end is told: right after
        // the next converter has started, or at once when none follows.
        if (journal_) {
            ended.journalSeq = journal_->ended(startSeq_, ended.written.toStdString(), false);
            ended.journalRow = journalRow_;
            unflushed_ = journal_;
        }
        journal_.reset();
        journalRow_.reset();
        startSeq_ = 0;
        before_.clear();
        end(std::move(ended));
    }

    // Tells of a job's end and takes up the next one at once, when the relay may.
    void end(RelayEvent&& ended) {
        RelayJob next;
        {
            std::lock_guard<std::mutex> lock(shared_->m);
            shared_->running = 0;
            ended.next = RunRelay::takeUpShared(*shared_, next);
            if (unflushed_ && next.serial && shared_->unflushedFrom == RunRelay::Shared::kNone)
                shared_->unflushedFrom = shared_->outbox.size();
            push(std::move(ended));
        }
        shared_->cv.notify_all();
        // Started from the event loop, so converters that cannot start never nest their ends.
        if (next.serial)
            QMetaObject::invokeMethod(this, [this, job = std::move(next)]() mutable { run(std::move(job)); },
                                      Qt::QueuedConnection);
        else
            flushJournal();
    }

    std::shared_ptr<RunRelay::Shared> shared_;
    QProcess* proc_ = nullptr;
    std::uint64_t serial_ = 0;
    bool separate_ = false;
    bool stopAsked_ = false;
    QString project_;
    QSet<QString> before_;
    WroteLine wrote_;       // the last "Wrote:" line's path
    std::shared_ptr<RunJournal> journal_;
    std::shared_ptr<const JournalRow> journalRow_;
    std::uint64_t startSeq_ = 0;
    // The running row's project folder, held open from its check until its converter ended.
    std::shared_ptr<run_folders::Opened> guard_;
    std::string guardChosen_;
    std::vector<std::string> guardLevels_;
    std::shared_ptr<RunJournal> unflushed_;  // wrote an end line not yet on the disk
    HeldEnd heldEnd_;
};

std::uint64_t RunRelay::takeUpShared(Shared& s, RelayJob& job) {
    if (s.held || s.stopped || s.running || s.pending.empty()) return 0;
    job = std::move(s.pending.front());
    s.pending.pop_front();
    s.running = job.serial;
    s.starting = true;
    return job.serial;
}

RunRelay::RunRelay(std::function<void(bool idle)> wake) : shared_(std::make_shared<Shared>()) {
    shared_->wake = std::move(wake);
    // Every converter is started on this one thread, which lives as long as the relay: on
    // Linux a converter ends when the thread that started it ends, and this thread ends only
    // after shutDown() has ended the converter anyway.
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("converter runs"));
    worker_ = new RelayWorker(shared_);
    worker_->moveToThread(thread_);
    thread_->start();
}

RunRelay::~RunRelay() {
    stop(2000);
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->shutDown(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete worker_;
    delete thread_;
}

std::uint64_t RunRelay::begin(RelayJob job) {
    const std::uint64_t serial = job.serial;
    if (!serial) return 0;
    QMetaObject::invokeMethod(worker_, [w = worker_, job = std::move(job)]() mutable { w->run(std::move(job)); },
                              Qt::QueuedConnection);
    return serial;
}

std::uint64_t RunRelay::reset() {
    std::lock_guard<std::mutex> lock(shared_->m);
    shared_->stopped = false;
    shared_->held = false;
    shared_->pending.clear();
    return shared_->lastSerial + 1;
}

bool RunRelay::timeOut(std::uint64_t serial) {
    std::lock_guard<std::mutex> lock(shared_->m);
    if (!serial || shared_->running != serial) return false;
    QMetaObject::invokeMethod(worker_, [w = worker_, serial] { w->kill(serial, false); }, Qt::QueuedConnection);
    return true;
}

std::uint64_t RunRelay::hand(std::vector<RelayJob>& jobs) {
    RelayJob first;
    {
        std::lock_guard<std::mutex> lock(shared_->m);
        for (RelayJob& j : jobs) {
            j.serial = ++shared_->lastSerial;
            shared_->pending.push_back(j);
        }
        takeUpShared(*shared_, first);
    }
    return begin(std::move(first));
}

std::uint64_t RunRelay::setHold(bool held) {
    RelayJob next;
    {
        std::lock_guard<std::mutex> lock(shared_->m);
        shared_->held = held;
        takeUpShared(*shared_, next);
    }
    return begin(std::move(next));
}

std::vector<std::uint64_t> RunRelay::takeBack() {
    std::vector<std::uint64_t> out;
    std::lock_guard<std::mutex> lock(shared_->m);
    for (const RelayJob& j : shared_->pending) out.push_back(j.serial);
    shared_->pending.clear();
    return out;
}

void RunRelay::settle(int wait_ms) {
    std::unique_lock<std::mutex> lock(shared_->m);
    shared_->cv.wait_for(lock, std::chrono::milliseconds(wait_ms), [this] {
        return !shared_->starting && shared_->unflushedFrom == Shared::kNone;
    });
}

bool RunRelay::stop(int wait_ms) {
    std::unique_lock<std::mutex> lock(shared_->m);
    shared_->stopped = true;
    shared_->pending.clear();
    if (shared_->running) QMetaObject::invokeMethod(worker_, [w = worker_] { w->kill(0, true); }, Qt::QueuedConnection);
    return shared_->cv.wait_for(lock, std::chrono::milliseconds(wait_ms), [this] {
        return !shared_->running && shared_->unflushedFrom == Shared::kNone;
    });
}

void RunRelay::setJournal(std::shared_ptr<RunJournal> journal) {
    std::lock_guard<std::mutex> lock(shared_->m);
    shared_->journal = std::move(journal);
}

std::vector<RelayEvent> RunRelay::take() {
    std::vector<RelayEvent> out;
    std::lock_guard<std::mutex> lock(shared_->m);
    std::vector<RelayEvent>& box = shared_->outbox;
    const std::size_t from = shared_->unflushedFrom;
    if (from == Shared::kNone) {
        out.swap(box);
        return out;
    }
    // What waits for the journal's disk stays, at the front.
    out.assign(std::make_move_iterator(box.begin()), std::make_move_iterator(box.begin() + std::ptrdiff_t(from)));
    box.erase(box.begin(), box.begin() + std::ptrdiff_t(from));
    shared_->unflushedFrom = 0;
    return out;
}

void RunRelay::holdEndsUntilStopForTest(bool hold) {
    std::lock_guard<std::mutex> lock(shared_->m);
    shared_->holdEndsUntilStop = hold;
    shared_->endHeld = false;
}

bool RunRelay::endHeldForTest() const {
    std::lock_guard<std::mutex> lock(shared_->m);
    return shared_->endHeld;
}

std::uint64_t RunRelay::running() const {
    std::lock_guard<std::mutex> lock(shared_->m);
    return shared_->running;
}
