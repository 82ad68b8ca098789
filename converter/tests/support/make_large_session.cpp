// Writes the large timing session ("Large.ptx", 200 tracks x 300 clips, with its silent WAV
// files) into a folder, for timing the converter from the command line.
//
//   make_large_session <folder>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/large_session.h"

namespace {

const char kUsage[] =
    "usage: make_large_session <folder>\n"
    "Writes a large Pro Tools session for timing the converter: <folder>/Large.ptx with 200\n"
    "tracks of 300 clips each and its silent WAV files. The folder is made when it does not\n"
    "exist.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A folder name that starts with "-" is taken for an option nobody knows.
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/Large.ptx";
    size_t plain_size = 0;
    if (!testsupport::write_large_session(path, testsupport::LargeSessionShape{}, &plain_size)) {
        std::fprintf(stderr, "Could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("Wrote: %s (%zu bytes decrypted)\n", path.c_str(), plain_size);
    return 0;
}
