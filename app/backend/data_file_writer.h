// Writes data files on a thread of its own, each through a temporary file and a rename. The
// newest text asked for a path replaces one still waiting, and a path is written again at the
// soonest `spacing` after its last write, so a burst of saves costs one or two writes and the
// file is never more than the spacing plus one write behind. flush() waits until everything
// asked so far is on disk; the end flushes too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class DataFileWriter {
public:
    // Writes the text to the path; true when it was written. Runs on the writer's thread.
    using Write = std::function<bool(const std::string& path, const std::string& text)>;
    // Makes the text; runs on the writer's thread, so it may hold only copies of values.
    using Text = std::function<std::string()>;

    explicit DataFileWriter(std::chrono::milliseconds spacing = std::chrono::milliseconds(250));
    ~DataFileWriter();
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;

    void setWrite(Write write);
    void save(const std::string& path, Text text);
    // Every save asked before is written; false when one of them failed since the last flush.
    bool flush();
    // Saves written so far, for tests.
    int writes() const;

private:
    void run();

    struct Pending {
        Text text;
        std::chrono::steady_clock::time_point notBefore;
    };
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::string, Pending> pending_;
    std::map<std::string, std::chrono::steady_clock::time_point> lastWrite_;
    Write write_;
    std::chrono::milliseconds spacing_;
    bool busy_ = false;
    bool flushing_ = false;
    bool stop_ = false;
    bool failed_ = false;
    int writes_ = 0;
    std::thread thread_;
};
