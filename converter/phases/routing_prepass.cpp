#include "phases/routing_prepass.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "util/console.h"
#include "model/run.h"
#include "model/track_record.h"
#include "platform/platform.h"
#include "plugins/catalog.h"
#include "loader/byte_reader.h"
#include "phases/name_groups.h"
#include "phases/reading_phase.h"
#include "readers/block_lists.h"
#include "model/plugin_rows.h"
#include "readers/track_lists.h"

namespace {

constexpr uint64_t kFaderLevelOffset = 10;  // a strip's fader position is its block's P + 10

bool is_alt_takes(const TrackRecord& track) {
    return track.name.find("[alt takes]") != std::string::npos;
}

const IndexListEntry* index_list_named(const std::vector<IndexListEntry>& lists,
                                       const std::string& name, bool bus_only) {
    for (const IndexListEntry& list : lists)
        if (list.name == name && (!bus_only || list.kind == 2)) return &list;
    return nullptr;
}

std::string plugin_name(Run& run, const PluginRecord& insert) {
    const CatalogRecord* row = find_catalog_record(run, plugin_key(insert));
    return row && row->display_name ? row->display_name : insert.code;
}

// The key name with a last "." suffix of at most one character taken off (Bus.L -> Bus).
std::string without_leg_suffix(const std::string& key) {
    const size_t dot = key.rfind('.');
    if (dot == std::string::npos || key.size() - dot - 1 > 1) return key;
    return key.substr(0, dot);
}

// True when `first` and `second` name the two single-index legs of one two-index bus.
bool legs_of_one_bus(const std::vector<IndexListEntry>& lists, const std::string& first,
                     const std::string& second) {
    const IndexListEntry* a = index_list_named(lists, first, true);
    const IndexListEntry* b = index_list_named(lists, second, true);
    if (!a || !b || a->indexes.size() != 1 || b->indexes.size() != 1) return false;
    for (const IndexListEntry& bus : lists) {
        if (bus.kind != 2 || bus.indexes.size() != 2) continue;
        const uint32_t x = a->indexes[0], y = b->indexes[0];
        if ((bus.indexes[0] == x && bus.indexes[1] == y) ||
            (bus.indexes[0] == y && bus.indexes[1] == x))
            return true;
    }
    return false;
}

bool is_channel_word(const std::string& leg) {
    static const char* const kWords[] = {"L",  "R",  "C",   "Lc",  "Rc",  "Ls",  "Rs",
                                         "S",  "Cs", "Lss", "Rss", "Lsr", "Rsr", "LFE"};
    for (const char* word : kWords)
        if (leg == word) return true;
    return false;
}

// Reads the surround panner values of `strip` from its fader block: seven position values
// 16 bytes into the block (a block of at least 40 bytes), seven more for a stereo strip with a
// block of at least 68 bytes, and the divergence at 0x4C (at least 80 bytes).
bool read_surround_panner(const uint8_t* bytes, uint64_t length, const MixerStripRecord& strip,
                          SurroundRoute& route) {
    if (!bytes || strip.fader_position < kFaderLevelOffset) return false;
    const uint64_t p = strip.fader_position - kFaderLevelOffset;
    if (!fits(length, p, 9) || bytes[p] != 0x5A || le16(bytes + p + 7) != 0x1029) return false;
    const uint64_t size = le32(bytes + p + 3);
    if (size < 40 || !fits(length, p, 7 + size)) return false;
    for (int k = 0; k < 7; ++k) route.positions[k] = static_cast<int32_t>(le32(bytes + p + 16 + 4 * k));
    if (route.stereo && size >= 68)
        for (int k = 0; k < 7; ++k)
            route.positions[7 + k] = static_cast<int32_t>(le32(bytes + p + 44 + 4 * k));
    if (size >= 80) {
        const double divergence = static_cast<int32_t>(le32(bytes + p + 0x4C)) / 6553600.0;
        route.divergence = std::min(1.0, std::max(0.0, divergence));
    }
    return true;
}

}  // namespace

std::vector<std::string> routing_channel_names(const std::vector<ChannelRecord>& channels,
                                               const FaderStrips& strips) {
    std::vector<std::string> names;
    names.reserve(channels.size());
    for (const ChannelRecord& channel : channels) {
        const MixerStripRecord* strip = strips.first_fader_within(channel.start, channel.end);
        names.push_back(strip ? strip->name : channel.name);
    }
    return names;
}

