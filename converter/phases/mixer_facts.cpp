/*
 * Fills tables keyed by track name, and the run's statistics, from the strip rows and the
 * session's bytes. Everything runs from gather_mixer_facts, where the order counts: the group
 * records are reduced and checked against the strip count before the masks are built, and the view
 * states are registered before the automation modes are listed through the saved table positions.
 * Default colours come last, by the routine that the track colour coding selects. A strip index is
 * used for both `rows` and `strip_names`, while results are stored by name, so rows that share a
 * name share an entry.
 */
#include "phases/mixer_facts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "model/run.h"
#include "model/session_model.h"
#include "loader/block_container.h"
#include "loader/byte_reader.h"
#include "readers/midi_readers.h"
#include "readers/session_values.h"
#include "readers/strip_records.h"
#include "util/colours.h"
#include "readers/block_lists.h"

namespace {

// Gives a reference into the row, valid only as long as the row is; it is empty when both names
// are.
const std::string& chosen_name(const StripListEntry& row) {
    return row.list_name.empty() ? row.name : row.list_name;
}

// A strip row is registered under its list name (overwriting) and under its name (only when
// that is not taken yet).
template <typename Value>
Value* register_row(std::map<std::string, Value>& table, const StripListEntry& row,
                    const Value& value) {
    // A name equal to the list name is in the table once the list name's entry is set.
    Value* chosen = nullptr;
    if (!row.list_name.empty()) {
        chosen = &table[row.list_name];
        *chosen = value;
    }
    // With rows (list "A", name "B") and then (list "B"), "B" ends with the second row's value; in
    // the reverse order try_emplace leaves "B" as it was.
    if (!row.name.empty() && !(chosen && row.name == row.list_name)) {
        Value* named = &table.try_emplace(row.name, value).first->second;
        if (!chosen) chosen = named;
    }
    // Null when the row has neither name.
    return chosen;
}

// The same for a hashed table (the view states); returns the position of the entry under the
// chosen name, kNoRow when the row has no name.
constexpr size_t kNoRow = SIZE_MAX;
template <typename Value>
size_t register_row(NameTable<Value>& table, const StripListEntry& row, const Value& value) {
    size_t chosen = kNoRow;
    if (!row.list_name.empty()) {
        chosen = table.enter(row.list_name);
        table.value_at(chosen) = value;
    }
    if (!row.name.empty() && row.name != row.list_name) {
        // The growth of the table tells whether the name was new; an entry that was already there
        // keeps its value.
        const size_t before = table.size();
        const size_t named = table.enter(row.name);
        if (table.size() != before) table.value_at(named) = value;
        // A row without a list name gets the position of its name even when an earlier row holds
        // it, so the value found there can be that row's.
        if (chosen == kNoRow) chosen = named;
    }
    return chosen;
}

// Only the name and the indexes, in their order, are compared; records that differ in value, flag
// or attributes still count as the same group.
bool same_group(const NamedIndexList& a, const NamedIndexList& b) {
    return a.name == b.name && a.indexes == b.indexes;
}

// Callers go on to read both rows[index] and strip_names[index], so the index has to lie inside
// both lists.
bool valid_strip(uint32_t index, const std::vector<StripListEntry>& rows,
                 const std::vector<std::string>& strip_names) {
    return index < strip_names.size() && index < rows.size();
}

// Indexed by automation_mode 0 to 5, so the order of the names is the mapping.
const char* const kAutomationModeNames[] = {"Off",   "Read",  "Touch",
                                            "Latch", "Write", "Touch/Latch"};

// The patches, properties and view positions belong to the row at the same index and may be fewer
// than the rows, hence a bound check before each use.
void list_patches_and_modes(RunStats& stats, MixerTables& facts,
                            const std::vector<StripListEntry>& rows,
                            const std::vector<StripPatch>& patches,
                            const std::vector<RealtimeProps>& props,
                            const std::vector<size_t>& row_views) {
    // snprintf cuts a patch entry with a very long track name to this size; the property lines
    // append the name as a string and keep it whole.
    char text[256];
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& n = chosen_name(rows[i]);
        // A negative program means no patch to list, while program 0 is listed and counted.
        if (i < patches.size() && patches[i].program >= 0) {
            std::snprintf(text, sizeof text, " %s=%d", n.c_str(), patches[i].program);
            stats.midi_patches_list += text;
            ++stats.midi_patches;
        }
        if (i < props.size()) {
            const RealtimeProps& p = props[i];
            if (p.quantize_on || p.duration_on || p.delay_on || p.velocity_on || p.transpose_on) {
                std::string line = "\n      " + n + ":";
                if (p.transpose_on) {
                    // The signs are always printed: octaves 1 and semitones -2 give " transpose +1
                    // oct -2 semi;".
                    std::snprintf(text, sizeof text, " transpose %+d oct %+d semi;", p.octaves,
                                  p.semitones);
                    line += text;
                }
                if (p.velocity_on) {
                    std::snprintf(text, sizeof text, " velocity %d%% %+d;", p.velocity_scale,
                                  p.velocity_offset);
                    line += text;
                }
                if (p.delay_on) {
                    std::snprintf(text, sizeof text, " delay %+d ticks;", p.delay);
                    line += text;
                }
                if (p.quantize_on) {
                    std::snprintf(text, sizeof text, " quantize (swing %d%%);", p.quantize_value);
                    line += text;
                }
                if (p.duration_on) line += " duration;";
                stats.midi_realtime_props_list += line;
                ++stats.midi_realtime_props;
            }
        }
        // The row's entry under its chosen name, else (a row past the view records) the
        // table's entry under that name.
        const ViewState* view = i < row_views.size() && row_views[i] != kNoRow
                                    ? &facts.view_state_table.entries()[row_views[i]].value
                                    : facts.view_state_table.find(n);
        if (view) {
            const int32_t mode = view->automation_mode;
            // A negative mode is passed over as unknown, and mode 1 is Read, which this list
            // leaves out.
            if (mode >= 0 && mode != 1) {
                // A mode past the known six is listed by its number.
                char mode_name[16];
                if (mode <= 5)
                    std::snprintf(mode_name, sizeof mode_name, "%s", kAutomationModeNames[mode]);
                else
                    std::snprintf(mode_name, sizeof mode_name, "%d", mode);
                // A track "Vox" with mode 2 and trim_mode 1 adds " Vox=Touch+Trim".
                stats.automation_not_read_list +=
                    " " + n + "=" + mode_name + (view->trim_mode == 1 ? "+Trim" : "");
                ++stats.automation_not_read;
                // Off tracks appear in both lists, so automation_off is a part of
                // automation_not_read, not an addition to it.
                if (mode == 0) {
                    stats.automation_off_list += " " + n;
                    ++stats.automation_off;
                }
            }
        }
    }
}

