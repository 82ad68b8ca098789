// Writes a small demo session: "Demo.ptx" with one silent two-second WAV in "Audio Files", one
// clip of it and one mono track that plays the clip twice.
//
//   make_demo_session <folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/session_builder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_session <folder>\n");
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
    spec.blocks.push_back(
        testsupport::playlist_list_block({{"Audio 1", {{0, 0}, {0, 144000}}}}));

    const std::string path = folder + "/Demo.ptx";
    if (!testsupport::write_session(path, spec)) {
        std::fprintf(stderr, "Could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("Wrote: %s\n", path.c_str());
    return 0;
}