std::vector<std::string> routing_channel_names(const std::vector<ChannelRecord>& channels,
                                               const std::vector<MixerStripRecord>& strips) {
    return routing_channel_names(channels, FaderStrips(strips));
}

namespace {

// The output tracks found by name, by strip name and by key (strip name, else name); every
// answer is the one a walk over the tracks in track order gives. Each grouping is made when a
// pass first asks it, then kept for the pass: a session without sends, outputs into auxes or
// keys asks none, and its tracks are not hashed at all.
class TrackIndex {
public:
    explicit TrackIndex(const std::vector<TrackRecord>& list) : tracks_(list) {}

    // The tracks (not alternate takes) whose strip name is `name`, in track order.
    std::vector<int32_t> of_strip(const std::string& name) const {
        std::vector<int32_t> found;
        const NameGroups& groups = by_strip();
        const std::vector<bool>& alt = alt_takes();
        for (uint32_t j = groups.first(name, StripOf{tracks_}); j != NameGroups::kNone; j = groups.next(j))
            if (!alt[j]) found.push_back(static_cast<int32_t>(j));
        return found;
    }
    // The first of them; -1 none.
    int32_t first_of_strip(const std::string& name) const { return first_of_strip(name, false); }
    // The first alternate-takes track with the strip name `name`; -1 none.
    int32_t first_alt_of_strip(const std::string& name) const { return first_of_strip(name, true); }
    // Whether a track that is not an alternate take has the key `key`.
    bool has_written_key(const std::string& key) const {
        const NameGroups& groups = by_key();
        const std::vector<bool>& alt = alt_takes();
        for (uint32_t j = groups.first(key, KeyOf{tracks_}); j != NameGroups::kNone; j = groups.next(j))
            if (!alt[j]) return true;
        return false;
    }
    // Whether a track is named `name`.
    bool has_name(const std::string& name) const {
        return by_name().first(name, NameOf{tracks_}) != NameGroups::kNone;
    }
    // The first track named `source` or with the strip name `source`; -1 none.
    int32_t first_named_or_of_strip(const std::string& source) const {
        const uint32_t a = by_name().first(source, NameOf{tracks_});
        const uint32_t b = by_strip().first(source, StripOf{tracks_});
        const uint32_t first = std::min(a, b);  // kNone is the largest
        return first == NameGroups::kNone ? -1 : static_cast<int32_t>(first);
    }

private:
    struct NameOf {
        const std::vector<TrackRecord>& tracks;
        const std::string& operator()(size_t j) const { return tracks[j].name; }
    };
    struct StripOf {
        const std::vector<TrackRecord>& tracks;
        const std::string& operator()(size_t j) const { return tracks[j].strip_name; }
    };
    struct KeyOf {
        const std::vector<TrackRecord>& tracks;
        const std::string& operator()(size_t j) const {
            return tracks[j].strip_name.empty() ? tracks[j].name : tracks[j].strip_name;
        }
    };

    int32_t first_of_strip(const std::string& name, bool alt_wanted) const {
        const NameGroups& groups = by_strip();
        const std::vector<bool>& alt = alt_takes();
        for (uint32_t j = groups.first(name, StripOf{tracks_}); j != NameGroups::kNone; j = groups.next(j))
            if (alt[j] == alt_wanted) return static_cast<int32_t>(j);
        return -1;
    }

    const NameGroups& by_name() const {
        if (!by_name_) by_name_.emplace(tracks_.size(), NameOf{tracks_}, false);
        return *by_name_;
    }
    const NameGroups& by_strip() const {
        if (!by_strip_) by_strip_.emplace(tracks_.size(), StripOf{tracks_}, false);
        return *by_strip_;
    }
    const NameGroups& by_key() const {
        if (!by_key_) by_key_.emplace(tracks_.size(), KeyOf{tracks_}, false);
        return *by_key_;
    }
    // Per track: an alternate-takes track.
    const std::vector<bool>& alt_takes() const {
        if (!alt_takes_) {
            alt_takes_.emplace(tracks_.size());
            for (size_t j = 0; j < tracks_.size(); ++j) (*alt_takes_)[j] = is_alt_takes(tracks_[j]);
        }
        return *alt_takes_;
    }

