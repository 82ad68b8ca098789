// The journal of a run's conversions (conversions.journal in the data folder): the moment a
// converter is started and the moment it has ended having written its project, a line says so,
// on the disk before the window hears of it. The history (conversions.tsv) and the queue
// (queue.tsv) are saved later; once both hold every ended conversion the journal says nothing
// they do not, and it is removed. At start whatever it still holds is folded into both.
//
// Lines (version 1), fields separated by tabs, each field with '%', tab, CR and LF written as
// "%25", "%09", "%0D", "%0A", and a check of the line's text as the last field:
//   vantrel-journal <TAB> 1                                    the first line
//   S seq run when session name-override dest-override name report-dir project taken check
//   E seq started-seq when written check                        written empty: no project made
// "taken" lists the project's names already in its folder at the start, joined by '/'.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// What the window knew of a row when it handed the row's converter over.
struct JournalRow {
    int runId = 0;
    std::string session;  // with the two overrides: the row's identity in the queue
    std::string nameOverride;
    std::string destOverride;
    std::string name;       // the project name the queue gave the row
    std::string reportDir;  // where its report goes; empty for beside the project
};

// One converter run as the journal tells it.
struct JournalEntry {
    std::uint64_t seq = 0;  // the start's line
    JournalRow row;
    std::string when;     // "yyyy-MM-dd HH:mm", local time, of its end (of its start while open)
    std::string project;  // the project asked for
    std::vector<std::string> taken;
    bool ended = false;
    std::string written;  // the project it made; empty when none (or not ended)
};

struct JournalRead {
    std::vector<JournalEntry> entries;  // in the order they started
    std::uint64_t lastSeq = 0;
    int damaged = 0;   // whole lines that could not be read (a cut-short last line is not counted)
    bool foreign = false;  // not a journal of this version
};

namespace run_journal {

inline constexpr const char* kName = "conversions.journal";
inline constexpr const char* kHeader = "vantrel-journal\t1\n";

JournalRead parse(const std::string& text);
std::string start_line(std::uint64_t seq, const JournalRow& row, const std::string& when,
                       const std::string& project, const std::vector<std::string>& taken);
std::string end_line(std::uint64_t seq, std::uint64_t started, const std::string& when, const std::string& written);

}  // namespace run_journal

// The journal's file and what of it is still needed. Thread-safe: the converters' thread
// appends, the window's thread and the data files' writer tell what has been saved.
class RunJournal {
public:
    enum class Saved { history, queue };

    explicit RunJournal(std::string path);

    const std::string& path() const { return path_; }

    // A converter is about to start: the line is written (not waited for: the end's line
    // flushes it with its own). Its sequence number; 0 when the line could not be written.
    std::uint64_t started(const JournalRow& row, const std::string& project, const std::vector<std::string>& taken);
    // The converter of `started` ended; `written` is the project it made, empty for none. With
    // `sync` the line is on the disk on return; without, it is written and flush() puts it
    // there (the next converter can start meanwhile). Its sequence number (0 when not
    // written, or for no start).
    std::uint64_t ended(std::uint64_t started, const std::string& written, bool sync = true);
    // Every line written so far is on the disk on return (nothing to do when the file went).
    // False when the system refused.
    bool flush();
    // A save of the history or of the queue that holds every ended conversion up to the line
    // `upTo` reached the disk.
    void saved(Saved what, std::uint64_t upTo);
    // The journal's lines up to `lastSeq` (read at start) are folded into the files in memory,
    // but not yet saved with them: they are kept until both files are.
    void resume(std::uint64_t lastSeq);
    // The file is gone or was set aside: nothing of it is waited for.
    void forget();
    // For tests: whether a journal file is known to be there.
    bool present() const;

private:
    void removeIfDone();  // the lock held

    mutable std::mutex m_;
    std::string path_;
    std::uint64_t lastSeq_ = 0;
    std::uint64_t lastMade_ = 0;  // the last end with a project, or the last line read at start
    std::uint64_t historySaved_ = 0;
    std::uint64_t queueSaved_ = 0;
    std::set<std::uint64_t> open_;  // starts not yet ended
    bool present_ = false;
};
