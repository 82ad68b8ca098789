// Melodyne (ARA) in the project: an item whose clip carries a Melodyne edit gets an item GUID,
// an "ARAMOD" line and a Melodyne VST3 instance in its take FX; the project gets one pooled ARA
// document built from the session's Melodyne archives, with the list of its audio sources.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "plugins/melodyne_archive.h"

struct Run;
struct RunStats;

struct AraEdits;
struct ClipItem;
struct MelodyneClipRecord;

// The Melodyne parts of one item.
struct MelodyneItemLines {
    std::string guid_lines;     // the GUID and ARAMOD lines, written before the item's source
    std::string take_fx_entry;  // the Melodyne plug-in entry of the item's take FX
};

// For a clip whose ARA edit set reached the project: records the item in melodyne_clips (its
// edit set, GUID and media name) and fills `lines`. `item_number` is the number of items
// written before this one. False, with nothing recorded, for any other clip.
bool melodyne_item_lines(RunStats& stats, const AraEdits& ara, const ClipItem& clip,
                         const std::string& media_path, unsigned long item_number,
                         MelodyneItemLines& lines);

// The Melodyne instance's 60-byte plug-in state (its pin layout, two in and two out).
std::string melodyne_plugin_state();

// What the ARA section is built from: the document archive, one record per group archive (the
// source with one modification per item) and the (item GUID, media name) pair of each source.
// The pointers point into the edit sets' archives or, for an archive the clips phase did not
// read, at an empty one the plan keeps in `unread`.
struct AraSectionPlan {
    const MelodyneArchive* document = nullptr;  // null when no item carried Melodyne
    std::vector<WriteRecord> records;
    std::vector<std::pair<std::string, std::string>> sources;
    std::map<std::string, MelodyneArchive> unread;  // archive path -> empty archive
};

// Groups the Melodyne items written by their archives under the session folder's "ARA Data".
AraSectionPlan plan_ara_section(const AraEdits& ara, const std::vector<MelodyneClipRecord>& items,
                                const std::string& session_path);

// The ARA section's text for the merged document bytes and the source list: the compressed
// container in Base64 lines of 128 characters, the ARASRC list and ARA_POOLED_EDITS.
std::string ara_section_text(const std::string& merged, const AraSectionPlan& plan);

// Writes the ARA section when the run wrote Melodyne items; a merge that gives no bytes leaves
// its reason in melodyne_error and writes nothing.
void write_ara_section(Run& run, const AraEdits& ara, std::FILE* out);