    const std::vector<TrackRecord>& tracks_;
    // Made on first use by the const questions above; the tracks do not change during the pass.
    mutable std::optional<std::vector<bool>> alt_takes_;
    mutable std::optional<NameGroups> by_name_, by_strip_, by_key_;
};

// The index lists by name, each the first of its name, and the first bus of its name.
struct ListIndex {
    std::unordered_map<std::string, const IndexListEntry*> any, bus;

    explicit ListIndex(const std::vector<IndexListEntry>& lists) {
        for (const IndexListEntry& list : lists) {
            any.emplace(list.name, &list);
            if (list.kind == 2) bus.emplace(list.name, &list);
        }
    }
    const IndexListEntry* named(const std::string& name, bool bus_only) const {
        const auto& map = bus_only ? bus : any;
        const auto found = map.find(name);
        return found == map.end() ? nullptr : found->second;
    }
};

// The pre-pass's inputs, each list empty where the caller gave none, and the channel names.
struct PrepassInputs {
    const RoutingInputs& in;
    const std::vector<ChannelRecord>& channels;
    const std::vector<MixerStripRecord>& strips;
    const std::vector<IndexListEntry>& lists;
    const std::vector<InsertLink>& links;
    const IdNames& key_names;
    const InsertsByStrip& inserts;
    const std::vector<TrackRecord>& tracks;
    const InsertNameTable& table;
    const FaderStrips& fader_strips;
    const std::vector<std::string>& names;  // per channel
    TrackIndex track_index;
    ListIndex list_index;
};

template <class T>
const T& given_or_empty(const T* given) {
    static const T empty;
    return given ? *given : empty;
}

PrepassInputs prepass_inputs(const RoutingInputs& in, const FaderStrips& fader_strips,
                             const std::vector<std::string>& names) {
    PrepassInputs p{in,
                    given_or_empty(in.channels),
                    given_or_empty(in.strips),
                    given_or_empty(in.index_lists),
                    given_or_empty(in.links),
                    given_or_empty(in.key_names),
                    given_or_empty(in.inserts),
                    given_or_empty(in.tracks),
                    given_or_empty(in.names),
                    fader_strips,
                    names,
                    TrackIndex(given_or_empty(in.tracks)),
                    ListIndex(given_or_empty(in.index_lists))};
    return p;
}

// 2. Alternate-take feeds.
void feed_alternate_takes(const PrepassInputs& p, RoutingFacts& facts) {
    if (p.links.empty()) return;
    std::unordered_map<uint64_t, size_t> channel_at;  // the first channel starting at a position
    for (size_t k = 0; k < p.channels.size(); ++k) channel_at.emplace(p.channels[k].start, k);
    for (const InsertLink& link : p.links) {
        const auto a = channel_at.find(link.referring_start);
        const auto b = channel_at.find(link.carrying_start);
        if (a == channel_at.end() || b == channel_at.end()) continue;
        const std::string& b_name = p.names[b->second];
        const int32_t alt = p.track_index.first_alt_of_strip(b_name);
        if (alt < 0) continue;
        const int32_t value = static_cast<int32_t>(link.pair_end);
        auto maximum = facts.alt_take_channels.find(b_name);
        if (maximum == facts.alt_take_channels.end() || value + 1 >= maximum->second)
            facts.alt_take_channels[b_name] = value + 1;
        facts.alt_take_feeds[p.names[a->second]].emplace_back(alt, value - 1);
    }
}

// The pan a send from channel `name` is written with, counting the pans it cannot carry.
double send_pan(const SendRecord& send, const MixerStripRecord* strip, const std::string& name,
                RunStats& stats) {
    double pan = 0.0;
    if (send.pan_channels > 1) {
        const bool stereo_source = strip ? strip->stereo != 0 : send.pan_right != 0;
        if (stereo_source) {
            if (send.pan_left != -100 || send.pan_right != 100)
                stats.stereo_send_pan_tracks.insert(name);
        } else {
            pan = std::min(std::max(send.pan_left, -100), 100) / 100.0;
            if (send.pan_left != 0) ++stats.sends_panned;
        }
    }
    if (!send.pan_lane.points.empty() || !send.second_pan_lane.points.empty())
        ++stats.send_pan_lanes_dropped;
    return pan;
}

// 3. Sends into receives.
void route_sends(const PrepassInputs& p, RunStats& stats, RoutingFacts& facts) {
    for (size_t k = 0; k < p.channels.size(); ++k) {
        const ChannelRecord& channel = p.channels[k];
        const std::string& name = p.names[k];
        if (channel.sends.empty()) continue;
        const MixerStripRecord* strip = p.fader_strips.first_named(name);
        const std::vector<int32_t> sources = p.track_index.of_strip(name);
        for (const SendRecord& send : channel.sends) {
            int distinct = 0;
            std::string destination = lookup_name(p.table, send.destination, &distinct);
            if (!destination.empty()) {
                ++stats.outputs_into_aux_by_input;
                if (!(p.in.pair_sides && p.in.pair_sides->count(destination)))
                    ++stats.mono_legs_paired;
                if (distinct > 1) ++stats.split_bus_sends;
            } else {
                destination = send.destination;
            }
            const double pan = send_pan(send, strip, name, stats);

            if (sources.empty()) continue;
            std::vector<ReceiveEntry>& receives = facts.receives[destination];
            for (const int32_t j : sources) {
                ReceiveEntry entry;
                entry.source = j;
                entry.gain_db = send.gain_db;
                entry.post_fader = send.post_fader;
                entry.volume_lane = send.volume_lane;
                entry.mute_lane = send.mute_lane;
                entry.pan = pan;
                receives.push_back(std::move(entry));
            }
        }
    }
}

// 4. Unlinked multi-mono pairs: two neighbouring inserts of one plug-in keyed off the two
// legs of one stereo bus. The second ones are returned: their keys count as unresolved.
std::set<const PluginRecord*> find_multimono_seconds(Run& run, const PrepassInputs& p) {
    std::set<const PluginRecord*> multimono_second;
    for (const auto& strip : p.inserts) {
        const auto& list = strip.second;
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            const PluginRecord* first = list[i];
            const PluginRecord* second = list[i + 1];
            if (!first || !second || first->key_id < 0 || second->key_id < 0 ||
                first->key_id == second->key_id)
                continue;
            const std::string name = plugin_name(run, *first);
            if (name != plugin_name(run, *second)) continue;
            const auto a = p.key_names.find(first->key_id);
            const auto b = p.key_names.find(second->key_id);
            if (a == p.key_names.end() || b == p.key_names.end()) continue;
            if (!legs_of_one_bus(p.lists, a->second, b->second)) continue;
            multimono_second.insert(second);
            say("  NOTE: '%s' carries what looks like ONE unlinked MULTI-MONO\n"
                "    %s: two records, keyed off '%s' and '%s'. It is written\n"
                "    as two stereo plug-ins IN SERIES, which compresses twice --\n"
                "    Pro Tools runs one per channel in parallel. Known gap.\n",
                strip.first.c_str(), name.c_str(), a->second.c_str(), b->second.c_str());
        }
    }
    return multimono_second;
}

