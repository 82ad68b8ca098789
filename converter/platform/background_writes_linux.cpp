// Writing a large file on a thread of its own (Linux): the stream's bytes go over in blocks, and
// a writer thread puts them into the file while the next ones are filled.
#ifndef _WIN32
#include "platform/platform.h"

#if defined(__GLIBC__)
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// The stream's own bytes go to the writer in blocks of this size.
constexpr size_t kBlockBytes = size_t{256} << 10;
// The writer wakes once this much waits for it (or at the end), and writes it all.
constexpr size_t kWakeBytes = size_t{512} << 10;
// Bytes written or waiting to be, at most: the converting thread waits while the writer lags
// this far behind. The file takes a megabyte in a fraction of the time the items take to make
// it, so twice the wake size keeps the converting thread from waiting; each further megabyte
// is held at the run's peak, while every clip and the session's bytes are alive.
constexpr size_t kMostQueued = size_t{1} << 20;
// Written blocks kept for their room, at most; the others are freed.
constexpr size_t kKeptBlocks = 16;
// Handed-over texts shorter than this are copied into the stream's block: a track's items (a
// few hundred bytes to a few hundred kilobytes) then come back with their own room and no
// block is queued, handed back or freed for each track. Queued as blocks of their own, texts
// from 4 KiB up cost 1,000 tracks of 10 clips 13 % of the wall, 2,000 tracks of 30 clips 10 %.
constexpr size_t kGatherBelow = kBlockBytes;
// Blocks given to one write, at most (as many as Linux takes): a batch of the wake size holds
// a few blocks (texts of a block or more, and the blocks gathered between them), and goes into
// the file in one write.
constexpr int kPartsPerWrite = 1024;

class BackgroundWrites {
public:
    BackgroundWrites(std::FILE* file, int fd) : file_(file), fd_(fd) { written_.reserve(kKeptBlocks); }
    BackgroundWrites(const BackgroundWrites&) = delete;
    BackgroundWrites& operator=(const BackgroundWrites&) = delete;

    // However it goes away (memory running out on the way included), the writer is ended and
    // waited for: a thread left running would end the whole program.
    ~BackgroundWrites() {
        if (writer_.joinable()) stop_unused();
    }

    // A writer that runs out of memory hands that over as the write's error, and the blocks
    // given to it after are dropped: the file is then removed as after any failed write.
    void start() {
        writer_ = std::thread([this] {
            try {
                write_blocks();
            } catch (const std::bad_alloc&) {
                {
                    std::lock_guard<std::mutex> held(lock_);
                    if (error_ == 0) error_ = ENOMEM;
                    writer_gone_ = true;
                    queued_.clear();
                    queued_bytes_ = 0;
                    writing_bytes_ = 0;
                }
                changed_.notify_all();
            }
        });
    }

    // Stops a writer that was given nothing, when the stream could not be made.
    void stop_unused() {
        {
            std::lock_guard<std::mutex> held(lock_);
            ending_ = true;
        }
        changed_.notify_all();
        writer_.join();
    }

    // The stream's bytes, gathered into a block of their own. Returns the writer's error, 0
    // while there is none.
    // Memory running out here is the write's error: it must not leave through the C library's
    // stream code, which calls this.
    int take_bytes(const char* bytes, size_t size) {
        if (const int error = current_error()) return error;
        try {
            return gather(bytes, size);
        } catch (const std::bad_alloc&) {
            return ENOMEM;
        }
    }

    // A whole text, after what the stream gathered so far, and an empty string with room given
    // back. A text of a block or more is queued as it is, without a copy; a shorter one costs
    // less to copy than to queue, and is gathered with the stream's bytes and comes back
    // itself, emptied.
    std::string take_text(std::string text) {
        if (text.size() < kGatherBelow) {
            gather(text.data(), text.size());
            text.clear();
            return text;
        }
        std::string next;
        if (!filling_.empty()) queue(std::move(filling_), filling_, Room::least);
        queue(std::move(text), next, Room::most);
        return next;
    }

