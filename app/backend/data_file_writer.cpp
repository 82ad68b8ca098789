/*
 * Callers leave work in a map keyed by path, and one thread takes it out, earliest due first, and
 * writes it with the lock released. wake_ tells that thread of new work, a flush or the end; idle_
 * tells a flush that the map is empty.
 */
#include "backend/data_file_writer.h"

#include "platform.h"

DataFileWriter::DataFileWriter(std::chrono::milliseconds spacing)
    : write_(vadodo::write_text_file_atomic), spacing_(spacing) {
    // Started in the body, once every member run() uses has been built.
    thread_ = std::thread([this] { run(); });
}

DataFileWriter::~DataFileWriter() {
    flush();
    {
        std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DataFileWriter::setWrite(Write write) {
    flush();
    std::lock_guard<std::mutex> hold(lock_);
    write_ = std::move(write);
}

void DataFileWriter::save(const std::string& path, Text text) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        const auto last = lastWrite_.find(path);
        // With a spacing of 250 ms, a path last written at 1000 and saved at 1100 is due at 1250;
        // a path never written is due at once.
        const auto soonest = last == lastWrite_.end() ? std::chrono::steady_clock::time_point{}
                                                      : last->second + spacing_;
        pending_[path] = Pending{std::move(text), soonest};
    }
    wake_.notify_all();
}

bool DataFileWriter::flush() {
    std::unique_lock<std::mutex> hold(lock_);
    flushing_ = true;
    wake_.notify_all();
    idle_.wait(hold, [this] { return pending_.empty() && !busy_; });
    flushing_ = false;
    const bool ok = !failed_;
    failed_ = false;
    return ok;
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
        auto next = pending_.begin();
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (it->second.notBefore < next->second.notBefore) next = it;
        const auto now = std::chrono::steady_clock::now();
        if (!flushing_ && !stop_ && next->second.notBefore > now) {
            wake_.wait_until(hold, next->second.notBefore);
            continue;
        }
        const std::string path = next->first;
        Text text = std::move(next->second.text);
        pending_.erase(next);
        // Path, text and writer are taken out under the lock, so a save during the write can queue
        // the same path again without touching this one.
        Write write = write_;
        busy_ = true;
        hold.unlock();
        // An empty Text function writes an empty file.
        const bool ok = write(path, text ? text() : std::string());
        hold.lock();
        busy_ = false;
        if (!ok) failed_ = true;
        ++writes_;
        lastWrite_[path] = std::chrono::steady_clock::now();
    }
}