// 5. Outputs that play into an aux that takes their bus.
void route_outputs_into_auxes(const PrepassInputs& p, RoutingFacts& facts) {
    for (size_t k = 0; k < p.channels.size(); ++k) {
        const ChannelRecord& channel = p.channels[k];
        if (channel.output_bus.empty()) continue;
        const std::string destination = lookup_name(p.table, channel.output_bus);
        if (destination.empty() || destination == p.names[k]) continue;
        const int32_t source = p.track_index.first_of_strip(p.names[k]);
        const bool destination_written = p.track_index.has_written_key(destination);
        if (source < 0 || !destination_written) continue;
        facts.no_main_send.insert(p.names[k]);
        facts.routed_outputs[destination].push_back(source);
    }
}

// 6. Channels without an output.
void mark_channels_without_output(const PrepassInputs& p, RunStats& stats, RoutingFacts& facts) {
    std::set<std::string> listed_without_output;
    for (size_t k = 0; k < p.channels.size(); ++k) {
        if (!p.channels[k].no_output || p.track_index.first_of_strip(p.names[k]) < 0) continue;
        facts.no_main_send.insert(p.names[k]);
        if (listed_without_output.insert(p.names[k]).second)
            stats.no_output_tracks.push_back(p.names[k]);
    }
}

