// The converter runs of a conversion, one after another on a thread of their own. The window's
// thread hands over the rows' command lines ahead of time; the relay starts each converter the
// moment the one before it ends, so a run never waits for the window to draw a frame or to take
// in the last row's results. What happens (a row started, output, a row ended) is kept in order
// in an outbox that the window's thread empties when it is woken.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;
class RelayWorker;
class RunJournal;
struct JournalRow;

// One row's converter run, as the window's thread prepared it.
struct RelayJob {
    std::uint64_t serial = 0;  // given by the relay when the job is handed over
    QString exe;
    QStringList args;
    bool separateChannels = false;  // progress lines on standard error, the rest on standard output
    QString project;                // the project asked for (clean absolute path)
    // The folder the user chose for it (clean absolute path): the levels from there down to the
    // project's folder are opened by handle before the converter starts, never through a link,
    // and a converter that takes --within is given it to open them again and write through its
    // own handles. Empty: the project's folder is made as it is named.
    QString destination;
    QString reportDir;              // the row's own report folder, checked the same way; empty for none
    QString usageFile;              // removed before the start; empty for none
    std::shared_ptr<const JournalRow> journal;  // the row as the journal keeps it; none for no line
};

// What the relay saw, in the order it happened.
struct RelayEvent {
    enum class Kind { started, output, finished };
    Kind kind = Kind::started;
    std::uint64_t serial = 0;
    // started: the folders made for the project, and every entry of its folder before the start
    QStringList createdDirs;
    QSet<QString> before;
    // output
    QByteArray out;
    QByteArray err;
    // finished
    int exitCode = 0;
    QProcess::ExitStatus status = QProcess::NormalExit;
    bool startFailed = false;
    bool stopped = false;      // ended by stop(), not by itself
    // Why the row was refused without its converter (a folder of its walk refused), or why what
    // it made does not count (its folder replaced while it converted); empty otherwise.
    QString refusal;
    std::uint64_t next = 0;    // the job started right after this one; 0 when none was
    // The project this run made: the converter ended by itself with exit 0 and its last
    // "Wrote:" line names a project file it created (not there at the start). Empty otherwise.
    QString written;
    // The journal's line that records that end, on the disk before this event was told; 0 for
    // none. `journalRow` is the row that line names.
    std::uint64_t journalSeq = 0;
    std::shared_ptr<const JournalRow> journalRow;
};

class RunRelay {
public:
    // `wake` is called on the relay's thread when the outbox stops being empty, with `idle`
    // false; and with `idle` true as soon as a job ends with no job after it (the relay waits:
    // its run ended, it is held, or it ran out of jobs), whatever the outbox holds.
    explicit RunRelay(std::function<void(bool idle)> wake);
    ~RunRelay();
    RunRelay(const RunRelay&) = delete;
    RunRelay& operator=(const RunRelay&) = delete;

    // A new run: lifts a stop and a hold of the last one. Gives the serial its first job gets.
    std::uint64_t reset();
    // Adds jobs at the end (their serials are filled in). When nothing runs and the relay is not
    // held, the first of them starts; its serial is returned, else 0.
    std::uint64_t hand(std::vector<RelayJob>& jobs);
    // While held, no further job starts; the one running goes on. Lifting the hold starts the
    // next job when none runs; its serial is returned, else 0.
    std::uint64_t setHold(bool held);
    // The jobs handed over and not yet started, taken back (their serials).
    std::vector<std::uint64_t> takeBack();
    // Waits (at most `wait_ms`) until a job just taken up has said it started, so the outbox
    // tells of every job that runs.
    void settle(int wait_ms = 5000);
    // Takes back every job not started and stops the running one (its whole process group);
    // waits at most `wait_ms` for it to end. Nothing starts again until reset(). True when no
    // job runs any more.
    bool stop(int wait_ms);
    // Stops the job `serial` when it is still running, its end told as its own (a time-out).
    // False when it had ended already.
    bool timeOut(std::uint64_t serial);
    // Each converter's start and each end with a project go to the journal, the end's line on
    // the disk before the end is told. Set before the first job.
    void setJournal(std::shared_ptr<RunJournal> journal);
    // Empties the outbox.
    std::vector<RelayEvent> take();
    // The serial of the job running or about to start; 0 when none.
    std::uint64_t running() const;

    // For tests, the order of a converter's end and a stop: while held, a converter's end is
    // taken in only once the next stop has reached the relay's thread, as when a stop comes
    // right after the converter ended and before the relay heard of it. endHeldForTest() tells
    // that an end is waiting so.
    void holdEndsUntilStopForTest(bool hold);
    bool endHeldForTest() const;

private:
    friend class RelayWorker;
    struct Shared {
        mutable std::mutex m;
        std::condition_variable cv;
        std::deque<RelayJob> pending;
        std::vector<RelayEvent> outbox;
        std::uint64_t lastSerial = 0;
        std::uint64_t running = 0;  // taken up and not yet ended
        bool starting = false;      // taken up and its started event not yet in the outbox
        bool held = false;
        bool stopped = false;
        std::function<void(bool idle)> wake;
        std::shared_ptr<RunJournal> journal;
        bool holdEndsUntilStop = false;  // the tests' order, above
        bool endHeld = false;
        // The outbox from this event on waits for the journal's end line to reach the disk
        // (the next converter starts meanwhile): take() hands out only the events before it.
        std::size_t unflushedFrom = kNone;
        static constexpr std::size_t kNone = std::size_t(-1);
    };
    // Takes up the next job when the relay may (the lock held): its serial, or 0.
    static std::uint64_t takeUpShared(Shared& s, RelayJob& job);
    // Has the worker start a job taken up (none when its serial is 0); gives its serial.
    std::uint64_t begin(RelayJob job);

    std::shared_ptr<Shared> shared_;
    QThread* thread_ = nullptr;
    RelayWorker* worker_ = nullptr;
};
