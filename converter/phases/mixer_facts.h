// What the track writer and the console summary need per Pro Tools track name beyond the
// output tracks themselves: the colour-coding and click switches, mix groups and VCA groups
// as REAPER group masks, view states, comments, MIDI patches and Real-Time Properties,
// automation modes that are not Read, instruments played from another track, and the default
// track colours of Pro Tools' colour coding. The tables land in the session model's mixer facts,
// the counts and lists in the run's statistics.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "readers/track_lists.h"

struct Run;
struct RunStats;
struct MixerTables;
class SessionMemo;

// Reads the session's mixer facts into `facts`. `rows` are the session's strip rows in order;
// `strip_names` is the session's track-name table, a strip index names the entry at that
// position.
void gather_mixer_facts(RunStats& stats, MixerTables& facts, const uint8_t* bytes, uint64_t length,
                        SessionMemo* memo, const std::vector<StripListEntry>& rows,
                        const std::vector<std::string>& strip_names);

// The groups that count: each group record listed twice or more (Pro Tools lists a live group
// in the Mix and in the Edit list) is kept once, in first-seen order; a record listed once is
// named in groups_ignored and dropped. "<ALL>" is no group: its largest index count is
// returned in `stated_strips` (-1 when there is none).
std::vector<NamedIndexList> keep_live_groups(RunStats& stats, const std::vector<NamedIndexList>& records,
                                             int& stated_strips);

// Group masks and VCA links of the kept groups, one slot per linked group (at most 32).
// `vca_stored_levels` maps a strip index to a VCA's stored level in tenths of a dB.
void build_group_masks(RunStats& stats, MixerTables& facts, const std::vector<NamedIndexList>& groups,
                       const std::vector<StripListEntry>& rows,
                       const std::vector<std::string>& strip_names,
                       const std::map<int, uint32_t>& vca_stored_levels);

// Default colours by colour coding 3 (by group): each member strip takes the colour of the
// group with the highest slot it belongs to.
void colour_tracks_by_group(RunStats& stats, MixerTables& facts, const std::vector<NamedIndexList>& groups,
                            const std::vector<StripListEntry>& rows,
                            const std::vector<std::string>& strip_names);
