/*
 * Saves wait in a map keyed by path until one background thread takes them, soonest due first, so
 * asking for a save does not wait for the disk. run() holds lock_ except while it makes a text,
 * writes it and tells the outcome. wake_ brings the thread new work, a flush or the stop; idle_
 * tells waiting flushes that a write has ended or nothing is pending.
 */
#include "common/data_file_writer.h"

#include "platform.h"

namespace {

// A data file is private to the user when it is first made; a link or anything else that is
// not a plain file at its name is refused, never written through.
std::string write_atomic(const std::string& path, const std::string& text) {
    vadodo::WriteOptions options;
    options.private_file = true;
    const vadodo::WriteResult r = vadodo::write_file_safely(path, text, options);
    if (r.ok()) return std::string();
    return r.reason.empty() ? std::string("write failed") : r.reason;
}

}  // namespace

DataFileWriter::DataFileWriter(std::chrono::milliseconds spacing) : write_(write_atomic), spacing_(spacing) {
    thread_ = std::thread([this] { run(); });
}

DataFileWriter::~DataFileWriter() {
    flush();
    {
        std::lock_guard<std::mutex> hold(lock_);
        // run() returns only once nothing is pending, so a save that slips in after the flush is
        // still written before the join.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DataFileWriter::setWrite(Write write) {
    // Saves already asked go out through the old writer.
    flush();
    std::lock_guard<std::mutex> hold(lock_);
    write_ = write ? std::move(write) : Write(write_atomic);
}

void DataFileWriter::save(const std::string& path, Text text, Done done) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        pending_[path] = Pending{std::move(text), std::move(done)};
    }
    wake_.notify_all();
}

bool DataFileWriter::flush() {
    std::unique_lock<std::mutex> hold(lock_);
    flushing_ = true;
    wake_.notify_all();
    // An entry leaves pending_ before its write starts, so busy_ covers the write itself. Called
    // from a Text or Done this would wait forever, since busy_ is set while they run.
    idle_.wait(hold, [this] { return pending_.empty() && !busy_; });
    flushing_ = false;
    const bool ok = !failed_;
    failed_ = false;
    return ok;
}

void DataFileWriter::flush(const std::string& path) {
    std::unique_lock<std::mutex> hold(lock_);
    urgent_.insert(path);
    wake_.notify_all();
    idle_.wait(hold, [&] { return pending_.count(path) == 0 && writing_ != path; });
    urgent_.erase(path);
}

int DataFileWriter::writes() const {
    std::lock_guard<std::mutex> hold(lock_);
    return writes_;
}

void DataFileWriter::run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        if (pending_.empty()) {
            idle_.notify_all();
            if (stop_) return;
            wake_.wait(hold);
            continue;
        }
        // The path due first; a flush writes at once.
        const auto now = std::chrono::steady_clock::now();
        const auto due = [&](const auto& it) {
            if (flushing_ || stop_ || urgent_.count(it->first)) return now;
            // Spaced from the path's last write, read when it is picked: a save asked while the
            // path was being written waits too.
            const auto last = lastWrite_.find(it->first);
            // With 250 ms spacing, a write that ended at 1000 ms makes the next due at 1250; a
            // path not written yet is due at once.
            return last == lastWrite_.end() ? std::chrono::steady_clock::time_point{} : last->second + spacing_;
        };
        auto next = pending_.begin();
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (due(it) < due(next)) next = it;
        if (due(next) > now) {
            wake_.wait_until(hold, due(next));
            continue;
        }
        const std::string path = next->first;
        Text text = std::move(next->second.text);
        Done done = std::move(next->second.done);
        // Erased before unlocking, so a save asked during the write becomes a new entry.
        pending_.erase(next);
        Write write = write_;
        busy_ = true;
        writing_ = path;
        hold.unlock();
        const std::string reason = write(path, text ? text() : std::string());
        // Told before busy_ clears, so a flush returns after the outcome was handed on.
        if (done) done(reason);
        hold.lock();
        busy_ = false;
        writing_.clear();
        if (!reason.empty()) failed_ = true;
        ++writes_;
        lastWrite_[path] = std::chrono::steady_clock::now();
        idle_.notify_all();
    }
}