// The ranges of every block of content type 0x261c (a marker, the content type, a size that
// is not 0).
std::vector<std::pair<uint64_t, uint64_t>> ranges_of_261c(const uint8_t* bytes, uint64_t length) {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    // Moves on byte by byte, not from block to block, so blocks nested in others are found too and
    // the ranges may overlap. The nine bytes hold the marker, the size at +3 and the type at +7.
    for (uint64_t p = 0; fits(length, p, 9); ++p) {
        if (bytes[p] != 0x5A || le16(bytes + p + 7) != 0x261c) continue;
        const uint32_t size = le32(bytes + p + 3);
        if (size == 0) continue;
        ranges.emplace_back(p, p + kBlockHeaderSize + size);
    }
    return ranges;
}

// The list name's colour is overwritten in any case; `name_overwrites` decides only whether the
// plain name may replace a colour that is already stored.
void store_default_colour(MixerTables& facts, const StripListEntry& row, int32_t colour,
                          bool name_overwrites) {
    auto& table = facts.track_colour_index;
    if (!row.list_name.empty()) table[row.list_name] = colour;
    if (!row.name.empty() && (name_overwrites || !table.count(row.name))) table[row.name] = colour;
}

void colour_by_track_type(MixerTables& facts, const uint8_t* bytes,
                          uint64_t length,
                          const std::vector<StripListEntry>& rows) {
    // The ranges in start order with the largest end so far: a row lies inside one of them
    // when the largest end among those starting at or before it lies after it.
    auto ranges = ranges_of_261c(bytes, length);
    std::sort(ranges.begin(), ranges.end());
    // The largest end is needed because ranges nest: for 10-100 and 20-30 the ends so far are 100
    // and 100, so a row at 50 is found inside although the range that starts nearest before it
    // ended at 30.
    std::vector<uint64_t> max_end(ranges.size());
    for (size_t k = 0; k < ranges.size(); ++k)
        max_end[k] = std::max(ranges[k].second, k ? max_end[k - 1] : 0);
    const auto inside_261c = [&](uint64_t at) {
        // Finds the first range that starts after `at`, so a range starting exactly there still
        // counts, while one ending exactly there does not.
        const auto after = std::upper_bound(
            ranges.begin(), ranges.end(), at,
            [](uint64_t v, const std::pair<uint64_t, uint64_t>& r) { return v < r.first; });
        const size_t count = static_cast<size_t>(after - ranges.begin());
        return count > 0 && max_end[count - 1] > at;
    };
    for (const StripListEntry& row : rows) {
        int32_t colour = 0;
        switch (row.kind) {
            case kStripTrack: colour = inside_261c(row.start) ? 94 : 86; break;
            case kStripMaster: colour = 80; break;
            case kStripVca: colour = 95; break;
            case kStripMidi: colour = 75; break;
            case kStripInstrument: colour = 59; break;
            case kStripVideo: colour = 91; break;
            // This continues the loop over the rows: a row of another kind gets no default colour.
            default: continue;
        }
        store_default_colour(facts, row, colour, true);
    }
}

