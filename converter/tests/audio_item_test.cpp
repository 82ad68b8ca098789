// An audio item's block: its lines in REAPER's order whatever the item carries (a name to quote,
// clip gain, stretch markers, a media path longer than most), and items written as a list each
// whole and in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "model/clip_item.h"
#include "model/run.h"
#include "support/test_paths.h"
#include "writer/audio_item.h"

namespace {

ClipItem clip_named(const std::string& name, const std::string& file) {
    ClipItem clip;
    clip.name = name;
    clip.file_name = file;
    clip.start = 2.5;
    clip.length = 1.25;
    return clip;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The place of the first line from `from` that starts with `start`; lines.size() when none.
size_t line_at(const std::vector<std::string>& lines, const std::string& start, size_t from = 0) {
    for (size_t k = from; k < lines.size(); ++k)
        if (lines[k].rfind(start, 0) == 0) return k;
    return lines.size();
}

TEST(AudioItem, LinesInOrderWhateverTheItemCarries) {
    const std::string long_file = std::string(700, 'f') + ".wav";
    struct Case {
        const char* what;
        ClipItem clip;
        std::string name_line;    // the item's NAME line
        std::string file_within;  // a text the FILE line holds
        const char* between;      // a line between NAME and the source block, or ""
    };
    ClipItem gain = clip_named("Vox", "Vox.wav");
    gain.has_gain = 1;
    gain.gain_db = -6;
    ClipItem stretched = clip_named("Drums", "Drums.wav");
    stretched.stretch_markers = {{0.0, 0.0}, {0.5, 0.6}, {1.0, 1.25}};
    const std::vector<Case> cases = {
        {"plain name", clip_named("Take 01", "Take.wav"), "      NAME \"Take 01\"", "Take.wav", ""},
        {"name with a quote", clip_named("say \"hi\"", "Take.wav"), "      NAME 'say \"hi\"'",
         "Take.wav", ""},
        {"media path of 700 bytes", clip_named("Long", long_file), "      NAME \"Long\"", long_file, ""},
        {"clip gain", gain, "      NAME \"Vox\"", "Vox.wav", "      VOLPAN 0.501187234 0 1 -1"},
        {"stretch markers", stretched, "      NAME \"Drums\"", "Drums.wav", "      SM 0.0000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::Run run;
        std::FILE* out = std::tmpfile();
        write_audio_item(run, out, c.clip, 0, 0, nullptr);
        write_audio_item(run, out, c.clip, 0, 0, nullptr);
        const std::string text = testsupport::file_text(out);
        const std::string one = text.substr(0, text.size() / 2);
        ASSERT_EQ(text, one + one);  // the second item the same as the first
        const std::vector<std::string> lines = lines_of(one);
        ASSERT_GE(lines.size(), 8u);
        EXPECT_EQ(lines.front(), "    <ITEM");
        EXPECT_EQ(lines[1], "      POSITION 2.5000000000");
        const size_t name = line_at(lines, "      NAME");
        ASSERT_LT(name, lines.size());
        EXPECT_EQ(lines[name], c.name_line);
        const size_t source = line_at(lines, "      <SOURCE WAVE", name);
        ASSERT_LT(source, lines.size());
        if (*c.between) {
            const size_t between = line_at(lines, c.between, name);
            EXPECT_LT(between, source);
        } else {
            EXPECT_EQ(source, name + 1);
        }
        ASSERT_EQ(source + 4, lines.size());
        EXPECT_EQ(lines[source + 1].rfind("        FILE ", 0), 0u);
        EXPECT_NE(lines[source + 1].find(c.file_within), std::string::npos);
        EXPECT_EQ(lines[source + 2], "      >");
        EXPECT_EQ(lines[source + 3], "    >");
        EXPECT_EQ(run.stats.items_written, 2);
    }
}

// Items of every kind written as a list, the list long enough to go out in several parts: the
// same text as each written alone.
TEST(AudioItem, ListWritesWhatEachItemWrites) {
    std::vector<ClipItem> clips;
    const std::string long_file = std::string(600, 'g') + ".wav";
    for (int i = 0; i < 3000; ++i) {
        ClipItem clip = clip_named(i % 4 == 0 ? "it's \"" + std::to_string(i) + "\"" : "Take " +
                                   std::to_string(i), i % 3 == 0 ? long_file : "Take.wav");
        clip.start = i * 0.5;
        if (i % 5 == 0) {
            clip.has_gain = 1;
            clip.gain_db = -i % 12;
        }
        clips.push_back(clip);
    }
    ::Run each_run, list_run;
    std::FILE* each = std::tmpfile();
    for (const ClipItem& clip : clips) write_audio_item(each_run, each, clip, 0, 0, nullptr);
    std::FILE* list = std::tmpfile();
    write_audio_items(list_run, list, clips, 0, 0, nullptr, nullptr, nullptr);
    const std::string each_text = testsupport::file_text(each);
    EXPECT_GT(each_text.size(), size_t{1} << 20);
    EXPECT_EQ(testsupport::file_text(list), each_text);
    EXPECT_EQ(list_run.stats.items_written, 3000);
}

}  // namespace
