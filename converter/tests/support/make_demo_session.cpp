// Writes a small demo session: "Demo.ptx" with one silent two-second WAV in "Audio Files", one
// clip of it and one mono track that plays the clip twice, with what Pro Tools writes for such a
// track: its entry in the session's track list, its mixer strip row, and a clip colour on the
// palette grid.
//
//   make_demo_session <folder>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/mixer_blocks.h"
#include "support/session_builder.h"
#include "support/track_table.h"

namespace {

const char kUsage[] =
    "usage: make_demo_session <folder>\n"
    "Writes a small Pro Tools session to convert: <folder>/Demo.ptx with one two-second\n"
    "silent WAV in <folder>/Audio Files, on one mono track that plays it twice. The folder is\n"
    "made when it does not exist.\n";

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

    testsupport::SessionSpec spec;
    spec.rate = 48000;
    spec.audio_files = {{"Demo Tone.wav", 96000}};
    spec.blocks.push_back(testsupport::region_list_block({{"Demo Tone", 0, 0, 96000, 0}}));
    spec.blocks.push_back(testsupport::track_list_block({{"Audio 1", {0}}}));
    spec.blocks.push_back(testsupport::track_table_block({{"Audio 1"}}));
    spec.blocks.push_back(testsupport::strip_row_node("Audio 1"));
    // Palette index 60: row 2, column 12 of Pro Tools' clip colour grid.
    spec.blocks.push_back(testsupport::playlist_list_block(
        {{"Audio 1", {{0, 0, false, 60}, {0, 144000, false, 60}}}}));

    const std::string path = folder + "/Demo.ptx";
    if (!testsupport::write_session(path, spec)) {
        std::fprintf(stderr, "Could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("Wrote: %s\n", path.c_str());
    return 0;
}