// The session-list number a MIDI or instrument strip's first output block (0x2036, size
// above 15) names at +21; 0 when it names none.
int32_t strip_output_entry(const uint8_t* bytes, uint64_t length, const StripListEntry& row) {
    const uint64_t limit = std::min(row.end, length);
    // Begins one byte past the row's start, so a marker at the start itself is not considered.
    // Since every byte is tried, the zero at +2, the size and the end within the row serve to sort
    // out 0x5A bytes that begin no block.
    for (uint64_t p = row.start + 1; p + 9 < limit; ++p) {
        if (bytes[p] != 0x5A || bytes[p + 2] != 0) continue;
        const uint32_t size = le32(bytes + p + 3);
        if (size == 0 || p + kBlockHeaderSize + size > limit) continue;
        if (le16(bytes + p + 7) != 0x2036 || size <= 15) continue;
        // The number fills bytes +21 to +24, so 25 bytes must lie before the limit. The first
        // matching block decides; when it is cut short, later ones are not tried.
        if (p + 25 > limit) return 0;
        return static_cast<int32_t>(le32(bytes + p + 21));
    }
    return 0;
}

// Coding 1 and 2 differ only for MIDI and instrument rows, where 1 colours by the number of the
// output's list entry and 2 by its value.
void colour_by_track(RunStats& stats, MixerTables& facts, const uint8_t* bytes, uint64_t length,
                     SessionMemo* memo, const std::vector<StripListEntry>& rows, int32_t coding) {
    std::vector<SessionListEntry> entries;
    scan_session_blocks(bytes, length, entries);
    std::vector<uint32_t> display;
    read_writing_indexes(bytes, length, memo, rows, display);
    for (size_t i = 0; i < rows.size(); ++i) {
        const StripListEntry& row = rows[i];
        uint32_t v = i < display.size() ? display[i] : 0;
        // Without a display index the row's position counts from 1. This also keeps v at 1 or
        // more, so that v - 1 below cannot wrap.
        if (v == 0) {
            v = static_cast<uint32_t>(i + 1);
            ++stats.tracks_no_display_row;
        }
        int32_t colour = 0;
        if (row.kind == kStripVideo) {
            colour = 27;
        } else if (row.kind == kStripMidi || row.kind == kStripInstrument) {
            const int32_t j = strip_output_entry(bytes, length, row);
            // The output number counts from 1, and an entry numbered 0 is treated like no output.
            // The range is tested first, as the entry is read in the same condition.
            if (j < 1 || static_cast<size_t>(j) > entries.size() ||
                entries[static_cast<size_t>(j) - 1].number == 0) {
                ++stats.midi_no_output_default;
                continue;
            }
            const SessionListEntry& entry = entries[static_cast<size_t>(j) - 1];
            if (coding == 1) {
                // Entry 28 gives 27 % 26 = 1 and so the second colour; entry 18 gives 17 & 15 = 1,
                // the same one.
                colour = view_colour_rows[((entry.number - 1) % 26) & 15];
            } else if (entry.has_identifier) {
                ++stats.instrument_feed_default;
                continue;
            } else {
                colour = view_colour_rows[(entry.value & 0xFF) & 15];
            }
        } else {
            // The colours repeat after 16 tracks: v = 17 gives 16 & 15 = 0, the colour of track 1.
            // Tracks past 26 are coloured in the same way and counted as well.
            colour = view_colour_rows[(v - 1) & 15];
            if (v > 26) ++stats.tracks_past_26;
        }
        if (colour > 0) store_default_colour(facts, row, colour, false);
    }
}

}  // namespace

