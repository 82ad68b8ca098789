#include "phases/folder_pass.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "model/run.h"
#include "model/track_record.h"
#include "phases/name_groups.h"
#include "loader/block_container.h"
#include "readers/track_lists.h"

namespace {

constexpr uint32_t kBasicFolder = 11;
constexpr size_t kMaxNesting = 16;

struct Walk {
    const std::vector<TrackListEntry>& records;
    const std::vector<TrackRecord>& tracks;
    std::vector<int> record_of;  // per output track its record, or -1

    bool is_folder(int r) const { return r >= 0 && records[static_cast<size_t>(r)].folder_flag != 0; }
    bool is_basic(int r) const {
        return is_folder(r) && records[static_cast<size_t>(r)].type == kBasicFolder;
    }
    // The track opens record r's folder: r is a folder and the track carries its name.
    bool track_is_folder(size_t j) const {
        const int r = record_of[j];
        return is_folder(r) && tracks[j].strip_name == records[static_cast<size_t>(r)].name;
    }
};

std::string close_text(int change) {
    char text[16];
    std::snprintf(text, sizeof text, "2 %d", change);
    return text;
}

// One attempt of the nested method with the given parents. False when the nesting cannot be
// written (too deep, a cycle, or an order the folders cannot follow).
bool nested_attempt(const Walk& walk, const std::vector<int>& parent, std::vector<bool>& has_children,
                    std::vector<std::vector<int>>& chains, std::vector<int>& opened_at,
                    std::map<int, std::string>& texts) {
    const size_t n = walk.records.size();
    has_children.assign(n, false);
    for (size_t r = 0; r < n; ++r)
        if (parent[r] >= 0) has_children[static_cast<size_t>(parent[r])] = true;
    chains.assign(n, {});
    for (size_t r = 0; r < n; ++r) {
        std::vector<int> up;
        for (int p = parent[r]; p >= 0; p = parent[static_cast<size_t>(p)]) {
            if (up.size() >= kMaxNesting) return false;  // too deep, or a cycle
            up.push_back(p);
        }
        chains[r].assign(up.rbegin(), up.rend());
    }

    opened_at.assign(n, -1);
    std::vector<int> stack;
    std::vector<size_t> depth(walk.tracks.size() + 1, 0);
    static const std::vector<int> no_chain;
    for (size_t j = 0; j < walk.tracks.size(); ++j) {
        const int r = walk.record_of[j];
        const std::vector<int>& chain = r >= 0 ? chains[static_cast<size_t>(r)] : no_chain;
        auto is_prefix = [&]() {
            if (stack.size() > chain.size()) return false;
            for (size_t k = 0; k < stack.size(); ++k)
                if (stack[k] != chain[k]) return false;
            return true;
        };
        while (!stack.empty() && !is_prefix()) stack.pop_back();
        if (!is_prefix()) return false;
        depth[j] = stack.size();
        if (r >= 0 && has_children[static_cast<size_t>(r)] && walk.track_is_folder(j) &&
            opened_at[static_cast<size_t>(r)] < 0) {
            stack.push_back(r);
            opened_at[static_cast<size_t>(r)] = static_cast<int>(j);
        }
    }
    texts.clear();
    for (size_t j = 0; j < walk.tracks.size(); ++j) {
        const long change = static_cast<long>(depth[j + 1]) - static_cast<long>(depth[j]);
        if (change > 1) return false;
        if (change == 1) texts[static_cast<int>(j)] = "1 1";
        else if (change < 0) texts[static_cast<int>(j)] = close_text(static_cast<int>(change));
    }
    return true;
}

// The top-most ancestor of r that is not a Basic folder, walking at most `steps` parents; -1.
int outermost_routing_ancestor(const Walk& walk, const std::vector<int>& parent, int r, int steps) {
    int found = -1;
    int p = parent[static_cast<size_t>(r)];
    for (int step = 0; p >= 0 && step < steps; ++step) {
        if (!walk.is_basic(p)) found = p;
        p = parent[static_cast<size_t>(p)];
    }
    return found;
}

void one_level(RunStats& stats, const Walk& walk, FolderLayout& layout) {
    const std::vector<TrackListEntry>& records = walk.records;
    const int n = static_cast<int>(records.size());
    const int track_count = static_cast<int>(walk.tracks.size());
    // Per record the first and the last track on it; -1 none.
    std::vector<int> first_on(static_cast<size_t>(n), -1), last_on(static_cast<size_t>(n), -1);
    for (int j = 0; j < track_count; ++j) {
        const int r = walk.record_of[static_cast<size_t>(j)];
        if (r < 0 || r >= n) continue;
        if (first_on[static_cast<size_t>(r)] < 0) first_on[static_cast<size_t>(r)] = j;
        last_on[static_cast<size_t>(r)] = j;
    }
    bool earlier_folder = false;
    for (int b = 0; b < n; ++b) {
        if (!walk.is_folder(b)) continue;
        int e = b + 1;
        while (e < n && !walk.is_folder(e)) ++e;
        const bool unplaced = b > 0 && !walk.is_folder(b - 1) && earlier_folder;
        earlier_folder = true;
        if (e == b + 1) {
            ++stats.folders_empty;
            continue;
        }
        const int first = first_on[static_cast<size_t>(b)];
        int last = -1;
        for (int r = b + 1; r < e; ++r) last = std::max(last, last_on[static_cast<size_t>(r)]);
        bool writable = first >= 0 && last >= 0 && first < last;
        for (int j = first + 1; writable && j < last; ++j) {
            const int r = walk.record_of[static_cast<size_t>(j)];
            writable = r >= b && r < e;  // the folder's own record: a lane of the folder track
        }
        if (!writable) {
            ++stats.folders_unwritable;
            stats.unwritable_folder_names.push_back(records[static_cast<size_t>(b)].name);
            continue;
        }
        layout.texts[first] = "1 1";
        layout.texts[last] = "2 -1";
        if (walk.is_basic(b)) ++stats.folders_basic;
        else ++stats.folders_routing;
        if (unplaced) ++stats.folders_unplaced;
    }
}

// Track-to-record mapping; a track without a strip name (a lane) takes the record of the
// track before it. The folder tracks of Basic folders are noted in the layout.
void map_tracks_to_records(Walk& walk, FolderLayout& layout) {
    const auto& records = walk.records;
    const auto& tracks = walk.tracks;
    // The records by name: a track takes the first record of its strip name.
    const auto name_of = [&records](size_t r) -> const std::string& { return records[r].name; };
    const NameGroups by_name(records.size(), name_of, false);
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (!tracks[j].strip_name.empty()) {
            const uint32_t found = by_name.first(tracks[j].strip_name, name_of);
            if (found != NameGroups::kNone) walk.record_of[j] = static_cast<int>(found);
        } else if (j > 0) {
            walk.record_of[j] = walk.record_of[j - 1];
        }
        if (walk.track_is_folder(j) && walk.is_basic(walk.record_of[j]))
            layout.basic_folder_tracks.insert(static_cast<int>(j));
    }
}

