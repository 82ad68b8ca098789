// The project's folder below the folder --within names is opened by handle and held while the
// run writes: a level planted as a link or as another user's folder is never entered, and a
// level swapped for a link after the hold (at each moment of the write, through the progress
// receiver) never has anything written through it: the run is refused, the other folder keeps
// what it held, and the folder held keeps nothing of the run's.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/convert_session.h"
#include "model/api_result.h"
#include "model/options.h"
#include "platform/output_folder.h"
#include "support/console_capture.h"
#include "support/session_builder.h"
#include "support/test_paths.h"
#include "util/progress.h"

namespace {

namespace fs = std::filesystem;
using testsupport::read_text;
using testsupport::TempDir;

// Every entry below `dir`, with each file's bytes and each link's target.
std::vector<std::string> tree_of(const std::string& dir) {
    std::vector<std::string> out;
    if (!fs::exists(fs::symlink_status(dir))) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string line = e.path().string().substr(dir.size());
        if (e.is_symlink())
            line += " -> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            line += " = " + read_text(e.path().string());
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Calls `act` once, at the first progress step whose label begins with `label`.
class StepHook final : public vadodo::Progress {
public:
    StepHook(std::string label, std::function<void()> act) : label_(std::move(label)), act_(std::move(act)) {}
    int step(int, int, const char* label) override {
        if (!done_ && std::string(label).rfind(label_, 0) == 0) {
            done_ = true;
            act_();
        }
        return 0;
    }
    bool done() const { return done_; }

private:
    std::string label_;
    std::function<void()> act_;
    bool done_ = false;
};

struct Outcome {
    int rc = -1;
    std::string console;
};

Outcome convert(const std::string& project, const std::string& within, vadodo::Progress* progress) {
    ConvertOptions o;
    o.session_path = testsupport::corpus_file("RegionTest.ptx");
    o.output_path = project;
    o.within_folder = within;
    o.write_report = true;
    testsupport::ConsoleCapture quiet;
    ApiResult result;
    Outcome out;
    out.rc = convert_session(o, &result, progress, nullptr);
    out.console = result.console_text;
    return out;
}

struct UserSeam {
    explicit UserSeam(unsigned id) { set_output_folder_user_for_test(id); }
    ~UserSeam() { set_output_folder_user_for_test(0); }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// What is found at a level below the chosen folder before the run decides whether it is entered;
// a plain folder gives the very bytes a run without --within gives.
TEST(HeldFolder, APlantedLevelIsNeverEnteredAndAPlainOneWritesAsEver) {
    struct Case {
        const char* what;
        const char* planted;  // "link", "foreign", "file" or "" for a plain folder
        int rc;
        const char* says;
        const char* within_end = "";  // written after the chosen folder's name
    };
    const Case cases[] = {
        {"a plain folder", "", 0, "Wrote: "},
        {"a plain folder, the chosen one named with a separator at its end", "", 0, "Wrote: ", "/"},
        {"a link to another folder", "link", 1, "is a symbolic link. Nothing is written through a link."},
        {"another user's folder in a folder others can write", "foreign", 1,
         "belongs to another user, in a folder others can write. Nothing is written in it."},
        {"a file under the folder's name", "file", 1, "/Song\" is not a folder; nothing was written)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string shared = dir.file("shared");
        const std::string level = shared + "/Song";
        const std::string other = dir.file("private");
        fs::create_directories(other);
        ASSERT_TRUE(testsupport::write_file(other + "/keep.txt", {'k', '\n'}));
        fs::create_directories(shared);
        const std::string planted = c.planted;
        std::unique_ptr<UserSeam> seam;
        if (planted.empty()) fs::create_directories(level);
        if (planted == "link") fs::create_directory_symlink(other, level);
        if (planted == "file") ASSERT_TRUE(testsupport::write_file(level, {'f'}));
        if (planted == "foreign") {
            fs::create_directories(level);
            ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
            seam = std::make_unique<UserSeam>(unsigned(::geteuid()) + 4242u);
        }
        const std::vector<std::string> other_before = tree_of(other);

        const Outcome run = convert(level + "/Song.rpp", shared + c.within_end, nullptr);
        seam.reset();
        EXPECT_EQ(run.rc, c.rc) << run.console;
        EXPECT_TRUE(contains(run.console, c.says)) << run.console;
        EXPECT_EQ(tree_of(other), other_before);
        if (planted == "foreign") EXPECT_TRUE(tree_of(level).empty());
        if (planted.empty()) {
            const std::string plain = dir.file("plain");
            fs::create_directories(plain);
            ASSERT_EQ(convert(plain + "/Song.rpp", "", nullptr).rc, 0);
            EXPECT_EQ(read_text(level + "/Song.rpp"), read_text(plain + "/Song.rpp"));
            EXPECT_FALSE(read_text(level + "/Song-vantrel-report.txt").empty());
        }
    }
}

// The level is swapped for a link to another folder after the run opened it: before the project
// is opened, while its tracks are written, after it took its name and before the report (and
// once for another user's folder). The run is refused every time; nothing reaches the other
// folder, and the folder held (now under another name) keeps nothing of the run's: no project,
// report, reservation or temporary.
TEST(HeldFolder, ALevelSwappedAfterTheHoldIsNeverWrittenThrough) {
    struct Case {
        const char* what;
        const char* step;     // the progress step at which the level is swapped
        bool foreign = false;  // for another user's folder in a folder others can write, not a link
    };
    const Case cases[] = {
        {"before the project is opened", "writing"},
        {"while the tracks are written", "writing 0/"},
        {"after the project took its name", "media"},
        {"before the report is written", "report"},
        {"for another user's folder, after the project took its name", "media", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string shared = dir.file("shared");
        const std::string level = shared + "/Song";
        const std::string aside = shared + "/Song.aside";
        const std::string other = dir.file("private");
        fs::create_directories(level);
        fs::create_directories(other);
        ASSERT_TRUE(testsupport::write_file(other + "/keep.txt", {'k', '\n'}));
        const std::vector<std::string> other_before = tree_of(other);

        std::unique_ptr<UserSeam> seam;
        StepHook swap(c.step, [&] {
            fs::rename(level, aside);
            if (!c.foreign) {
                fs::create_directory_symlink(other, level);
                return;
            }
            // Another user's folder: made here, and this user taken to be someone else from now
            // on; the folder holding it is one that others can write.
            fs::create_directories(level);
            ::chmod(shared.c_str(), 0777);
            seam = std::make_unique<UserSeam>(unsigned(::geteuid()) + 4242u);
        });
        const Outcome run = convert(level + "/Song.rpp", shared, &swap);
        seam.reset();
        ASSERT_TRUE(swap.done()) << "no step " << c.step;
        EXPECT_EQ(run.rc, 1) << run.console;
        const std::string says = c.foreign ? "\" belongs to another user, in a folder others can write."
                                           : "\" is a symbolic link.";
        EXPECT_TRUE(contains(run.console, "Refused: the folder \"" + level + says)) << run.console;
        EXPECT_EQ(tree_of(other), other_before);
        EXPECT_EQ(tree_of(aside), std::vector<std::string>{}) << run.console;
        if (c.foreign)
            EXPECT_EQ(tree_of(level), std::vector<std::string>{});
        else
            EXPECT_TRUE(fs::is_symlink(level));
    }
}
