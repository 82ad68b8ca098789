/*
 * Moves the process into a temporary folder through a GoogleTest global environment. Set-up saves
 * the old values of what it changes, and tear-down puts them back before the folder object is
 * destroyed. The folder's path is shared through home_path(), which tear-down empties again.
 */
#include "support/private_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "support/test_paths.h"

namespace testsupport {
namespace {

// A function-local static is built at its first use, so the path can be read whatever order the
// static initializers run in.
std::string& home_path() {
    static std::string path;
    return path;
}

class PrivateHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<TempDir>();
        ASSERT_FALSE(dir_->path().empty()) << "no temporary folder for the private home";
        std::error_code ec;
        std::filesystem::create_directories(dir_->file("program"), ec);
        for (const char* name : {"HOME", "APPDATA"}) {
            const char* v = std::getenv(name);
            // An unset variable is kept apart from an empty one, so that tear-down removes it
            // instead of leaving it set to "".
            saved_.push_back({name, v ? v : "", v != nullptr});
            setenv(name, dir_->path().c_str(), 1);
        }
        char here[4096];
        if (getcwd(here, sizeof here)) cwd_ = here;
        ASSERT_EQ(chdir(dir_->path().c_str()), 0);
        home_path() = dir_->path();
    }
    void TearDown() override {
        // Leave the folder first, so that it is not the current one when dir_ goes.
        if (!cwd_.empty() && chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << cwd_;
        for (const Saved& s : saved_) {
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
        home_path().clear();
        dir_.reset();
    }

private:
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::unique_ptr<TempDir> dir_;
    std::vector<Saved> saved_;
    std::string cwd_;
};

// Registered when the support library is loaded, so every test program gets it.
[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new PrivateHomeEnvironment);

}  // namespace

const std::string& private_home() { return home_path(); }

std::string private_program_path() { return home_path() + "/program/sesquin"; }

}  // namespace testsupport