// The parents the links give, with the folders that had a child list; false when the links
// do not name every record once, folders as folders, or give a child two parents.
bool linked_parents(const Walk& walk, const ChildLists& links, std::vector<int>& parent,
                    std::vector<bool>& had_child_list) {
    const auto& records = walk.records;
    const size_t n = records.size();
    std::map<uint64_t, int> by_id;
    for (size_t r = 0; r < n; ++r) {
        if (records[r].identifier == 0 ||
            !by_id.emplace(records[r].identifier, static_cast<int>(r)).second)
            return false;
    }
    parent.assign(n, -1);
    had_child_list.assign(n, false);
    for (const auto& folder : links) {
        const auto f = by_id.find(folder.first);
        if (f == by_id.end() || !walk.is_folder(f->second)) return false;
        if (!folder.second.empty()) had_child_list[static_cast<size_t>(f->second)] = true;
        for (const uint64_t child : folder.second) {
            const auto c = by_id.find(child);
            if (c == by_id.end() || parent[static_cast<size_t>(c->second)] >= 0) return false;
            parent[static_cast<size_t>(c->second)] = f->second;
        }
    }
    return true;
}

// The moves out of Routing folders: a Basic folder's records, and the records that play into
// the main mix, go to the parent of the outermost Routing folder they sit in.
struct RoutingMoves {
    std::vector<int> moved_out_of;  // per record: the Routing folder it left; -1 none
    std::vector<bool> marked;       // a track (not a Basic folder) moved out
    bool any_move = false;
};

RoutingMoves move_out_of_routing(const Walk& walk, std::vector<int>& parent,
                                 const std::set<std::string>& no_main_send) {
    const size_t n = walk.records.size();
    RoutingMoves m{std::vector<int>(n, -1), std::vector<bool>(n, false), false};
    for (size_t r = 0; r < n; ++r) {
        if (!walk.is_basic(static_cast<int>(r))) continue;
        const int routing = outermost_routing_ancestor(walk, parent, static_cast<int>(r), 32);
        if (routing < 0) continue;
        parent[r] = parent[static_cast<size_t>(routing)];
        m.moved_out_of[r] = routing;
        m.any_move = true;
    }
    for (size_t r = 0; r < n; ++r) {
        if (walk.is_basic(static_cast<int>(r)) || parent[r] < 0 ||
            no_main_send.count(walk.records[r].name))
            continue;
        const int routing = outermost_routing_ancestor(walk, parent, static_cast<int>(r), 31);
        if (routing < 0) continue;
        parent[r] = parent[static_cast<size_t>(routing)];
        m.moved_out_of[r] = routing;
        m.marked[r] = true;
        m.any_move = true;
    }
    return m;
}

