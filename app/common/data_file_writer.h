// Writes data files on a thread of its own, each through a temporary file and a rename. The
// newest text asked for a path replaces one still waiting, and a path is written again at the
// soonest `spacing` after its last write, so a burst of saves costs one or two writes and the
// file is never more than the spacing plus one write behind. flush() waits until everything
// asked so far is on disk, flush(path) until that path's newest text is; the end flushes too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class DataFileWriter {
public:
    // Writes the text to the path; answers the system's reason for a failure, "" when it was
    // written. Runs on the writer's thread.
    using Write = std::function<std::string(const std::string& path, const std::string& text)>;
    // Makes the text; runs on the writer's thread, so it may hold only copies of values.
    using Text = std::function<std::string()>;
    // Told the outcome of one save (the reason, "" when written); runs on the writer's thread.
    using Done = std::function<void(const std::string& reason)>;

    explicit DataFileWriter(std::chrono::milliseconds spacing = std::chrono::milliseconds(250));
    ~DataFileWriter();
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;

    void setWrite(Write write);
    // A save replaced by a newer one before it was written is never told.
    void save(const std::string& path, Text text, Done done = {});
    // Every save asked before is written; false when one of them failed since the last flush.
    bool flush();
    // The newest save asked for `path` is written (at once, not waiting for the spacing).
    void flush(const std::string& path);
    // Saves written so far, for tests.
    int writes() const;

private:
    void run();

    struct Pending {
        Text text;
        Done done;
    };
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::string, Pending> pending_;
    std::map<std::string, std::chrono::steady_clock::time_point> lastWrite_;
    std::set<std::string> urgent_;  // paths a flush(path) waits for
    std::string writing_;           // the path being written, "" between writes
    Write write_;
    std::chrono::milliseconds spacing_;
    bool busy_ = false;
    bool flushing_ = false;
    bool stop_ = false;
    bool failed_ = false;
    int writes_ = 0;
    std::thread thread_;
};
