// The console summary after the project is written: what was read, where the project went,
// and then, topic by topic, every count and note about what was carried, changed or left out.
// Everything goes through `say`; the summary changes no run state except `even_trims`.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "readers/ara_edit_set.h"
#include "readers/mixer_strips.h"
#include "readers/saved_by.h"
#include "readers/tempo_readers.h"
#include "readers/track_lists.h"

struct Run;

struct ConvertOptions;
struct RunStats;
struct SessionModel;
class SessionMemo;

// The session facts the summary prints beside the run's counters. The conversion gathers them
// from the session bytes and the phases' containers; tests fill them directly.
struct ConsoleSummaryFacts {
    SavedBy saved_by;                          // read again from the session bytes
    int version_byte = 0;                      // the session format version; 0 unknown
    int strips_read = 0;                       // mixer strips whose fader, pan and mute were read
    int dual_pan_points = 0;                   // over those strips: their dual-pan points
    int dual_pan_strips = 0;                   //   and how many strips have any
    std::vector<MeterEvent> meters;            // the session's meter events
    std::vector<NamedIndexList> groups;        // the live mix/VCA groups
    std::vector<HardwareInsert> hardware_inserts;
    bool timebase_records_none = false;        // the session holds no timebase records at all
    bool sync_offsets_present = false;         // some audio region has a sync offset, and the
                                               // offsets did not match the regions one by one
    std::vector<AraEditSet> ara_edit_sets;     // the session's ARA edit sets
    std::vector<uint8_t> ara_merged;           // per edit set: 1 when it reached the project
    std::map<std::string, int> trims_per_strip;  // active one-channel Trims with polarity on
    int32_t track_color_coding = -1;           // the session's colour codings; -1 unstated
    int32_t clip_color_coding = -1;
    std::map<std::string, double> vca_levels;  // VCA name -> stored level in dB
    std::map<std::string, int32_t> midi_clip_groups;  // MIDI track name -> clip groups on it
};

// The summary of one conversion: gathers the facts and prints both halves.
// `version_byte` is the session format version as the loader reports it.
void print_console_summary(Run& run, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                           const ConvertOptions& options,
                           const SessionModel& model, int version_byte);

// The facts of the session that the summary reads beside the run's counters.
ConsoleSummaryFacts gather_console_summary_facts(const RunStats& stats, const uint8_t* bytes,
                                                 uint64_t length, SessionMemo* memo,
                                                 const SessionModel& model);

// The strip counts of the facts: strips whose values were read, and their dual-pan points.
void count_summary_strips(const std::vector<MixerStripRecord>& strips, ConsoleSummaryFacts& facts);

// Each group record listed twice or more, once, in first-seen order; "<ALL>" and the records
// listed once are no live groups.
std::vector<NamedIndexList> live_group_records(const std::vector<NamedIndexList>& records);

// Both halves, from the facts, the options and the run state.
void print_console_summary_text(Run& run, const ConsoleSummaryFacts& facts, const ConvertOptions& options);

// The first half: the opening block, MIDI, mixer and routing, automation, tempo, clips, the
// stand-in and colour switches, meter and markers, colours and groups.
void print_summary_reading(const Run& run, const ConsoleSummaryFacts& facts, const ConvertOptions& options);

// The second half: track states, folders, Clip Effects, Melodyne and stand-ins, timebase and
// clock notes, plug-in builds and surround, video, clip placement, fades, alternate playlists,
// the plug-in section and the multi-mono warning (the summary's last line).
void print_summary_tracks(Run& run, const ConsoleSummaryFacts& facts, const ConvertOptions& options);

// List forms of the summary.
// " \"a\", \"b\"": every name quoted; with `capped`, the first 12 and ", ..." when there are more.
std::string summary_quoted_list(const std::vector<std::string>& names, bool capped);
// One say per entry: " a", then ", b" for each further one.
void say_comma_list(const std::vector<std::string>& entries);
// The same with each entry's count: " a (2)", ", b (3)".
void say_counted_comma_list(const std::map<std::string, int>& entries);
// One "      %s\n" line per entry.
void say_indented_lines(const std::vector<std::string>& entries);

// One counter line of the summary, said only when its counter is not 0: `text` takes the
// counter for its %d and, when `list` is set, that list of names for its %s after it.
struct SummaryCountLine {
    int RunStats::*counter;
    const char* text;
    std::string RunStats::*list = nullptr;
    const char* text_for_one = nullptr;  // the text when the count is 1, where it differs
};
// Says the lines in their order, each whose counter is not 0.
void say_count_lines(const RunStats& stats, std::initializer_list<SummaryCountLine> lines);

// False when the damage scan found the session cut short or broken: what the tool could not
// read is then the file's damage, and the summary does not ask for the session to be sent in.
bool may_ask_for_the_session(const Run& run);