// The legs of a surround bus: the single-index buses named after it, in index order; false
// when a leg is not named as a channel or their number is not the bus's width.
bool read_surround_legs(const std::vector<IndexListEntry>& lists, const IndexListEntry& bus,
                        SurroundRoute& route, size_t& leg_count) {
    std::vector<std::pair<uint32_t, std::string>> legs;
    for (const IndexListEntry& list : lists) {
        if (list.kind != 2 || list.indexes.size() != 1 || list.name.size() <= bus.name.size() ||
            list.name.compare(0, bus.name.size(), bus.name) != 0)
            continue;
        std::string leg = list.name.substr(bus.name.size());
        while (!leg.empty() && (leg[0] == '.' || leg[0] == ' ')) leg.erase(0, 1);
        legs.emplace_back(list.indexes[0], leg);
    }
    std::stable_sort(legs.begin(), legs.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    bool placeable = static_cast<int32_t>(legs.size()) == route.width;
    for (const auto& leg : legs) {
        route.legs.push_back(leg.second);
        placeable = placeable && is_channel_word(leg.second);
    }
    leg_count = legs.size();
    return placeable;
}

// The surround route of the channel `name` out to `bus`: placed into the facts when its legs
// and its panner are read, counted unplaceable when not.
void route_surround(const PrepassInputs& p, const ChannelRecord& channel, const std::string& name,
                    const IndexListEntry& bus, RunStats& stats, RoutingFacts& facts) {
    SurroundRoute route;
    route.width = static_cast<int32_t>(bus.indexes.size());
    size_t leg_count = 0;
    const bool placeable = read_surround_legs(p.lists, bus, route, leg_count);
    const MixerStripRecord* strip = p.fader_strips.first_named(name);
    route.stereo = strip ? strip->stereo : 0;
    const bool panner = strip && read_surround_panner(p.in.bytes, p.in.length, *strip, route);
    route.panner_found = panner ? 1 : 0;
    if (environment_has("PTX_DEBUG_SURR"))
        std::fprintf(stderr, "SURR route %s -> %s W %d legs %d ok %d have %d stereo %d v %d %d %d\n",
                     name.c_str(), channel.output_bus.c_str(), route.width,
                     static_cast<int>(leg_count), placeable ? 1 : 0, panner ? 1 : 0,
                     static_cast<int>(route.stereo), route.positions[0], route.positions[1],
                     route.positions[2]);
    if (placeable && panner) {
        route.has_level_lane = strip->has_level_lane;
        route.level_lane = strip->level_lane;
        route.level_db = strip->has_level_lane ? strip->level_lane.initial / 10.0 : route.level_db;
        route.position_lanes = strip->position_lanes;
        facts.surround_routes[name] = std::move(route);
    } else {
        ++stats.surround_unplaceable;
    }
}

// 7. Aux input widths and surround routes.
void route_wide_channels(const PrepassInputs& p, RunStats& stats, RoutingFacts& facts) {
    const NameTable<int>& track_channels = given_or_empty(p.in.track_channels);
    for (size_t k = 0; k < p.channels.size(); ++k) {
        const ChannelRecord& channel = p.channels[k];
        const std::string& name = p.names[k];
        if (channel.input_kind == 2) {
            const IndexListEntry* input = p.list_index.named(channel.input_bus, true);
            if (input && input->indexes.size() > 2) {
                facts.aux_input_widths[name] = static_cast<int32_t>(input->indexes.size());
                continue;
            }
        }
        if (channel.output_bus.empty()) continue;
        const IndexListEntry* bus = p.list_index.named(channel.output_bus, true);
        if (!bus || bus->indexes.size() <= 2) continue;
        const int* recorded = track_channels.find(name);
        if (recorded && *recorded > 2) continue;
        route_surround(p, channel, name, *bus, stats, facts);
    }
}

// 8. Numbers of the tracks that exist only as send destinations, after the list and the
// video tracks, in name order.
void number_receive_only_tracks(const PrepassInputs& p, RoutingFacts& facts) {
    int32_t next = static_cast<int32_t>(p.tracks.size()) + p.in.video_tracks;
    for (const auto& destination : facts.receives)
        if (!p.track_index.has_name(destination.first))
            facts.receive_only_numbers[destination.first] = next++;
}

// The track a key's source plays on: a listed track by name or strip name, else a track that
// exists only as a send destination; -1 none.
int32_t key_source_track(const PrepassInputs& p, const RoutingFacts& facts,
                         const std::string& source) {
    const int32_t listed = p.track_index.first_named_or_of_strip(source);
    if (listed >= 0) return listed;
    const auto only = facts.receive_only_numbers.find(source);
    return only != facts.receive_only_numbers.end() ? only->second : -1;
}

// The keys the side-chain pass leaves behind for the passes after it.
struct KeyLeftovers {
    std::set<const PluginRecord*> unresolved;  // inserts whose key has no source
    std::set<std::string> unresolvable_keys;   // key names the name table does not know
};

// Records `insert`'s key `key`, from the track `index`, among its strip's keys.
void wire_key(const PluginRecord* insert, size_t position, const std::string& key, int32_t index,
              StripKeys& keys, SidechainKeys& sidechain, RunStats& stats) {
    const auto found = std::find(keys.key_names.begin(), keys.key_names.end(), key);
    const size_t p = static_cast<size_t>(found - keys.key_names.begin());
    const bool is_new = found == keys.key_names.end();
    if (is_new) keys.key_names.push_back(key);
    sidechain.key_input_pair[insert] = static_cast<int>(p);
    if (is_new && p == 0) {
        keys.first_source = index;
        keys.first_key_name = key;
        keys.first_keyed_insert = static_cast<int32_t>(position);
        ++stats.keys_wired_34;
    } else if (is_new) {
        keys.further_sources.push_back(index);
        ++stats.keys_wired_56;
    }
    if (p > 0) sidechain.keyed_inserts.insert(insert);
}

// 9. Side-chain keys.
KeyLeftovers wire_side_chain_keys(const PrepassInputs& p,
                                  const std::set<const PluginRecord*>& multimono_second,
                                  RunStats& stats, RoutingFacts& facts) {
    KeyLeftovers left;
    for (const auto& strip : p.inserts) {
        const auto& list = strip.second;
        for (size_t position = 0; position < list.size(); ++position) {
            const PluginRecord* insert = list[position];
            if (!insert || insert->key_id < 0) continue;
            const auto key_entry = p.key_names.find(insert->key_id);
            if (multimono_second.count(insert) || key_entry == p.key_names.end()) {
                ++stats.keys_unresolved;
                left.unresolved.insert(insert);
                continue;
            }
            const std::string& key = key_entry->second;
            const std::string shortened = without_leg_suffix(key);
            std::string source = lookup_name(p.table, key);
            if (source.empty()) {
                left.unresolvable_keys.insert(key);
                source = lookup_name(p.table, shortened);
            }
            const bool looked_up = !source.empty();
            if (!looked_up) source = key;
            int32_t index = key_source_track(p, facts, source);
            if (index < 0) {
                std::string short_source = lookup_name(p.table, shortened);
                if (short_source.empty()) short_source = shortened;
                index = key_source_track(p, facts, short_source);
            }
            if (index < 0) {
                ++stats.keys_unresolved;
                left.unresolved.insert(insert);
                continue;
            }
            wire_key(insert, position, key, index, facts.keys[strip.first], facts.sidechain, stats);
            if (!looked_up) facts.key_buses.insert(source);
        }
    }
    return left;
}

// 10. Inserts keyed off a source that could not be wired hear the strip's first key;
// inserts on the first key take it.
void settle_foreign_keys(const PrepassInputs& p, const std::set<const PluginRecord*>& unresolved,
                         Run& run, RunStats& stats, RoutingFacts& facts) {
    for (const auto& strip_keys : facts.keys) {
        const auto list = p.inserts.find(strip_keys.first);
        if (list == p.inserts.end()) continue;
        const StripKeys& keys = strip_keys.second;
        for (size_t position = 0; position < list->second.size(); ++position) {
            const PluginRecord* insert = list->second[position];
            if (!insert) continue;
            if (static_cast<int32_t>(position) > keys.first_keyed_insert && unresolved.count(insert)) {
                ++stats.keys_foreign;
                ++stats.keys_foreign_list[plugin_name(run, *insert)];
                --stats.keys_unresolved;
            }
            const auto key = p.key_names.find(insert->key_id);
            if (insert->key_id >= 0 && key != p.key_names.end() && key->second == keys.first_key_name)
                facts.sidechain.keyed_inserts.insert(insert);
        }
    }
}

// A key the name table cannot resolve that shares a bus channel with a send-only track
// makes that track a key bus.
void mark_key_buses(const PrepassInputs& p, const std::set<std::string>& unresolvable_keys,
                    RoutingFacts& facts) {
    for (const std::string& key : unresolvable_keys) {
        const IndexListEntry* key_list = p.list_index.named(key, false);
        if (!key_list) continue;
        for (const auto& only : facts.receive_only_numbers) {
            const IndexListEntry* bus = p.list_index.named(only.first, false);
            if (!bus) continue;
            for (const uint32_t index : key_list->indexes)
                if (std::find(bus->indexes.begin(), bus->indexes.end(), index) != bus->indexes.end())
                    facts.key_buses.insert(only.first);
        }
    }
}

}  // namespace