// Of the records A, B, A the counts are 2, 1 and 2: A is kept once and B is ignored.
std::vector<NamedIndexList> keep_live_groups(RunStats& stats, const std::vector<NamedIndexList>& records,
                                             int& stated_strips) {
    stated_strips = -1;
    std::vector<NamedIndexList> kept;
    for (const NamedIndexList& record : records) {
        if (record.name == "<ALL>") {
            stated_strips = std::max(stated_strips, static_cast<int>(record.indexes.size()));
            continue;
        }
        int occurrences = 0;
        for (const NamedIndexList& other : records) occurrences += same_group(record, other);
        // The inner loop also meets the record itself, so a count of 1 means that it has no twin.
        if (occurrences == 1) {
            stats.groups_ignored.insert(record.name);
            continue;
        }
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const NamedIndexList& k) {
            return same_group(k, record);
        });
        if (!seen) kept.push_back(record);
    }
    // The set holds names, so two different single records of one name count once here.
    stats.groups_ignored_count = static_cast<int>(stats.groups_ignored.size());
    return kept;
}

void build_group_masks(RunStats& stats, MixerTables& facts, const std::vector<NamedIndexList>& groups,
                       const std::vector<StripListEntry>& rows,
                       const std::vector<std::string>& strip_names,
                       const std::map<int, uint32_t>& vca_stored_levels) {
    // When the stated strip count differs from the name table, an index may point at the wrong
    // name, so no masks are made at all.
    if (stats.group_strip_mismatch) return;
    int slot = 0;
    for (const NamedIndexList& group : groups) {
        // A value of 0 or more is the strip index of the group's VCA; such a group ends in this
        // branch and is not handled as a fader link below.
        if (group.value >= 0) {
            const uint32_t vca = static_cast<uint32_t>(group.value);
            if (!valid_strip(vca, rows, strip_names) || rows[vca].kind != kStripVca) {
                stats.vca_unresolved.insert(group.name);
                continue;
            }
            // The masks have 32 bits, and a shift by 32 would be undefined. The loop goes on so
            // that each further group is counted.
            if (slot > 31) {
                ++stats.groups_past_32;
                continue;
            }
            const uint32_t mask = 1u << slot;
            bool any_member = false;
            for (const uint32_t member : group.indexes) {
                // The VCA may be listed among its own members but must not follow itself.
                if (!valid_strip(member, rows, strip_names) || member == vca) continue;
                if (rows[member].kind == kStripMaster) {
                    stats.groups_with_master.insert(group.name);
                    continue;
                }
                // Bits add up over the groups: a member of the groups in slots 0 and 2 ends with
                // mask 5.
                facts.vca_follow_masks[strip_names[member]] |= mask;
                any_member = true;
            }
            if (!any_member) continue;  // a VCA without members uses no slot
            const std::string& vca_name = strip_names[vca];
            facts.vca_lead_masks[vca_name] |= mask;
            // The level is held unsigned and cast back to regain its sign: 4294967231 becomes -65,
            // which is -6.5 dB. Without a stored level the VCA gets no entry.
            const auto level = vca_stored_levels.find(group.value);
            if (level != vca_stored_levels.end())
                facts.vca_levels[vca_name] = static_cast<int32_t>(level->second) / 10.0;
            ++stats.vca_groups;
            ++slot;
            continue;
        }

        // Edit groups, like the unknown types below, are only named in the statistics and take no
        // slot.
        if (group.attribute_a == 0) {
            stats.edit_groups.insert(group.name);
            continue;
        }
        if (group.attribute_a != 1 && group.attribute_a != 2) {
            stats.unknown_group_types.insert(group.name);
            continue;
        }
        if (slot > 31) {
            ++stats.groups_past_32;
            continue;
        }
        const uint32_t mask = 1u << slot;
        // The slot is taken before the members are looked at, so unlike a VCA group, a group
        // without usable members still uses one.
        ++slot;
        const bool raw = group.raw_present != 0;
        // A group without raw switches links volume only; with them, each link follows its own
        // byte.
        const bool volume = !raw || group.raw[0] != 0;
        const bool mute = raw && group.raw[1] != 0;
        const bool solo = raw && group.raw[7] != 0;
        const bool automode = raw && group.raw[8] != 0;
        for (const uint32_t member : group.indexes) {
            if (!valid_strip(member, rows, strip_names)) continue;
            if (rows[member].kind == kStripMaster) {
                stats.groups_with_master.insert(group.name);
                continue;
            }
            const std::string& name = strip_names[member];
            if (volume) facts.group_volume_masks[name] |= mask;
            if (mute) facts.group_mute_masks[name] |= mask;
            if (solo) facts.group_solo_masks[name] |= mask;
            if (automode) facts.group_automode_masks[name] |= mask;
        }
        ++stats.fader_link_groups;
        if (raw) {
            std::string others;
            for (int b = 0; b < 32; ++b) {
                // Bytes 0, 1, 7 and 8 became masks above and byte 4 is left out; any other set
                // byte is listed, so "Drums" with bytes 2 and 5 gives "Drums#2 Drums#5".
                if (b == 0 || b == 1 || b == 4 || b == 7 || b == 8 || group.raw[b] == 0) continue;
                char text[160];
                std::snprintf(text, sizeof text, "%s%s#%d", others.empty() ? "" : " ",
                              group.name.c_str(), b);
                others += text;
            }
            if (!others.empty()) stats.group_other_links[group.name] = others;
        }
    }
}

