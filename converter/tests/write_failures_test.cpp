// A drive that fills up while the project or a text file is written: the earlier file of the
// name keeps every byte, nothing partial is left beside it, and the line says why. The drive
// is a small tmpfs mounted for the test (skipped for a user who may not mount; CI runs as the
// super-user, for whom a failed mount fails the test).
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/convert_session.h"
#include "phases/text_file_output.h"
#include "support/console_capture.h"
#include "support/large_session.h"
#include "support/test_paths.h"

namespace {

using testsupport::read_text;
using testsupport::TempDir;

// A tmpfs of `kilobytes` at a fresh folder, unmounted again at the end.
class SmallDrive {
public:
    explicit SmallDrive(int kilobytes) {
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        mounted_ = mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDrive() {
        if (mounted_) umount(dir_.path().c_str());
    }
    bool mounted() const { return mounted_; }
    std::string file(const std::string& name) const { return dir_.file(name); }
    // Takes `bytes` of the drive.
    void fill(size_t bytes) { std::ofstream(file("filler"), std::ios::binary) << std::string(bytes, 'f'); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    TempDir dir_;
    bool mounted_ = false;
};

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// A sample session's small project, and a built session's project of several megabytes whose
// writing goes on in the background while the drive runs out under it.
TEST(WriteFailures, AFullDriveKeepsTheEarlierProject) {
    testsupport::TempDir built;
    testsupport::LargeSessionShape shape;
    shape.tracks = 20;
    shape.clips_per_track = 300;  // a project of some 2.7 MB
    ASSERT_TRUE(testsupport::write_large_session(built.file("Built.ptx"), shape));
    const std::string sessions[] = {testsupport::corpus_file("TempoTimeKeySig.ptx"),
                                    built.file("Built.ptx")};
    for (const std::string& session : sessions) {
        SCOPED_TRACE(session);
        SmallDrive drive(64);
        if (!drive.mounted() && ::geteuid() != 0) GTEST_SKIP() << "only the super-user mounts the drive";
        ASSERT_TRUE(drive.mounted()) << "the super-user could not mount the drive";
        const std::string out = drive.file("T.rpp");
        const std::string earlier = "<REAPER_PROJECT 0.1 \"7.0\" 0\n>\n";
        std::ofstream(out, std::ios::binary) << earlier;
        drive.fill(60 * 1024);

        testsupport::ConsoleCapture quiet;
        ConvertOptions options;
        options.session_path = session;
        options.output_path = out;
        options.overwrite = true;
        ApiResult result;
        EXPECT_EQ(convert_session(options, &result, nullptr), 1);
        EXPECT_TRUE(ends_with(result.console_text,
                              "\nCould not write " + out +
                                  " (no space left on the drive; the earlier file is kept unchanged)\n"))
            << result.console_text;
        EXPECT_EQ(result.console_text.find("Wrote:"), std::string::npos);
        EXPECT_EQ(read_text(out), earlier);
        EXPECT_EQ(drive.names(), (std::vector<std::string>{"T.rpp", "filler"}));
    }
}

TEST(WriteFailures, AFullDriveKeepsTheEarlierTextFile) {
    SmallDrive drive(16);
    if (!drive.mounted() && ::geteuid() != 0) GTEST_SKIP() << "only the super-user mounts the drive";
    ASSERT_TRUE(drive.mounted()) << "the super-user could not mount the drive";
    const std::string path = drive.file("report.txt");
    std::ofstream(path, std::ios::binary) << "earlier\n";
    drive.fill(12 * 1024);

    int error = 0;
    EXPECT_EQ(write_text_file(path, std::string(64 * 1024, 'x'), &error), TextFileWrite::failed);
    EXPECT_EQ(read_text(path), "earlier\n");
    EXPECT_EQ(drive.names(), (std::vector<std::string>{"filler", "report.txt"}));
    EXPECT_EQ(text_file_failure(path, error),
              "no space left on the drive; the earlier file is kept unchanged");

    // With room again, the new text replaces the earlier one whole.
    std::filesystem::remove(drive.file("filler"));
    EXPECT_EQ(write_text_file(path, "new\n", &error), TextFileWrite::written);
    EXPECT_EQ(read_text(path), "new\n");
    EXPECT_EQ(drive.names(), (std::vector<std::string>{"report.txt"}));
}
