// Melodyne in the project: the item lines of a clip with a carried edit, the plug-in state,
// the grouping of items into the merge's records, and the pooled ARA section.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/clip_item.h"
#include "model/run.h"
#include "model/session_model.h"
#include "plugins/melodyne_archive.h"
#include "support/melodyne_archive_builder.h"
#include "support/project_checker.h"
#include "support/test_paths.h"
#include "util/base64.h"
#include "util/ids.h"
#include "writer/ara_blocks.h"

namespace {

// The type is written ::Run because ::testing::Test has a member function of that name, which
// would hide the global type inside this class and in the tests derived from it.
class AraBlocks : public ::testing::Test {
protected:
    ::Run run;
    AraEdits ara;
    void SetUp() override {
        run = ::Run{};
        ara = AraEdits{};
    }
};

// Slot, chain, effect and preset become parts of archive paths: in the tests below, slot
// "Melodyne" with chain "g.mgrp" is looked up at "/s/ARA Data/Melodyne/g.mgrp" for a session in
// "/s".
AraEditSet edit_set(const std::string& slot, const std::string& chain, const std::string& effect,
                    const std::string& preset = "ds_doc.mdd") {
    AraEditSet s;
    s.slot_name = slot;
    s.container_name = "com.celemony.ara.chunk.13";
    s.chain_name = chain;
    s.effect_name = effect;
    s.preset_name = preset;
    return s;
}

// The set is an index into AraEdits::sets, with -1 for a clip that has no edit.
ClipItem clip_with_set(int32_t set) {
    ClipItem c;
    c.ara_set = set;
    return c;
}

// The text a function writes to a stream.
template <typename Fn>
std::string written(Fn&& fn) {
    // fn must leave the stream open, since file_text still has to read from it.
    std::FILE* f = std::tmpfile();
    fn(f);
    return testsupport::file_text(f);  // closes it
}

TEST_F(AraBlocks, OnlyClipsOfACarriedEditSetGetMelodyneLines) {
    ara.sets = {edit_set("Melodyne", "g.mgrp", "a.meff"), edit_set("Melodyne", "g.mgrp", "b.meff")};
    // merged runs parallel to sets: set 0 was carried, set 1 was not. Index 2 lies outside both
    // lists and must be turned down, not read.
    ara.merged = {1, 0};
    struct Case {
        const char* what;
        int32_t set;
        bool qualifies;
    };
    const Case cases[] = {{"no edit set", -1, false},
                          {"a set that was not carried", 1, false},
                          {"a set past the list", 2, false},
                          {"a carried set", 0, true}};
    // The same stats serve the whole loop, so the single entry expected afterwards also proves
    // that the three refused clips recorded nothing.
    for (const Case& c : cases) {
        MelodyneItemLines lines;
        EXPECT_EQ(melodyne_item_lines(run.stats, ara, clip_with_set(c.set), "/m/Audio Files/Vox.wav", 7, lines),
                  c.qualifies)
            << c.what;
        EXPECT_EQ(lines.guid_lines.empty(), !c.qualifies) << c.what;
    }
    ASSERT_EQ(run.stats.melodyne_clips.size(), 1u);
    // The item's GUID comes from its seed, here 7, plus a fixed offset. The FXID further down uses
    // the same seed with another offset, so the two ids of one item stay distinct.
    const std::string guid = guid_from_seed(7 + 0x41520000u);
    EXPECT_EQ(run.stats.melodyne_clips[0].edit_set, 0);
    EXPECT_EQ(run.stats.melodyne_clips[0].guid, guid);
    EXPECT_EQ(run.stats.melodyne_clips[0].media_name, "Vox.wav");

    MelodyneItemLines lines;
    // A backslash path must be cut down to its file name too. The call appends a second entry at
    // index 1, and as the seed is again 7 the GUID is the one computed above.
    ASSERT_TRUE(melodyne_item_lines(run.stats, ara, clip_with_set(0), "C:\\Session\\Vox.wav", 7, lines));
    EXPECT_EQ(run.stats.melodyne_clips[1].media_name, "Vox.wav");
    EXPECT_EQ(lines.guid_lines,
              "      GUID " + guid + "\n      ARAMOD {00000000-0000-0000-0000-000000000002}\n");
    // The 60 bytes of plug-in state make 80 Base64 characters, so they fit on one line of the
    // block.
    const std::string want_fx =
        "        BYPASS 0 0 0\n        <VST \"VST3: Melodyne (Celemony)\" Melodyne.vst3 0 \"\" "
        "214222609{5653544D6C70676D656C6F64796E6520} com.celemony.ara.chunk.13\n          " +
        base64_encode(melodyne_plugin_state()) + "\n          AAAAAAAA\n        >\n"
        "        FLOATPOS 0 0 0 0\n        FXID " + guid_from_seed(7 + 0x41530000u) +
        "\n        WAK 0 0\n";
    EXPECT_EQ(lines.take_fx_entry, want_fx);
}

TEST_F(AraBlocks, PluginStateIsTheTwoInTwoOutPinLayout) {
    const std::string state = melodyne_plugin_state();
    // Fifteen little-endian words of 4 bytes make 60; the last is read at offset 56. Stopping here
    // on a wrong size keeps the loop from reading past the end.
    ASSERT_EQ(state.size(), 60u);
    const uint32_t words[15] = {0x0CC4C711u, 0xFEED5EEEu, 2, 1, 0, 2, 0, 2, 1, 0, 2, 0, 0, 1, 0xFFFF};
    for (size_t k = 0; k < 15; ++k) EXPECT_EQ(read_u32le(state, 4 * k), words[k]) << "word " << k;
}

TEST_F(AraBlocks, ItemsOfOneChainShareOneRecordAndOneSourceLine) {
    // The empty slot name resolves to the "Melodyne" folder, while "Slot 2" names its own. The
    // first two sets share a chain and differ just in their effect.
    ara.sets = {edit_set("", "g.mgrp", "a.meff"), edit_set("", "g.mgrp", "b.meff"),
                         edit_set("Slot 2", "h.mgrp", "c.meff")};
    // The last clip points at set 9 of a list of three, so it must add neither a record nor a
    // source line.
    run.stats.melodyne_clips = {{0, "{A}", "Vox.wav"}, {1, "{B}", "Vox.wav"}, {2, "{C}", "Gtr.wav"},
                                {9, "{D}", "Past.wav"}};
    const AraSectionPlan plan = plan_ara_section(ara, run.stats.melodyne_clips, "/s/Song.ptx");
    const std::string base = "/s/ARA Data/Melodyne/";
    ASSERT_NE(plan.document, nullptr);
    EXPECT_EQ(plan.document, &plan.unread.at(base + "ds_doc.mdd"));
    ASSERT_EQ(plan.records.size(), 2u);
    const WriteRecord& first = plan.records[0];
    EXPECT_EQ(first.source, &plan.unread.at(base + "g.mgrp"));
    EXPECT_EQ(first.source_id, "Vox.wav");
    ASSERT_EQ(first.modifications.size(), 2u);
    EXPECT_EQ(first.modifications[0], &plan.unread.at(base + "a.meff"));
    EXPECT_EQ(first.modifications[1], &plan.unread.at(base + "b.meff"));
    // Ids and modifications are matched by position: {A} goes with a.meff and {B} with b.meff, in
    // clip order.
    EXPECT_EQ(first.modification_ids, (std::vector<std::string>{"{A}", "{B}"}));
    EXPECT_EQ(plan.records[1].source, &plan.unread.at("/s/ARA Data/Slot 2/h.mgrp"));
    EXPECT_EQ(plan.records[1].modification_ids, (std::vector<std::string>{"{C}"}));
    // One line per record, carrying the GUID of its first item: {B} has none because {A} already
    // stands for g.mgrp.
    const std::vector<std::pair<std::string, std::string>> sources = {{"{A}", "Vox.wav"},
                                                                      {"{C}", "Gtr.wav"}};
    EXPECT_EQ(plan.sources, sources);
}

TEST_F(AraBlocks, SectionCarriesTheMergedDocumentInBinLinesOf128) {
    run.session_path = "/s/Song.ptx";
    ara.sets = {edit_set("Melodyne", "g.mgrp", "a.meff")};
    const std::string base = "/s/ARA Data/Melodyne/";
    // The keys must equal the paths the plan builds from the session path, slot and file name; an
    // archive under another key would count as unread and the merge would fail.
    ara.archives[base + "ds_doc.mdd"] = testsupport::melodyne_document().parsed();
    ara.archives[base + "g.mgrp"] = testsupport::melodyne_source("source-pid").parsed();
    ara.archives[base + "a.meff"] = testsupport::melodyne_modification("mod-pid", 1, 1).parsed();
    const std::string guid = guid_from_seed(0x41520000u);
    run.stats.melodyne_clips = {{0, guid, "Vox 'take'.wav"}};

    const std::string text = written([&](std::FILE* f) { write_ara_section(run, ara, f); });
    EXPECT_TRUE(run.stats.melodyne_error.empty()) << run.stats.melodyne_error;
    const std::string head = "  <ARA com.celemony.ara.chunk.13 4\n    <BIN\n";
    ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
    const std::string tail = "    >\n  >\n  <ARASRC com.celemony.ara.chunk.13 4\n    " + guid +
                             " \"Vox 'take'.wav\"\n  >\n  ARA_POOLED_EDITS\n";
    // This guards the subtraction below against wrapping round, and leaves room for at least one
    // byte between head and tail.
    ASSERT_GT(text.size(), head.size() + tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // The BIN lines: 128 characters each but the last, together the container's Base64.
    std::string base64;
    std::vector<size_t> lengths;
    size_t at = head.size();
    // BIN lines are indented by six spaces, the closing ">" by four, so the loop ends there. The
    // indent is left out of the recorded lengths.
    while (text.compare(at, 6, "      ") == 0) {
        const size_t end = text.find('\n', at);
        lengths.push_back(end - at - 6);
        base64 += text.substr(at + 6, end - at - 6);
        at = end + 1;
    }
    // With fewer than two lines the check for 128 would have no full line to look at.
    ASSERT_GE(lengths.size(), 2u);
    for (size_t k = 0; k + 1 < lengths.size(); ++k) EXPECT_EQ(lengths[k], 128u) << "line " << k;
    // A Base64 length that is an exact multiple of 128 must end on a full line, not on an extra
    // empty one.
    EXPECT_GT(lengths.back(), 0u);
    EXPECT_LE(lengths.back(), 128u);

    const std::string container = base64_decode(base64);
    ASSERT_GE(container.size(), 20u);
    // The explicit 8 keeps the trailing NUL, at which a plain literal would be cut to seven
    // characters.
    EXPECT_EQ(container.substr(0, 8), std::string("GNBKVAi\0", 8));
    EXPECT_EQ(read_u32le(container, 8), 6u);
    EXPECT_EQ(read_u32le(container, 12), 1u);
    // The header is 8 bytes of magic and three 4-byte words, 20 in all; the last word counts the
    // bytes after it.
    EXPECT_EQ(read_u32le(container, 16), container.size() - 20);
    std::string inflated;
    ASSERT_TRUE(unwrap_gnbk_container(container, inflated));
    // Planning and merging again from the same inputs must give the same bytes, which ties the
    // written section to the merge's own output.
    const AraSectionPlan plan = plan_ara_section(ara, run.stats.melodyne_clips, run.session_path);
    std::string merged, error;
    merge_melodyne_archives(merged, *plan.document, plan.records, error);
    EXPECT_EQ(inflated, merged);

    // Inside a project, after the item it names, the section passes the checker.
    const std::string project = "<REAPER_PROJECT 0.1 \"7.0\" 0\n  <TRACK\n    <ITEM\n      GUID " +
                                guid + "\n    >\n  >\n" + text + ">\n";
    const auto problems = testsupport::check_project(project);
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems);
}

TEST_F(AraBlocks, NoSectionWithoutMelodyneItemsOrWhenTheMergeFails) {
    EXPECT_EQ(written([&](std::FILE* f) { write_ara_section(run, ara, f); }), "");
    EXPECT_EQ(plan_ara_section(ara, run.stats.melodyne_clips, "/s/Song.ptx").document, nullptr);

    // Archives the clips phase could not read are merged as empty ones: the merge refuses them,
    // its reason is kept and nothing is written.
    run.session_path = "/s/Song.ptx";
    ara.sets = {edit_set("Melodyne", "g.mgrp", "a.meff")};
    run.stats.melodyne_clips = {{0, guid_from_seed(0x41520000u), "Vox.wav"}};
    EXPECT_EQ(written([&](std::FILE* f) { write_ara_section(run, ara, f); }), "");
    EXPECT_FALSE(run.stats.melodyne_error.empty());
    const AraSectionPlan plan = plan_ara_section(ara, run.stats.melodyne_clips, run.session_path);
    // One entry for each path the set names: the document, the chain and the effect. Planning
    // still yields a document here, so it is the merge that fails, not the plan.
    EXPECT_EQ(plan.unread.size(), 3u);
    EXPECT_EQ(plan.document, &plan.unread.at("/s/ARA Data/Melodyne/ds_doc.mdd"));
}

}  // namespace
