/*
 * Writes the project text that ties items to their Melodyne edits, in two stages. While items are
 * written, melodyne_item_lines makes each item's lines and records its edit set, GUID and media
 * name in the run's stats. Afterwards write_ara_section turns those records into a plan, merges
 * the archives the plan points to, and prints the result as one section. It must therefore run
 * after the last item, or later items would be missing from the section.
 */
#include "writer/ara_blocks.h"

#include <map>

#include "model/clip_item.h"
#include "model/run.h"
#include "model/session_model.h"
#include "plugins/byte_append.h"
#include "plugins/zlib_stream.h"
#include "util/base64.h"
#include "util/ids.h"
#include "util/quoting.h"

namespace {

// The text after the last "/" or "\", the whole text when it has neither.
std::string last_name(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

// Takes no input, so every item gets the same bytes; the order of the appends is the layout.
std::string melodyne_plugin_state() {
    std::string state;
    append_u32le(state, 0x0CC4C711u);
    append_u32le(state, 0xFEED5EEEu);
    append_u32le(state, 2);
    append_pin_mask(state, 0);
    append_pin_mask(state, 1);
    append_u32le(state, 2);
    append_pin_mask(state, 0);
    append_pin_mask(state, 1);
    append_u32le(state, 0);
    append_u32le(state, 1);
    append_u32le(state, 0xFFFFu);
    return state;
}

bool melodyne_item_lines(RunStats& stats, const AraEdits& ara, const ClipItem& clip,
                         const std::string& media_path, unsigned long item_number,
                         MelodyneItemLines& lines) {
    const int32_t s = clip.ara_set;
    // Only an edit set whose merged entry is 1 goes on. A false return comes before anything is
    // recorded, leaving both `stats` and `lines` untouched.
    if (s < 0 || static_cast<size_t>(s) >= ara.merged.size() || ara.merged[s] != 1)
        return false;
    // The item's GUID and its FXID below come from the same item number with different offsets, so
    // they differ: item 5 uses seeds 0x41520005 and 0x41530005. The two seed ranges stay apart for
    // item numbers below 0x10000.
    const std::string guid = guid_from_seed(static_cast<uint32_t>(item_number + 0x41520000UL));
    // This must be the same GUID as in the item's lines, since the section later refers to the
    // item by it.
    stats.melodyne_clips.push_back({s, guid, last_name(media_path)});
    lines.guid_lines =
        "      GUID " + guid + "\n      ARAMOD {00000000-0000-0000-0000-000000000002}\n";
    lines.take_fx_entry =
        "        BYPASS 0 0 0\n        <VST \"VST3: Melodyne (Celemony)\" Melodyne.vst3 0 \"\" "
        "214222609{5653544D6C70676D656C6F64796E6520} com.celemony.ara.chunk.13\n          " +
        base64_encode(melodyne_plugin_state()) +
        "\n          AAAAAAAA\n        >\n        FLOATPOS 0 0 0 0\n        FXID " +
        guid_from_seed(static_cast<uint32_t>(item_number + 0x41530000UL)) + "\n        WAK 0 0\n";
    return true;
}

AraSectionPlan plan_ara_section(const AraEdits& ara, const std::vector<MelodyneClipRecord>& items,
                                const std::string& session_path) {
    // The plan holds pointers into `ara.archives`, so `ara` must outlive it.
    AraSectionPlan plan;
    auto archive = [&](const std::string& path) -> const MelodyneArchive* {
        const auto found = ara.archives.find(path);
        // A path without an archive gets a default-made entry in `plan.unread`, so the pointer is
        // never null.
        return found != ara.archives.end() ? &found->second : &plan.unread[path];
    };
    const size_t cut = session_path.find_last_of("/\\");
    // The separator stays on the folder; a bare file name gives an empty folder and so relative
    // paths.
    const std::string folder = cut == std::string::npos ? std::string() : session_path.substr(0, cut + 1);
    std::map<std::string, size_t> groups;  // group archive path -> record
    for (const MelodyneClipRecord& clip : items) {
        if (clip.edit_set < 0 || static_cast<size_t>(clip.edit_set) >= ara.sets.size())
            continue;
        const AraEditSet& set = ara.sets[clip.edit_set];
        const std::string base =
            folder + "ARA Data/" + (set.slot_name.empty() ? std::string("Melodyne") : set.slot_name) + "/";
        // The first item with a valid edit set supplies the document; the preset names of later
        // items are not looked at.
        if (!plan.document) plan.document = archive(base + set.preset_name);
        const std::string group_path = base + set.chain_name;
        // Items sharing a group archive share one record. If A and B share one and C has another,
        // there are two records, the first with two modifications, and `sources` lists A and C
        // only.
        auto group = groups.find(group_path);
        if (group == groups.end()) {
            WriteRecord record;
            record.source = archive(group_path);
            record.source_id = clip.media_name;
            plan.records.push_back(record);
            plan.sources.emplace_back(clip.guid, clip.media_name);
            // An index is kept, not a pointer, because it stays right while `records` grows.
            group = groups.emplace(group_path, plan.records.size() - 1).first;
        }
        WriteRecord& record = plan.records[group->second];
        // The two lists grow together: entry i of one belongs to entry i of the other.
        record.modifications.push_back(archive(base + set.effect_name));
        record.modification_ids.push_back(clip.guid);
    }
    return plan;
}

std::string ara_section_text(const std::string& merged, const AraSectionPlan& plan) {
    std::string compressed;
    zlib_compress(compressed, merged.data(), merged.size());
    std::string container("GNBKVAi", 7);
    container.push_back('\0');
    append_le32(container, 6);
    append_le32(container, 1);
    // The compressed length goes before the data, so compression has to come first.
    append_le32(container, static_cast<uint32_t>(compressed.size()));
    container += compressed;
    const std::string text = base64_encode(container);

    std::string out = "  <ARA com.celemony.ara.chunk.13 4\n    <BIN\n";
    // 128 is a multiple of 4, so no base64 group is split between lines; 300 characters make lines
    // of 128, 128 and 44.
    for (size_t at = 0; at < text.size(); at += 128) out += "      " + text.substr(at, 128) + "\n";
    out += "    >\n  >\n  <ARASRC com.celemony.ara.chunk.13 4\n";
    for (const auto& [guid, media] : plan.sources) out += "    " + guid + " " + rpp_quote(media, kMaxProjectPath) + "\n";
    out += "  >\n  ARA_POOLED_EDITS\n";
    return out;
}

void write_ara_section(Run& run, const AraEdits& ara, std::FILE* out) {
    if (run.stats.melodyne_clips.empty()) return;
    const AraSectionPlan plan = plan_ara_section(ara, run.stats.melodyne_clips, run.session_path);
    // Without a document no item had a valid edit set, and nothing is written; the same holds for
    // an empty merge.
    if (!plan.document) return;
    std::string merged;
    merge_melodyne_archives(merged, *plan.document, plan.records, run.stats.melodyne_error);
    if (merged.empty()) return;
    const std::string text = ara_section_text(merged, plan);
    // fputs stops at a NUL; the binary container is base64 by now, and rpp_quote has turned NULs
    // in media names into spaces.
    std::fputs(text.c_str(), out);
}