    // Writes what is left, ends the writer and closes the file: the first error of any of it.
    int finish() {
        int short_of_memory = 0;
        try {
            if (!filling_.empty()) queue(std::move(filling_), filling_);
        } catch (const std::bad_alloc&) {
            short_of_memory = ENOMEM;  // the last bytes are lost: the write failed
        }
        {
            std::unique_lock<std::mutex> held(lock_);
            ending_ = true;
        }
        changed_.notify_all();
        writer_.join();
        int failure = error_ ? error_ : short_of_memory;
        errno = 0;
        if (std::fclose(file_) != 0 && failure == 0) failure = errno ? errno : EIO;
        return failure;
    }

private:
    // Copies the bytes into the block being filled, handing each full block to the writer.
    // Returns the writer's error.
    int gather(const char* bytes, size_t size) {
        while (size > 0) {
            const size_t room = kBlockBytes - std::min(kBlockBytes, filling_.size());
            const size_t take = std::min(size, room);
            filling_.append(bytes, take);
            bytes += take;
            size -= take;
            if (filling_.size() >= kBlockBytes) {
                if (const int error = queue(std::move(filling_), filling_)) return error;
            }
        }
        return 0;
    }

    int current_error() {
        std::lock_guard<std::mutex> held(lock_);
        return error_;
    }

    // Which written block to hand back: the stream's own bytes take the one with the least
    // room, a whole text the one with the most, and never less than it had. Texts are gathered
    // to a block's size before they are handed over; one given back a small block would copy
    // itself into new pages at every step of its growth.
    enum class Room { least, most };

    // Hands `block` to the writer once less than kMostQueued waits, and puts a written one
    // (emptied, its room kept) or a new one into `next`. Returns the writer's error.
    int queue(std::string&& block, std::string& next, Room pick = Room::least) {
        const size_t room = block.capacity();
        std::unique_lock<std::mutex> held(lock_);
        changed_.wait(held, [&] { return writer_gone_ || queued_bytes_ + writing_bytes_ < kMostQueued; });
        if (writer_gone_) {
            block.clear();
            next = std::move(block);
            return error_;
        }
        queued_bytes_ += block.size();
        queued_.push_back(std::move(block));
        if (queued_bytes_ >= kWakeBytes) changed_.notify_all();
        if (!written_.empty()) {
            auto chosen = written_.begin();
            for (auto it = written_.begin(); it != written_.end(); ++it)
                if (pick == Room::most ? it->capacity() > chosen->capacity()
                                       : it->capacity() < chosen->capacity())
                    chosen = it;
            next = std::move(*chosen);
            written_.erase(chosen);
            if (pick == Room::most && next.capacity() < room) next.reserve(room);
        } else {
            // As much room as the block had, so that filling it copies nothing as it grows.
            next = std::string();
            next.reserve(room);
        }
        return error_;
    }

