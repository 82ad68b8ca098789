// The data file writer: a burst of saves of one file costs at most two writes, the newest text
// is what lands, a flush (of all or of one path) waits for it, a failure is told with its
// reason, and the end of the writer writes what still waits.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "common/data_file_writer.h"

namespace {

struct Disk {
    std::mutex lock;
    std::map<std::string, std::string> files;
    int writes = 0;
    DataFileWriter::Write writer() {
        return [this](const std::string& path, const std::string& text) {
            std::lock_guard<std::mutex> hold(lock);
            files[path] = text;
            ++writes;
            return path == "/fails" ? std::string("No space left on device") : std::string();
        };
    }
};

TEST(DataFileWriter, ABurstOfSavesEndsInTheNewestText) {
    Disk disk;
    {
        DataFileWriter writer(std::chrono::milliseconds(200));
        writer.setWrite(disk.writer());
        for (int i = 0; i < 100; ++i) writer.save("/q", [i] { return std::to_string(i); });
        EXPECT_TRUE(writer.flush());
        EXPECT_EQ(disk.files["/q"], "99");
        EXPECT_LE(disk.writes, 2) << "waiting texts are replaced, not queued";

        // Saves of another file do not wait for this one's spacing.
        writer.save("/q", [] { return std::string("later"); });
        writer.save("/h", [] { return std::string("history"); });
        EXPECT_TRUE(writer.flush());
        EXPECT_EQ(disk.files["/h"], "history");
        EXPECT_EQ(disk.files["/q"], "later");

        std::string told = "not told";
        writer.save("/fails", [] { return std::string(); }, [&told](const std::string& why) { told = why; });
        EXPECT_FALSE(writer.flush()) << "a failed write is told once";
        EXPECT_EQ(told, "No space left on device") << "the save hears the system's reason";
        EXPECT_TRUE(writer.flush());

        // One path's flush writes it at once, inside its spacing, and leaves the others waiting.
        writer.save("/h", [] { return std::string("waits"); });
        writer.save("/q", [] { return std::string("now"); });
        writer.flush("/q");
        {
            std::lock_guard<std::mutex> hold(disk.lock);
            EXPECT_EQ(disk.files["/q"], "now");
        }

        writer.save("/q", [] { return std::string("at the end"); });
    }
    EXPECT_EQ(disk.files["/q"], "at the end") << "the end writes what still waits";
}

}  // namespace
