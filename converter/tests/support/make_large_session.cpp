// Writes the large timing session ("Large.ptx", 200 tracks x 300 clips, with its silent WAV
// files) into a folder, for timing the converter from the command line. Words after the folder
// change the shape, for comparing builds over sessions of other sizes.
//
//   make_large_session [--tracks N] [--clips M] <folder> [tracks=N] [clips=N] [files=N]
//                      [fade-every=N] [length=N] [spacing=N] [rate=N] [auxes=N]
//                      [masters=N] [automation=N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/large_session.h"

namespace {

const char kUsage[] =
    "usage: make_large_session <folder>\n"
    "       make_large_session --tracks N --clips M <folder>\n"
    "       make_large_session <folder> [tracks=N] [clips=N] [files=N] [fade-every=N]\n"
    "                          [length=N] [spacing=N] [rate=N] [auxes=N] [masters=N]\n"
    "                          [automation=N]\n"
    "Writes a large Pro Tools session for timing the converter: <folder>/Large.ptx with 200\n"
    "tracks of 300 clips each and its silent WAV files. The folder is made when it does not\n"
    "exist. --tracks N and --clips M make N tracks of M clips each. The words after the\n"
    "folder change the shape too: the tracks, the clips on each track,\n"
    "the audio files the clips take turns on, a fade-out after every N clips (0: none), and\n"
    "each clip's length and the distance between clip starts, in samples, and the session's\n"
    "sample rate in Hz (48000 unless given). At most 65535 clips.\n"
    "auxes=N and masters=N route the session as a film mix: every track plays into one of N\n"
    "stereo master stems and sends into one of N stereo auxes, in turn; every aux returns\n"
    "into a stem, and the stems play out. automation=N puts N volume automation points on\n"
    "every track's fader and send.\n"
    "A film mix of 2000 tracks: make_large_session <folder> tracks=2000 clips=30 auxes=24\n"
    "masters=6 automation=8\n";

// Reads one `name=N` word into the shape; false when the word is not one of them or N is not a
// whole number in range.
bool read_shape_word(const char* word, testsupport::LargeSessionShape& shape) {
    struct Field {
        const char* name;
        int testsupport::LargeSessionShape::*field;
        long least;
    };
    static const Field kFields[] = {
        {"tracks", &testsupport::LargeSessionShape::tracks, 0},
        {"clips", &testsupport::LargeSessionShape::clips_per_track, 0},
        {"files", &testsupport::LargeSessionShape::audio_files, 1},
        {"fade-every", &testsupport::LargeSessionShape::fade_every, 0},
        {"length", &testsupport::LargeSessionShape::clip_length, 1},
        {"spacing", &testsupport::LargeSessionShape::clip_spacing, 0},
        {"rate", &testsupport::LargeSessionShape::rate, 8000},
        {"auxes", &testsupport::LargeSessionShape::auxes, 0},
        {"masters", &testsupport::LargeSessionShape::masters, 0},
        {"automation", &testsupport::LargeSessionShape::automation, 0},
    };
    const char* eq = std::strchr(word, '=');
    if (!eq || eq[1] == '\0') return false;
    for (const Field& f : kFields) {
        if (std::strlen(f.name) != static_cast<size_t>(eq - word) ||
            std::strncmp(word, f.name, static_cast<size_t>(eq - word)) != 0)
            continue;
        char* end = nullptr;
        const long n = std::strtol(eq + 1, &end, 10);
        if (*end != '\0' || n < f.least || n > 1000000) return false;
        shape.*f.field = static_cast<int>(n);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const char* folder_arg = nullptr;
    testsupport::LargeSessionShape shape;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // "--tracks N" and "--clips M" are the shape words tracks=N and clips=M.
        if (std::strcmp(arg, "--tracks") == 0 || std::strcmp(arg, "--clips") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%sNo number after %s\n", kUsage, arg);
                return 2;
            }
            const std::string word = std::string(arg + 2) + "=" + argv[++i];
            if (!read_shape_word(word.c_str(), shape)) {
                std::fprintf(stderr, "%sNot a number of %s: %s\n", kUsage, arg + 2, argv[i]);
                return 2;
            }
            continue;
        }
        // A folder name that starts with "-" is taken for an option nobody knows.
        if (arg[0] == '-' || arg[0] == '\0') {
            std::fprintf(stderr, "%sUnknown option: %s\n", kUsage, arg);
            return 2;
        }
        if (!folder_arg) {
            folder_arg = arg;
            continue;
        }
        if (!read_shape_word(arg, shape)) {
            std::fprintf(stderr, "%sNot a shape word: %s\n", kUsage, arg);
            return 2;
        }
    }
    if (!folder_arg) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (static_cast<long long>(shape.tracks) * shape.clips_per_track > 65535) {
        std::fprintf(stderr, "%sToo many clips: %d tracks of %d clips is more than 65535\n",
                     kUsage, shape.tracks, shape.clips_per_track);
        return 2;
    }
    const std::string folder = folder_arg;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/Large.ptx";
    size_t plain_size = 0;
    if (!testsupport::write_large_session(path, shape, &plain_size)) {
        std::fprintf(stderr, "Could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("Wrote: %s (%zu bytes decrypted)\n", path.c_str(), plain_size);
    return 0;
}