void colour_tracks_by_group(RunStats& stats, MixerTables& facts, const std::vector<NamedIndexList>& groups,
                            const std::vector<StripListEntry>& rows,
                            const std::vector<std::string>& strip_names) {
    std::map<std::string, uint32_t> slot_of;  // member -> slot of the group its colour is from
    for (const NamedIndexList& group : groups) {
        if (!group.flag || group.name == "<ALL>") continue;
        const uint32_t b = group.attribute_b;
        // Slots count from 1; a 0 would wrap in b - 1 below, so the group is counted and gives no
        // colour.
        if (b == 0) {
            ++stats.groups_no_slot;
            continue;
        }
        // Slot 27 comes round to 26 % 26 = 0, and slot 17 to 16 & 15 = 0, so both share the colour
        // of slot 1.
        const int32_t colour = view_colour_rows[((b - 1) % 26) & 15];
        for (const uint32_t member : group.indexes) {
            if (!valid_strip(member, rows, strip_names)) continue;
            const std::string& name = strip_names[member];
            const auto held = slot_of.find(name);
            // For groups in slots 3, 5 and 4, in that order, a member ends with the colour of slot
            // 5; on a tie the earlier group keeps it.
            if (held != slot_of.end() && held->second >= b) continue;
            slot_of[name] = b;
            facts.track_colour_index[name] = colour;
        }
    }
}