// The folders as the nested layout writes them.
struct NestedFolders {
    std::vector<bool> has_children;
    std::vector<std::vector<int>> chains;
    std::vector<int> opened_at;
    std::map<int, std::string> texts;
};

// "Record (in Folder)" / "Record out of Folder" for the record `r` moved out of its folder.
std::string moved_name(const std::vector<TrackListEntry>& records, const RoutingMoves& m,
                       size_t r, const char* joint) {
    return records[r].name + joint + records[static_cast<size_t>(m.moved_out_of[r])].name;
}

// Counts each folder of the nested layout as written, unwritable, plain or empty.
void count_nested_folders(const Walk& walk, const NestedFolders& nested,
                          const std::vector<bool>& had_child_list, const RoutingMoves& m,
                          RunStats& stats) {
    const auto& records = walk.records;
    for (size_t r = 0; r < records.size(); ++r) {
        const int f = static_cast<int>(r);
        if (!walk.is_folder(f)) continue;
        const auto text =
            nested.opened_at[r] >= 0 ? nested.texts.find(nested.opened_at[r]) : nested.texts.end();
        if (text != nested.texts.end() && text->second == "1 1") {
            if (walk.is_basic(f)) ++stats.folders_basic;
            else ++stats.folders_routing;
            if (!nested.chains[r].empty()) ++stats.folders_nested;
            if (m.moved_out_of[r] >= 0 && !m.marked[r])
                stats.basic_in_routing.push_back(moved_name(records, m, r, " out of "));
        } else if (nested.has_children[r]) {
            ++stats.folders_unwritable;
            stats.unwritable_folder_names.push_back(records[r].name);
        } else if (had_child_list[r]) {
            ++stats.folders_routing_plain;
        } else {
            ++stats.folders_empty;
        }
    }
    for (size_t r = 0; r < records.size(); ++r)
        if (m.marked[r]) stats.tracks_out_of_routing.push_back(moved_name(records, m, r, " out of "));
}

// The table state when the folder links cannot be used: -1 when there is no folder at all, 0
// when the links were not read or hold nothing; 1 when they can be used.
int folder_table_state(const Walk& walk, bool links_read, const ChildLists& links) {
    bool any_folder = false;
    for (size_t r = 0; r < walk.records.size(); ++r)
        any_folder = any_folder || walk.is_folder(static_cast<int>(r));
    if (!any_folder) return -1;
    if (!links_read) return 0;
    return links.empty() ? 0 : 1;
}

}  // namespace

FolderLayout run_folder_pass(RunStats& stats, const std::vector<TrackListEntry>& records, bool links_read,
                             const ChildLists& links, const std::vector<TrackRecord>& tracks,
                             const std::set<std::string>& no_main_send) {
    FolderLayout layout;
    Walk walk{records, tracks, std::vector<int>(tracks.size(), -1)};
    map_tracks_to_records(walk, layout);

    stats.folder_table_state = folder_table_state(walk, links_read, links);
    std::vector<int> parent;
    std::vector<bool> had_child_list;
    if (stats.folder_table_state != 1) {
        one_level(stats, walk, layout);
        return layout;
    }
    if (!linked_parents(walk, links, parent, had_child_list)) {
        stats.folder_table_state = 0;
        one_level(stats, walk, layout);
        return layout;
    }

    // Moves out of Routing folders (first attempt only).
    const std::vector<int> linked_parent = parent;
    RoutingMoves moves = move_out_of_routing(walk, parent, no_main_send);
    NestedFolders nested;
    bool ok = nested_attempt(walk, parent, nested.has_children, nested.chains, nested.opened_at,
                             nested.texts);
    if (!ok && moves.any_move) {
        for (size_t r = 0; r < records.size(); ++r)
            if (moves.moved_out_of[r] >= 0)
                stats.unmovable_in_routing.push_back(moved_name(records, moves, r, " (in ") + ")");
        parent = linked_parent;
        moves.moved_out_of.assign(records.size(), -1);
        moves.marked.assign(records.size(), false);
        stats.folder_table_state = 0;
        ok = nested_attempt(walk, parent, nested.has_children, nested.chains, nested.opened_at,
                            nested.texts);
    }
    if (!ok) {
        one_level(stats, walk, layout);
        return layout;
    }
    layout.texts = nested.texts;
    count_nested_folders(walk, nested, had_child_list, moves, stats);
    return layout;
}

std::string folder_text(const FolderLayout& layout, int index) {
    const auto text = layout.texts.find(index);
    return text == layout.texts.end() ? "0 0" : text->second;
}

FolderLayout prepare_folders(RunStats& stats, const uint8_t* bytes, uint64_t length,
                             SessionMemo* memo, const std::vector<TrackRecord>& tracks,
                             const std::set<std::string>& no_main_send) {
    std::vector<TrackListEntry> records;
    read_track_records(bytes, length, memo, records);
    ChildLists links;
    const bool links_read = read_child_lists(bytes, length, memo, links);
    return run_folder_pass(stats, records, links_read, links, tracks, no_main_send);
}