RoutingFacts run_routing_prepass(Run& run, const RoutingInputs& in) {
    RunStats& stats = run.stats;
    RoutingFacts facts;
    static const std::vector<MixerStripRecord> no_strips;
    const FaderStrips own_strips(in.fader_strips ? no_strips : given_or_empty(in.strips));
    const FaderStrips& fader_strips = in.fader_strips ? *in.fader_strips : own_strips;
    // 1. Channel names, and the strip each channel plays through: the caller's when it has them.
    std::vector<std::string> own_names;
    if (!in.channel_names)
        own_names = routing_channel_names(given_or_empty(in.channels), fader_strips);
    const PrepassInputs p =
        prepass_inputs(in, fader_strips, in.channel_names ? *in.channel_names : own_names);
    feed_alternate_takes(p, facts);
    route_sends(p, stats, facts);
    const std::set<const PluginRecord*> multimono_second = find_multimono_seconds(run, p);
    route_outputs_into_auxes(p, facts);
    mark_channels_without_output(p, stats, facts);
    route_wide_channels(p, stats, facts);
    number_receive_only_tracks(p, facts);
    if (in.no_sidechain) return facts;
    const KeyLeftovers left = wire_side_chain_keys(p, multimono_second, stats, facts);
    settle_foreign_keys(p, left.unresolved, run, stats, facts);
    mark_key_buses(p, left.unresolvable_keys, facts);
    return facts;
}

