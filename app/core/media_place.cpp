#include "media_place.h"

#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

#include "session_scan.h"

namespace vadodo {

namespace {

constexpr long long MIB = 1048576;

// Suffix of the name a file replaced by an approved overwrite waits under
// until the placement has succeeded.
const char* const ASIDE_SUFFIX = ".vantrel-old";

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool is_sep(char c) { return c == '/' || c == '\\'; }

// take.wav -> take (n).wav, take -> take (n); a leading dot is no extension.
std::string numbered_name(const std::string& name, int n) {
    char tag[32];
    std::snprintf(tag, sizeof tag, " (%d)", n);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + tag;
    return name.substr(0, dot) + tag + name.substr(dot);
}

bool is_copy_action(std::int32_t action) {
    return action == static_cast<std::int32_t>(PlanAction::copy) ||
           action == static_cast<std::int32_t>(PlanAction::renamed);
}

// A size for a message: KB below 1 MB, else MB or GB with one decimal. A need
// is rounded up and free space down, so the two never read the same while
// one exceeds the other.
std::string size_text(long long bytes, bool up) {
    const auto scaled = [&](long long unit, long long parts) {
        const long long whole = bytes / unit * parts + (bytes % unit) * parts / unit;
        const bool rest = (bytes % unit) * parts % unit != 0;
        return whole + (up && rest ? 1 : 0);
    };
    char text[64];
    if (bytes < MIB) {
        std::snprintf(text, sizeof text, "%lld KB", scaled(1024, 1));
    } else if (bytes < 1024 * MIB) {
        const long long tenths = scaled(MIB, 10);
        std::snprintf(text, sizeof text, "%lld.%lld MB", tenths / 10, tenths % 10);
    } else {
        const long long tenths = scaled(1024 * MIB, 10);
        std::snprintf(text, sizeof text, "%lld.%lld GB", tenths / 10, tenths % 10);
    }
    return text;
}

// Free space for a folder that may not exist yet: the volume is asked
// through the nearest folder that does, since the system cannot answer for
// a path that is missing. -1 when no level answers.
long long free_space_for(FileOps& ops, const std::string& folder) {
    std::string at = folder;
    for (int guard = 0; guard < 4096 && !at.empty(); ++guard) {
        const long long free = ops.free_space(at);
        if (free >= 0) return free;
        std::string parent = path_dir(at);
        if (parent.empty() && at.size() > 1 && is_sep(at[0])) parent = at.substr(0, 1);
        if (parent == at) break;
        at = parent;
    }
    return -1;
}

// A file that sat at a copy's destination and was moved out of the way.
struct Aside {
    std::string dest;
    std::string aside;
};

// Moves a file already at dest out of the way, so that a later rollback can
// put it back instead of leaving the user without it. Both the look and the
// move go through the file operations, which may hold the folder by handle. Returns false when
// nothing was there (or it could not be moved; the copy then decides).
bool move_aside(FileOps& ops, const std::string& dest, std::string& aside) {
    for (int n = 1; n <= 99; ++n) {
        std::string candidate = dest + ASIDE_SUFFIX;
        if (n > 1) candidate += "-" + std::to_string(n);
        if (ops.exists(candidate)) continue;
        if (!ops.move_file(dest, candidate)) return false;
        aside = candidate;
        return true;
    }
    return false;
}

}  // namespace

std::vector<MediaShare> Queue::media_sharing() const {
    std::vector<MediaShare> groups;
    if (settings.media_mode != 1) return groups;
    // Each group by its key, found in one step: a queue of sessions in thousands of folders
    // makes as many groups, and this is asked whenever the queue's texts are read again.
    std::unordered_map<std::string, std::size_t> group_of;
    for (std::uint64_t i = 0; i < rows.size(); ++i) {
        const QueueRow& r = rows[i];
        if (!r.checked || r.provisional) continue;
        const std::string audio = audio_dir_of(r.path);
        const std::string dest = resolve_dir(i);
        const auto [at, fresh] = group_of.try_emplace(lower(audio) + '\x1f' + lower(dest), groups.size());
        const std::size_t g = at->second;
        if (fresh) {
            MediaShare share;
            share.audio_dir = audio;
            share.shared_dir = path_join(dest, SHARED_AUDIO_DIRNAME);
            groups.push_back(share);
        }
        groups[g].rows.push_back(i);
    }
    if (settings.share_audio) return groups;
    std::vector<MediaShare> single;
    for (const MediaShare& g : groups) {
        for (std::uint64_t row : g.rows) {
            MediaShare one;
            one.audio_dir = g.audio_dir;
            one.shared_dir = g.shared_dir;
            one.rows.push_back(row);
            single.push_back(one);
        }
    }
    return single;
}

std::string media_dir_for(const std::string& dest_dir, const std::string& project_name) {
    return path_join(path_join(dest_dir, project_name), project_name + "-Media");
}

MediaPlan plan_media(const std::vector<MediaItem>& items, const std::string& media_dir,
                     PlacementMode mode, const std::vector<ExistingFile>& existing) {
    MediaPlan plan;
    std::map<std::string, std::int64_t> existing_sizes;
    for (const ExistingFile& e : existing) existing_sizes[lower(e.name)] = e.size;
    std::set<std::string> taken;
    for (const auto& kv : existing_sizes) taken.insert(kv.first);
    std::set<std::string> seen;
    const bool moving = mode == PlacementMode::move;

    for (const MediaItem& item : items) {
        PlannedItem p;
        p.source = item.source;
        p.name = item.name;
        p.size = item.size;
        p.exists = item.exists;

        if (mode == PlacementMode::in_place) {
            if (item.exists) {
                p.action = static_cast<std::int32_t>(PlanAction::none);
            } else {
                p.action = static_cast<std::int32_t>(PlanAction::missing);
                ++plan.n_missing;
            }
            plan.items.push_back(p);
            continue;
        }

        if (!item.exists || item.source.empty()) {
            p.action = static_cast<std::int32_t>(PlanAction::missing);
            ++plan.n_missing;
            plan.items.push_back(p);
            continue;
        }
        if (!seen.insert(item.source).second) {
            p.action = static_cast<std::int32_t>(PlanAction::none);
            plan.items.push_back(p);
            continue;
        }

        const std::string name = item.name.empty() ? path_file(item.source) : item.name;
        const std::string low = lower(name);
        const auto hit = existing_sizes.find(low);
        if (hit != existing_sizes.end()) {
            p.existing_size = hit->second;
            p.dest = path_join(media_dir, name);
            if (item.size >= 0 && hit->second >= 0 && item.size == hit->second) {
                p.action = static_cast<std::int32_t>(PlanAction::keep);
                ++plan.n_keep;
                plan.bytes_kept += item.size;
            } else {
                p.action = static_cast<std::int32_t>(PlanAction::conflict);
                ++plan.n_conflicts;
                plan.has_conflicts = true;
            }
            plan.items.push_back(p);
            continue;
        }

        std::string final_name;
        if (taken.count(low) == 0) {
            final_name = name;
            p.action = static_cast<std::int32_t>(moving ? PlanAction::move : PlanAction::copy);
            ++(moving ? plan.n_move : plan.n_copy);
        } else {
            for (int n = 2; n <= 9999 && final_name.empty(); ++n) {
                const std::string candidate = numbered_name(name, n);
                if (taken.count(lower(candidate)) == 0) final_name = candidate;
            }
            if (final_name.empty()) {
                // Every numbered name is taken: no destination can be given
                // without sharing one, so the item stands as a conflict that
                // stops the placement until it is settled.
                p.action = static_cast<std::int32_t>(PlanAction::conflict);
                ++plan.n_conflicts;
                plan.has_conflicts = true;
                plan.items.push_back(p);
                continue;
            }
            p.action = static_cast<std::int32_t>(PlanAction::renamed);
            ++plan.n_renamed;
            ++(moving ? plan.n_move : plan.n_copy);
        }
        taken.insert(lower(final_name));
        p.dest = path_join(media_dir, final_name);
        if (item.size < 0) {
            plan.size_unknown = true;
        } else {
            plan.bytes_to_copy += item.size;
        }
        plan.items.push_back(p);
    }
    return plan;
}

void resolve_conflict(MediaPlan& plan, std::uint64_t index, bool overwrite) {
    if (index >= plan.items.size()) return;
    PlannedItem& p = plan.items[index];
    if (p.action != static_cast<std::int32_t>(PlanAction::conflict)) return;
    if (overwrite) {
        p.action = static_cast<std::int32_t>(PlanAction::copy);
        ++plan.n_copy;
        if (p.size >= 0) {
            plan.bytes_to_copy += p.size;
        } else {
            plan.size_unknown = true;
        }
    } else {
        p.action = static_cast<std::int32_t>(PlanAction::keep);
        ++plan.n_keep;
        if (p.existing_size >= 0) plan.bytes_kept += p.existing_size;
    }
    if (plan.n_conflicts > 0) --plan.n_conflicts;
    plan.has_conflicts = false;
    for (const PlannedItem& q : plan.items) {
        if (q.action == static_cast<std::int32_t>(PlanAction::conflict)) {
            plan.has_conflicts = true;
            break;
        }
    }
}

PlaceResult place_media(const MediaPlan& plan, FileOps& ops, CopySink* sink) {
    PlaceResult result;
    if (plan.has_conflicts) {
        result.error = "unresolved conflicts: some files already exist and differ";
        return result;
    }
    for (const PlannedItem& p : plan.items) {
        if (p.action == static_cast<std::int32_t>(PlanAction::move)) {
            result.error =
                "move must be performed explicitly, per file, after the typed "
                "confirmation OPTIONS \xC2\xA7" "1 requires";
            return result;
        }
    }
    if (plan.items.empty()) {
        result.ok = true;
        return result;
    }
    std::string folder;
    bool any = false;
    for (const PlannedItem& p : plan.items) {
        if (is_copy_action(p.action) && !p.dest.empty()) {
            folder = path_dir(p.dest);
            any = true;
            break;
        }
    }
    if (!any || folder.empty()) {
        result.ok = true;
        return result;
    }

    const long long free = free_space_for(ops, folder);
    if (free >= 0 && plan.bytes_to_copy > free) {
        result.error = "not enough space: need " + size_text(plan.bytes_to_copy, true) + ", " +
                       size_text(free, false) + " free";
        return result;
    }
    if (!ops.mkdir_p(folder)) {
        result.error = "could not create the media folder: " + folder;
        return result;
    }

    std::vector<Aside> asides;
    long long done = 0;
    for (const PlannedItem& p : plan.items) {
        if (!is_copy_action(p.action)) continue;
        std::string aside;
        const bool moved_aside = !p.dest.empty() && move_aside(ops, p.dest, aside);
        if (moved_aside) asides.push_back(Aside{p.dest, aside});
        // A file that is still in the way could not be moved aside: copying
        // over it would leave nothing to put back, so the copy counts as
        // failed without touching it.
        const bool blocked = !moved_aside && !p.dest.empty() && ops.exists(p.dest);
        const bool copied =
            !blocked && (sink ? ops.copy_file_progress(p.source, p.dest, sink, done,
                                                       plan.bytes_to_copy)
                              : ops.copy_file(p.source, p.dest));
        if (!copied) {
            // Taken before the clean-up below, which may fail for reasons of its own.
            const std::string why = blocked ? std::string() : ops.last_error();
            for (const std::string& path : result.written) ops.remove_file(path);
            // A file that was moved aside for this copy can only go back
            // once whatever the failed copy left at its place is gone.
            if (moved_aside) ops.remove_file(p.dest);
            for (const Aside& a : asides) ops.move_file(a.aside, a.dest);
            result.written.clear();
            result.files_copied = 0;
            result.bytes_copied = 0;
            result.error = "copy failed: " + p.source + (why.empty() ? std::string() : " (" + why + ")");
            return result;
        }
        result.written.push_back(p.dest);
        ++result.files_copied;
        if (p.size > 0) {
            result.bytes_copied += p.size;
            done += p.size;
        }
        if (sink) sink->copied(done, plan.bytes_to_copy);
    }
    // Every copy is in place: the replaced files are no longer needed.
    for (const Aside& a : asides) ops.remove_file(a.aside);
    result.ok = true;
    return result;
}

}  // namespace vadodo
