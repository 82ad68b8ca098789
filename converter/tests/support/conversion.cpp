/*
 * Drives the converter from inside a test and builds a small input session for it. Failures are
 * recorded as non-fatal gtest expectations, so both helpers carry on and return a string even
 * after one.
 */
#include "support/conversion.h"

#include <gtest/gtest.h>

#include "model/options.h"
#include "cli/convert_session.h"
#include "support/console_capture.h"
#include "support/mixer_blocks.h"
#include "support/session_builder.h"

namespace testsupport {

std::string convert_corpus(const std::string& session, const TempDir& dir, bool tempo_ramps,
                           ::Run* finished, SessionModel* finished_model) {
    ConsoleCapture quiet;
    ConvertOptions o;
    o.session_path = corpus_file(session);
    o.output_path = dir.file("out.rpp");
    o.tempo_ramps = tempo_ramps;
    ApiResult result;
    // The console is captured, so the converter's words reach a failure message through `result`.
    EXPECT_EQ(convert_session(o, &result, nullptr, finished, finished_model), 0) << session << result.console_text;
    return read_text(o.output_path);
}

std::string write_kick_session(const TempDir& dir, bool mixer_strip) {
    SessionSpec spec;
    spec.audio_files = {{"Kick.wav", 48000}};
    // Region 0 spans all 48000 samples of file 0, and the playlist entry {0, 0} below puts region
    // 0 at sample 0.
    spec.blocks.push_back(region_list_block({{"Kick", 0, 0, 48000, 0}}));
    spec.blocks.push_back(track_list_block({{"Kick", {0}}}));
    if (mixer_strip) spec.blocks.push_back(strip_row_node("Kick"));
    spec.blocks.push_back(playlist_list_block({{"Kick", {{0, 0}}}}));
    const std::string path = dir.file("Song.ptx");
    EXPECT_TRUE(write_session(path, spec));
    return path;
}

}  // namespace testsupport