RoutingFacts prepare_routing(Run& run, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                             const std::vector<ChannelRecord>& channels,
                             const std::vector<MixerStripRecord>& strips,
                             const InsertsByStrip& inserts, const std::vector<TrackRecord>& tracks,
                             const std::map<std::string, int>& pair_sides,
                             const NameTable<int>& track_channels, int32_t video_tracks,
                             bool no_sidechain) {
    const FaderStrips fader_strips(strips);
    const std::vector<std::string> names = routing_channel_names(channels, fader_strips);
    InsertNameTable table;
    build_insert_name_table(bytes, length, memo, channels, names, table);
    std::vector<IndexListEntry> lists;
    read_block_list(bytes, length, memo, lists);
    std::vector<InsertLink> links;
    read_writing_lists(bytes, length, lists, channels, links);
    IdNames key_names;
    read_id_names_260e(bytes, length, memo, key_names);

    RoutingInputs in;
    in.channels = &channels;
    in.strips = &strips;
    in.names = &table;
    in.index_lists = &lists;
    in.links = &links;
    in.key_names = &key_names;
    in.inserts = &inserts;
    in.tracks = &tracks;
    in.pair_sides = &pair_sides;
    in.track_channels = &track_channels;
    in.video_tracks = video_tracks;
    in.no_sidechain = no_sidechain;
    in.bytes = bytes;
    in.length = length;
    in.fader_strips = &fader_strips;
    in.channel_names = &names;
    return run_routing_prepass(run, in);
}