void gather_mixer_facts(RunStats& stats, MixerTables& facts, const uint8_t* bytes, uint64_t length,
                        SessionMemo* memo, const std::vector<StripListEntry>& rows,
                        const std::vector<std::string>& strip_names) {
    facts.track_color_coding = read_flag_20a2_b(bytes, length, memo);
    facts.clip_color_coding = read_flag_20a2(bytes, length, memo);

    std::vector<NamedIndexList> records;
    read_named_index_lists_202a(bytes, length, memo, records);
    int stated = -1;
    const std::vector<NamedIndexList> groups = keep_live_groups(stats, records, stated);
    // The count is -1 when no "<ALL>" record states one, and then nothing is compared. The flag
    // has to be set before build_group_masks, which reads it.
    if (stated >= 0 && static_cast<size_t>(stated) != strip_names.size()) {
        stats.group_strip_mismatch = true;
        stats.group_strips_stated = stated;
    }
    std::map<int, uint32_t> vca_stored_levels;
    read_records_2514(bytes, length, memo, rows, vca_stored_levels);
    build_group_masks(stats, facts, groups, rows, strip_names, vca_stored_levels);

    std::vector<ViewState> routing;
    read_track_routing(bytes, length, memo, rows, routing);
    // Each row's entry under its chosen name, by its position in the table (which stays as
    // the table grows; a later row of the same name sets the entry's value, which the listing
    // of the automation modes below reads).
    facts.view_state_table.reserve(facts.view_state_table.size() + 2 * routing.size());
    // Rows past the routing records get no position here; the listing looks them up by name
    // instead.
    std::vector<size_t> row_views(std::min(rows.size(), routing.size()), kNoRow);
    for (size_t i = 0; i < row_views.size(); ++i) {
        // Comments go into a list and not a table, so two rows of one name both keep theirs.
        if (!routing[i].comment.empty())
            facts.comment_pairs.emplace_back(chosen_name(rows[i]), routing[i].comment);
        row_views[i] = register_row(facts.view_state_table, rows[i], routing[i]);
    }
    std::vector<StripPatch> patches;
    read_strip_patches(bytes, length, memo, rows, patches);
    for (size_t i = 0; i < rows.size() && i < patches.size(); ++i)
        if (patches[i].first >= 0) register_row(facts.midi_patch_table, rows[i], patches[i]);
    std::vector<RealtimeProps> props;
    read_records_2502(bytes, length, memo, rows, props);
    for (size_t i = 0; i < rows.size() && i < props.size(); ++i) {
        const RealtimeProps& p = props[i];
        const uint8_t enables[5] = {p.quantize_on, p.duration_on, p.delay_on, p.velocity_on,
                                    p.transpose_on};
        // Only rows with a switch on are registered, so a row with all switches off cannot
        // overwrite the entry of an earlier row of its name.
        if (first_nonzero5(enables) != 0) register_row(facts.realtime_props_table, rows[i], p);
    }

    // Runs after all rows are registered, so rows sharing an entry are listed with its final
    // value.
    list_patches_and_modes(stats, facts, rows, patches, props, row_views);

    // Only a MIDI strip plays another track's instrument: without one, the session is not
    // searched for the links.
    const bool any_midi_row = std::any_of(rows.begin(), rows.end(), [](const StripListEntry& row) {
        return row.kind == kStripMidi;
    });
    if (any_midi_row) {
        std::vector<SessionListEntry> entries;
        scan_session_blocks(bytes, length, entries);
        std::vector<InstrumentLink> links;
        read_instrument_links(bytes, length, rows, entries, links);
        for (const InstrumentLink& link : links) {
            stats.midi_foreign_instrument_list += "\n      " + link.track_name + " -> " + link.target;
            ++stats.midi_foreign_instrument;
        }
    }

    for (const StripListEntry& row : rows)
        if (row.kind == kStripMaster) ++stats.master_faders;

    // Any other coding stores no default colours.
    switch (facts.track_color_coding) {
        case 4: colour_by_track_type(facts, bytes, length, rows); break;
        case 3: colour_tracks_by_group(stats, facts, groups, rows, strip_names); break;
        case 1:
        case 2: colour_by_track(stats, facts, bytes, length, memo, rows,
                                facts.track_color_coding); break;
        default: break;
    }
}