    // Every byte of the blocks, in order, in as few writes as the system takes them; errno set
    // when the file takes no more.
    bool write_whole(std::deque<std::string>& blocks) {
        iovec parts[kPartsPerWrite];
        size_t next = 0;   // the first block not yet given to a write
        size_t done = 0;   // of the first part given, the bytes the last write took
        while (next < blocks.size()) {
            int count = 0;
            for (size_t b = next; b < blocks.size() && count < kPartsPerWrite; ++b) {
                const size_t skip = b == next ? done : 0;
                if (blocks[b].size() == skip) continue;
                parts[count].iov_base = blocks[b].data() + skip;
                parts[count].iov_len = blocks[b].size() - skip;
                ++count;
            }
            if (count == 0) return true;
            ssize_t put = ::writev(fd_, parts, count);
            if (put < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (put == 0) {
                errno = EIO;
                return false;
            }
            // Steps past what the write took: whole blocks, then part of the next.
            size_t taken = static_cast<size_t>(put);
            while (taken > 0) {
                const size_t left = blocks[next].size() - done;
                if (taken < left) {
                    done += taken;
                    break;
                }
                taken -= left;
                done = 0;
                ++next;
            }
            while (next < blocks.size() && blocks[next].size() == done) {
                done = 0;
                ++next;
            }
        }
        return true;
    }

    // Asks the system to start putting what is written on the drive, a few megabytes at a time,
    // without waiting for it: the file system then lays out the file's blocks here, beside the
    // converting thread, and not all at once when the finished file takes its name.
    void start_writeback() {
        constexpr uint64_t kWritebackStep = uint64_t{4} << 20;
        if (written_bytes_ - started_bytes_ < kWritebackStep) return;
        sync_file_range(fd_, static_cast<off64_t>(started_bytes_),
                        static_cast<off64_t>(written_bytes_ - started_bytes_), SYNC_FILE_RANGE_WRITE);
        started_bytes_ = written_bytes_;
    }

    void write_blocks() {
        std::deque<std::string> batch;
        std::unique_lock<std::mutex> held(lock_);
        for (;;) {
            changed_.wait(held, [&] { return queued_bytes_ >= kWakeBytes || ending_; });
            if (queued_.empty()) return;
            batch.swap(queued_);
            writing_bytes_ = queued_bytes_;
            queued_bytes_ = 0;
            const bool failed_before = error_ != 0;
            held.unlock();
            int failure = 0;
            if (!failed_before && !write_whole(batch)) failure = errno ? errno : EIO;
            for (std::string& block : batch) {
                written_bytes_ += block.size();
                block.clear();
            }
            start_writeback();
            held.lock();
            writing_bytes_ = 0;
            if (failure && error_ == 0) error_ = failure;  // later blocks are dropped
            for (std::string& block : batch)
                if (written_.size() < kKeptBlocks) written_.push_back(std::move(block));
            batch.clear();
            changed_.notify_all();
        }
    }

    std::FILE* const file_;  // owned: closed once every block is written
    const int fd_;
    uint64_t written_bytes_ = 0;  // the writer's own
    uint64_t started_bytes_ = 0;  // of those, put on their way to the drive
    std::string filling_;    // the stream's bytes not yet queued (the converting thread's)

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::string> queued_;  // in file order
    size_t queued_bytes_ = 0;
    size_t writing_bytes_ = 0;        // of the batch the writer writes now
    bool writer_gone_ = false;        // the writer ran out of memory and ended
    std::vector<std::string> written_;
    bool ending_ = false;
    int error_ = 0;  // the first write error
    std::thread writer_;
};

// The background streams open now, to find a stream's writes by its FILE.
std::mutex open_lock;
std::vector<std::pair<std::FILE*, BackgroundWrites*>> open_streams;

BackgroundWrites* writes_of(std::FILE* stream) {
    std::lock_guard<std::mutex> held(open_lock);
    for (const auto& [f, w] : open_streams)
        if (f == stream) return w;
    return nullptr;
}

ssize_t write_to_blocks(void* cookie, const char* bytes, size_t size) {
    if (const int error = static_cast<BackgroundWrites*>(cookie)->take_bytes(bytes, size)) {
        errno = error;
        return 0;  // a cookie stream's write reports an error as 0 bytes taken
    }
    return static_cast<ssize_t>(size);
}

int close_blocks(void* cookie) {
    std::unique_ptr<BackgroundWrites> writes(static_cast<BackgroundWrites*>(cookie));
    {
        std::lock_guard<std::mutex> held(open_lock);
        open_streams.erase(std::remove_if(open_streams.begin(), open_streams.end(),
                                          [&](const auto& e) { return e.second == writes.get(); }),
                           open_streams.end());
    }
    const int failure = writes->finish();
    if (failure == 0) return 0;
    errno = failure;
    return EOF;
}

}  // namespace

std::FILE* write_in_background(std::FILE* file) {
    if (!file) return file;
    // What the stream holds so far goes first, straight into the file.
    if (std::fflush(file) != 0 || std::ferror(file)) return file;
    const int fd = fileno(file);
    if (fd < 0) return file;
    auto writes = std::make_unique<BackgroundWrites>(file, fd);
    try {
        writes->start();
    } catch (const std::system_error&) {
        return file;  // no thread to be had: the file is written as it is
    } catch (const std::bad_alloc&) {
        return file;
    }
    // The stream's entry is made first (with no stream yet), so that nothing can fail once the
    // stream is open.
    try {
        std::lock_guard<std::mutex> held(open_lock);
        open_streams.emplace_back(nullptr, writes.get());
    } catch (const std::bad_alloc&) {
        writes->stop_unused();
        return file;
    }
    const cookie_io_functions_t functions{nullptr, write_to_blocks, nullptr, close_blocks};
    std::FILE* stream = fopencookie(writes.get(), "wb", functions);
    {
        std::lock_guard<std::mutex> held(open_lock);
        for (auto it = open_streams.begin(); it != open_streams.end(); ++it)
            if (it->second == writes.get()) {
                if (stream)
                    it->first = stream;
                else
                    open_streams.erase(it);
                break;
            }
    }
    if (!stream) {
        writes->stop_unused();
        return file;
    }
    writes.release();  // the stream's close ends it
    return stream;
}

std::string write_handing_over(std::FILE* out, std::string text) {
    BackgroundWrites* writes = writes_of(out);
    if (!writes || std::fflush(out) != 0) {
        if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
        text.clear();
        return text;
    }
    return writes->take_text(std::move(text));
}

#else

std::FILE* write_in_background(std::FILE* file) { return file; }

std::string write_handing_over(std::FILE* out, std::string text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
    text.clear();
    return text;
}

#endif
#endif
