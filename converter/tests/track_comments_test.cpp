// Track comments: line splitting, the project notes block, the comment items of --comments
// item, and --comments none.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/run.h"
#include "model/session_model.h"
#include "support/project_checker.h"
#include "support/test_paths.h"
#include "util/ids.h"
#include "writer/track_comments.h"
#include "writer/writer_context.h"

namespace {

using testsupport::file_text;

// The writer prints to a C stream, so its output goes to a temporary file and comes back as a
// string. An empty string means that no block was written at all, which differs from a block
// without lines.
std::string notes(::Run& run, const MixerTables& mixer) {
    std::FILE* f = std::tmpfile();
    write_project_notes(run, mixer, f);
    return file_text(f);
}

std::string note_item(::Run& run, WriterContext& context, const std::string& name,
                      const std::string& strip, uint32_t number) {
    std::FILE* f = std::tmpfile();
    write_note_item(run, context, f, name, strip, number);
    return file_text(f);
}

TEST(SplitNoteLines, Cases) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR LF between two lines", "take 3\r\nuse the DI", {"take 3", "use the DI"}},
        {"trailing line feeds", "word\n\n\n", {"word"}},
        {"only line breaks", "\r\n\n\r\n", {}},
        {"empty", "", {}},
        {"a lone > would close the block", "a\n>\nb", {"a", " >", "b"}},
        {"> inside a line stays", "x > y\n>>", {"x > y", ">>"}},
        {"UTF-8 bytes kept", "Gr\xC3\xBC\xC3\x9F" "e", {"Gr\xC3\xBC\xC3\x9F" "e"}},
        {"bell dropped, tab kept", "ding\x07 dong\tx", {"ding dong\tx"}},
        {"inner empty lines kept, no trimming", "  a \n\n b", {"  a ", "", " b"}},
    };
    for (const Case& c : cases) {
        // The list starts with an entry because split_note_lines appends: what stood there must
        // survive, even when the text yields no lines at all.
        std::vector<std::string> out = {"kept"};
        split_note_lines(c.text, out);
        std::vector<std::string> want = {"kept"};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(out, want) << c.what;
    }
}

// The settings and the counters are part of run, so a fresh Run before each test keeps a mode or a
// count from leaking into the next. A test that leaves comments_mode alone gets the mode in which
// the project notes are written.
class TrackComments : public ::testing::Test {
protected:
    ::Run run;
    SessionModel model;  // the mixer facts the tracks phase hands the writer
    void SetUp() override { run = ::Run{}; }
    void TearDown() override { run = ::Run{}; }
};

TEST_F(TrackComments, ProjectNotesHoldEveryCommentedTrack) {
    // "Empty" holds line feeds alone, splits into no lines and so gets no name line. "Gtr" shows
    // the layout: its first line follows the name, and the next is indented by four spaces instead
    // of repeating it.
    model.mixer.comment_pairs = {{"Gtr", "take 3\r\nuse the DI"}, {"Empty", "\n\n"}, {"Bass", "DI only"}};
    EXPECT_EQ(notes(run, model.mixer),
              "  <NOTES 0 2\n    |Gtr: take 3\n    |    use the DI\n    |Bass: DI only\n  >\n");

    // A comment of line breaks alone still opens the block, which stays empty.
    model.mixer.comment_pairs = {{"Empty", "\r\n"}};
    EXPECT_EQ(notes(run, model.mixer), "  <NOTES 0 2\n  >\n");
    model.mixer.comment_pairs.clear();
    EXPECT_EQ(notes(run, model.mixer), "");

    // Mode 0 puts comments into items and mode 2 drops them, so the project block must be missing
    // although a commented track is there.
    for (int mode : {0, 2}) {
        run.settings.comments_mode = mode;
        model.mixer.comment_pairs = {{"Gtr", "take 3"}};
        EXPECT_EQ(notes(run, model.mixer), "") << mode;
    }
}

TEST_F(TrackComments, ItemModeWritesOneEmptyItemPerCommentedTrack) {
    run.settings.comments_mode = 0;
    model.mixer.comment_pairs = {{"Gtr", "take 3"}};
    ViewState gtr;
    gtr.comment = "take 3\n>\n";
    // The item text comes from this table, looked up by track name, while the project block is
    // made from comment_pairs.
    model.mixer.view_state_table["Gtr"] = gtr;
    model.mixer.view_state_table["Keys"] = ViewState{};
    EXPECT_EQ(notes(run, model.mixer), "");

    WriterContext context;
    context.model = &model;
    // Both values are the opposite of the start state, so the checks after the call show that
    // write_note_item sets them back.
    context.envelope_active = 0;
    context.envelope_arm = 1;
    // The number 3 goes into the seed of the IGUID, so two items with the same number would share
    // one id.
    const std::string item = note_item(run, context, "Gtr", "", 3);
    EXPECT_EQ(item,
              "    <ITEM\n      POSITION 0.0000000000\n      SNAPOFFS 0\n      LENGTH 2.0000000000\n"
              "      LOOP 0\n"
              "      ALLTAKES 0\n      FADEIN 1 0 0 1 0 0 0\n      FADEOUT 1 0 0 1 0 0 0\n"
              "      MUTE 0 0\n      IGUID " +
                  guid_from_seed(3 + 0x7C000000) +
                  "\n      NAME \"Pro Tools comment\"\n      <NOTES\n        |take 3\n"
                  "        | >\n      >\n    >\n");
    EXPECT_EQ(run.stats.comment_items_written, 1);
    // The envelope state is back at its start for the next track.
    EXPECT_EQ(context.envelope_active, 1);
    EXPECT_EQ(context.envelope_arm, 0);

    // Found under the strip name; none for a track without comment or without a view state.
    EXPECT_NE(note_item(run, context, "Gtr.dup", "Gtr", 4).find("|take 3"), std::string::npos);
    EXPECT_EQ(note_item(run, context, "Keys", "", 5), "");
    EXPECT_EQ(note_item(run, context, "Nowhere", "Nothing", 6), "");
    // Only the calls for Gtr and Gtr.dup count; the two that returned no text left the counter
    // alone.
    EXPECT_EQ(run.stats.comment_items_written, 2);

    testsupport::expect_valid_project(testsupport::project_with_track(item));
}

TEST_F(TrackComments, NoneModeWritesNothing) {
    run.settings.comments_mode = 2;
    ViewState v;
    v.comment = "take 3";
    model.mixer.view_state_table["Gtr"] = v;
    WriterContext context;
    context.model = &model;
    context.envelope_active = 0;
    EXPECT_EQ(note_item(run, context, "Gtr", "Gtr", 1), "");
    // The envelope state is set back even when the mode writes no item, so a caller may count on
    // it after every mode.
    EXPECT_EQ(context.envelope_active, 1);
    run.settings.comments_mode = 1;  // project mode: no items either
    EXPECT_EQ(note_item(run, context, "Gtr", "Gtr", 1), "");
    EXPECT_EQ(run.stats.comment_items_written, 0);
}

}  // namespace
