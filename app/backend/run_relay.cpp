#include "backend/run_relay.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include "backend/output_cap.h"
#include "backend/run_output.h"
#include "platform/process_group.h"

// Lives on the relay's thread: runs one converter at a time and tells the outbox what it sees.
class RelayWorker : public QObject {
public:
    explicit RelayWorker(std::shared_ptr<RunRelay::Shared> shared) : shared_(std::move(shared)) {}

    void run(RelayJob job) {
        RelayEvent started;
        started.kind = RelayEvent::Kind::started;
        started.serial = job.serial;
        const QString folder = QFileInfo(job.project).path();
        started.createdDirs = run_output::make_folder(folder);
        started.before = run_output::entries_below(folder);
        // A killed converter's empty claim on the name is the next converter's to take over.
        run_output::forget_stale_claim(job.project, started.before);
        if (!job.usageFile.isEmpty()) QFile::remove(job.usageFile);
        bool stopped = false;
        {
            std::lock_guard<std::mutex> lock(shared_->m);
            push(std::move(started));
            shared_->starting = false;
            stopped = shared_->stopped;
        }
        shared_->cv.notify_all();
        if (stopped) {
            // Stopped before its converter started: it ends here, having written nothing.
            RelayEvent ended;
            ended.kind = RelayEvent::Kind::finished;
            ended.serial = job.serial;
            ended.exitCode = -1;
            ended.status = QProcess::CrashExit;
            ended.stopped = true;
            end(std::move(ended));
            return;
        }

        serial_ = job.serial;
        separate_ = job.separateChannels;
        stopAsked_ = false;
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
            finish(proc, code, status, false);
        });
        QObject::connect(proc, &QProcess::errorOccurred, this, [this, proc](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) finish(proc, -1, QProcess::CrashExit, true);
        });
        process_group::start_in_own_group(*proc);
        proc->start(job.exe, job.args, QIODevice::ReadWrite);
    }

    // Ends the running converter of job `serial` (any job for 0) and its group; `as_stop`
    // tells its end as a stop.
    void kill(std::uint64_t serial, bool as_stop) {
        if (!proc_ || (serial && serial != serial_)) return;
        if (as_stop) stopAsked_ = true;
        process_group::kill_group(*proc_);
    }

    // The relay goes away: the running converter ends with it.
    void shutDown() {
        if (QProcess* proc = proc_) {
            proc_ = nullptr;
            QObject::disconnect(proc, nullptr, this, nullptr);
            process_group::kill_group(*proc);
            proc->waitForFinished(2000);
            delete proc;
        }
    }

private:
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
        proc_ = nullptr;
        QObject::disconnect(proc, nullptr, this, nullptr);
        proc->deleteLater();

        RelayEvent ended;
        ended.kind = RelayEvent::Kind::finished;
        ended.serial = serial_;
        ended.exitCode = code;
        ended.status = status;
        ended.startFailed = start_failed;
        ended.stopped = stopAsked_;
        end(std::move(ended));
    }

    // Tells of a job's end and takes up the next one at once, when the relay may.
    void end(RelayEvent&& ended) {
        RelayJob next;
        {
            std::lock_guard<std::mutex> lock(shared_->m);
            shared_->running = 0;
            ended.next = RunRelay::takeUpShared(*shared_, next);
            push(std::move(ended));
        }
        shared_->cv.notify_all();
        // Started from the event loop, so converters that cannot start never nest their ends.
        if (next.serial)
            QMetaObject::invokeMethod(this, [this, job = std::move(next)]() mutable { run(std::move(job)); },
                                      Qt::QueuedConnection);
    }

    std::shared_ptr<RunRelay::Shared> shared_;
    QProcess* proc_ = nullptr;
    std::uint64_t serial_ = 0;
    bool separate_ = false;
    bool stopAsked_ = false;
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
    shared_->cv.wait_for(lock, std::chrono::milliseconds(wait_ms), [this] { return !shared_->starting; });
}

bool RunRelay::stop(int wait_ms) {
    std::unique_lock<std::mutex> lock(shared_->m);
    shared_->stopped = true;
    shared_->pending.clear();
    if (shared_->running) QMetaObject::invokeMethod(worker_, [w = worker_] { w->kill(0, true); }, Qt::QueuedConnection);
    return shared_->cv.wait_for(lock, std::chrono::milliseconds(wait_ms), [this] { return !shared_->running; });
}

std::vector<RelayEvent> RunRelay::take() {
    std::vector<RelayEvent> out;
    std::lock_guard<std::mutex> lock(shared_->m);
    out.swap(shared_->outbox);
    return out;
}

std::uint64_t RunRelay::running() const {
    std::lock_guard<std::mutex> lock(shared_->m);
    return shared_->running;
}
