// The state of a conversion run and what is known of the converter, held by the run's owner.
// Everything here is touched on the GUI thread only, apart from copyAbort and the media copy's
// byte count.
#pragma once

#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <deque>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runs/run_relay.h"
#include "queue_outputs.h"

// What is known of the converter: where it is, its help text and build number, and the
// identity of the file they were learned from.
struct ConverterFacts {
    QString exe;         // last path found, native separators; empty = not looked up / none
    QString probeStamp;  // "abs|size|mtime-ms" of the file last probed; empty = none
    std::string help;    // merged output of the last --help run (UTF-8)
    int build = 0;       // from the last --version run; 0 = not learned
    QString version;     // what the last --version run printed, trimmed; empty = nothing
};

// How one row of the last run ended.
struct RowOutcome {
    std::string session;  // the row's session path
    bool converted = false;
    std::string written;  // the project written (converted rows)
    QString message;      // the row's message (failed rows)
    QString problem;      // the problem text, empty when none
};

// What a row's history record needs, taken when the row starts: the record is made from it even
// when the row left the queue while it converted.
struct RowRecordBasis {
    std::string session;    // the session path
    std::string name;       // the project name
    std::string reportDir;  // the row's report folder, empty for beside the project
    std::string out;        // the project path the row was started with
};

// A row handed to the relay, waiting for its turn or converting: what its start and end need.
struct HandedRow {
    std::uint64_t serial = 0;   // the relay's job
    std::size_t pos = 0;        // its place in the run's list when handed over
    std::uint64_t resync = 0;   // how often the list had been rebuilt then
    std::string key;            // the row's identity
    RowRecordBasis basis;       // what its history record needs
    QString project;            // the project asked for (clean absolute path)
    QString destination;        // the folder chosen for it (clean absolute path)
    QString usageFile;          // the converter's usage summary, empty for none
    bool separate = false;      // progress lines come on standard error
};

// The run's counters and texts that closing a row into the history also reads and advances:
// the run number, the converted count, the run's folder, the row's summary, problem, phase and
// warning.
struct RunFacts {
    int runId = 0;                         // the latest run, restored from the history
    std::map<std::string, long> summary;   // the current row's "summary" pairs
    QString rowProblem;                    // problem text of the row being closed
    QString phaseText;                     // last phase shown for the current row
    std::string rowWarning;                // the converter's warning on the session file itself
    int converted = 0;
    bool oneFolder = true;
    std::string folder;
};

// The media copy of the current group, on a thread of its own.
struct MediaCopyState {
    std::atomic<std::int64_t> copyDone{0};  // bytes of the current group copied so far
    std::int64_t copyTotal = 0;             // bytes the current group has to copy
    std::vector<std::string> planned;       // files the current group's copy writes
    std::string media;                      // the current group's media folder
    QString text;                           // the progress line of the current group
    QPointer<QThread> thread;               // the running copy, until it has been deleted
};

// The files one group's media copy wrote, and how its rows ended.
struct GroupCopies {
    std::string chosen;               // the folder chosen for the group's projects
    std::vector<std::string> levels;  // from there down to the media folder
    std::vector<std::string> names;   // the files copied into it
    int left = 0;                     // its rows still to end
    bool converted = false;           // one of them converted
};

struct RunState {
    bool cancelling = false;
    bool copying = false;
    double progress = 0.0;
    double copyProgress = 0.0;
    QString progressText;
    QString progressSub;
    QString heldProgressSub;
    QString rowText;  // the first line while the current row converts

    std::vector<int> runRows;  // queue indices of the run's rows, in queue order
    std::vector<std::int64_t> runWeights;  // each run row's share of the progress, beside runRows
    std::size_t runPos = 0;
    bool rowInList = false;         // the running row stands at runRows[runPos]
    std::uint64_t resyncCount = 0;  // how often the list was rebuilt from the queue
    std::int64_t totalWeight = 0;
    std::int64_t doneWeight = 0;
    std::int64_t rowWeight = 0;
    double rowFraction = 0.0;
    int runFailed = 0;
    int runProblems = 0;
    std::int64_t runStartMs = 0;
    QString revealTarget;

    // The row being converted, remembered by identity so that queue edits during a pause
    // cannot move the result onto another row.
    std::string currentKey;  // the row's identity at its start
    int currentIndex = -1;   // its queue index at its start, lowered as rows before it leave
    RowRecordBasis currentBasis;  // what its history record needs
    int currentStateBefore = 0;      // its state and note before it started, for a cancel
    std::string currentNoteBefore;

    // The converters run on the relay's thread; these follow it as its reports come in.
    std::uint64_t firstSerial = 0;  // the relay's first job of this run (earlier ones are ignored)
    std::size_t handPos = 0;        // the next place of runRows to hand over
    std::deque<HandedRow> handed;   // handed over and not yet ended, in order
    std::deque<RelayEvent> inbox;   // the relay's reports not yet taken in
    std::uint64_t rowJob = 0;       // the job converting or about to start; 0 when none
    std::uint64_t startedJob = 0;   // the job whose start was taken in and whose end was not
    bool stoppedJob = false;        // a cancel stopped a running converter
    bool draining = false;          // a cancel takes in what was reported; nothing new starts
    bool waitingConverter = false;  // the next rows wait for the converter's look-up to end
    bool separateChannels = false;
    std::string procOutput;     // its head and latest tail only, every line cut at a length
    std::string procErrBuffer;
    bool outCutting = false;    // the standard output line being read is already over its length
    bool errCutting = false;    // the same for standard error
    std::string rowProblemLine;
    bool timedOut = false;
    bool startFailed = false;
    // The ending row's project as the relay decided it (empty when it made none), and the
    // journal's line recording it (0 for none).
    QString endWritten;
    std::uint64_t endJournal = 0;
    QString endRefusal;  // the relay's word on a refused row (or a folder replaced meanwhile)

    std::map<std::string, std::string> copiedAudioDirs;
    std::vector<vadodo::MediaShare> copyGroups;
    std::size_t copyGroupPos = 0;
    std::atomic<bool> copyAbort{false};
    std::string cancelCopyFolder;
    // Files the media copies of this run wrote (UTF-8 paths); a cancel that must not sweep a
    // folder removes only these beside the row's own project and report.
    std::vector<std::string> copiedFiles;
    // The media copies of each group of this run, by its media folder: a group whose rows all
    // failed (none converted) leaves none of them.
    std::map<std::string, GroupCopies> groupCopies;

    QStringList createdDirs;  // folders this run created for its projects and media (clean absolute paths)
    // The running row's project as it was asked for (clean absolute path), and every entry in
    // its folder when the row started: what a cancel may take and what a "Wrote:" line may name
    // are only what was not there then.
    QString rowProject;
    QString rowDestination;  // the folder chosen for it
    QSet<QString> rowBefore;

    std::vector<RowOutcome> outcomes;  // one per ended row of the last run
};
