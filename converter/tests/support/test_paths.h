// Where the tests find the converter program and the sample sessions.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// Folder of the shared sample material (holds corpus/); SESQUIN_SHARED overrides the build's value.
std::string shared_dir();
// Folder of the real Pro Tools sessions.
std::string corpus_dir();
// Full path of one corpus file.
std::string corpus_file(const std::string& name);
// The sesquin program built beside the tests.
std::string sesquin_exe();

// The whole file as text (bytes unchanged); empty when it cannot be read.
std::string read_text(const std::string& path);
// Everything written to the open file `f` (e.g. a std::tmpfile the writer wrote into): flushes,
// rewinds and reads it, then closes it.
std::string file_text(std::FILE* f);

// A fresh, empty temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
private:
    std::string path_;
};

// Result of running a program as a child process.
struct RunResult {
    int exit_code = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs `exe` with `args` (no shell), capturing both streams. `cwd` empty keeps ours.
RunResult run_program(const std::string& exe, const std::vector<std::string>& args,
                      const std::string& cwd = {});

}  // namespace testsupport
