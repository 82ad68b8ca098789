// The library view: filters, order, the ambiguous names and the folder grouping tables, made
// from a scan and the settings without touching Backend.
#include "library/library_view.h"

#include <algorithm>
#include <unordered_map>

#include "library/library_order.h"
#include "library/library_state.h"
#include "common/text_helpers.h"

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void trim_trailing_slashes(std::string& path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
}

bool same_options(const vadodo::ScanOptions& a, const vadodo::ScanOptions& b) {
    return a.show_backups == b.show_backups && a.show_hidden == b.show_hidden && a.hidden == b.hidden;
}

// Only backups and hidden sessions, the session words and the text, in that order.
void apply_filters(const LibraryViewSettings& s, std::vector<vadodo::SessionEntry>& rows) {
    auto keep = [&rows](auto&& wanted) {
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const vadodo::SessionEntry& e) { return !wanted(e); }),
                   rows.end());
    };
    if (s.only != 0) keep([](const vadodo::SessionEntry& e) { return e.hidden || e.is_backup; });
    if (!s.typeFilter.isEmpty()) {
        std::vector<std::string> suffixes;
        for (const QString& piece : s.typeFilter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            suffixes.push_back("." + piece.toStdString());
        keep([&](const vadodo::SessionEntry& e) {
            const std::string p = lower(e.path);
            for (const std::string& x : suffixes)
                if (p.size() >= x.size() && p.compare(p.size() - x.size(), x.size(), x) == 0) return true;
            return false;
        });
    }
    if (!s.filter.isEmpty()) {
        const std::string needle = lower(s.filter.toStdString());
        keep([&](const vadodo::SessionEntry& e) {
            return lower(e.stem).find(needle) != std::string::npos ||
                   lower(e.folder).find(needle) != std::string::npos;
        });
    }
}

std::set<std::string> ambiguous_stems(const std::vector<vadodo::SessionEntry>& rows) {
    std::set<std::string> out;
    std::unordered_map<std::string, std::string> stemExt;
    for (const vadodo::SessionEntry& e : rows) {
        std::string stem = lower(e.stem);
        std::string ext = session_extension(e.path);
        const auto it = stemExt.find(stem);
        if (it == stemExt.end())
            stemExt.emplace(std::move(stem), std::move(ext));
        else if (it->second != ext)
            out.insert(std::move(stem));
    }
    return out;
}

// The counts of rows per group folder and per header, and the header rows each group folder
// opens with (the headers it does not share with the group before it).
void folder_tables(const std::vector<vadodo::SessionEntry>& rows, LibraryView& view) {
    std::vector<std::string> groups;
    groups.reserve(rows.size());
    for (const vadodo::SessionEntry& e : rows) groups.push_back(vadodo::project_dir_of(e.dir));

    std::unordered_map<std::string, int> perGroup;
    for (const std::string& g : groups) ++perGroup[g];
    std::unordered_map<std::string, int> perHeader;
    for (const auto& [group, n] : perGroup) {
        view.folderCounts[q(group)] += n;
        for (const std::string& a : view.places.at(group).ancestors) perHeader[lower(a)] += n;
    }
    for (const auto& [header, n] : perHeader) view.headerCounts[q(header)] += n;

    const std::string* previous = nullptr;
    const std::vector<std::string>* previousAncestors = nullptr;
    for (const std::string& group : groups) {
        if (previous && group == *previous) continue;
        const LibraryFolderPlace& place = view.places.at(group);
        std::size_t shared = 0;
        if (previous) {
            const std::size_t n = std::min(place.ancestors.size(), previousAncestors->size());
            while (shared < n && lower(place.ancestors[shared]) == lower((*previousAncestors)[shared]))
                ++shared;
        }
        QStringList lines;
        for (std::size_t i = shared; i < place.ancestors.size(); ++i) lines << q(place.ancestors[i]);
        for (const std::string& a : place.ancestors) view.knownHeaders.insert(q(a));
        if (!lines.isEmpty()) view.headerLines.insert(q(group), lines);
        previousAncestors = &place.ancestors;
        previous = &group;
    }
}

}  // namespace

LibraryFolderPlace folder_place(const std::string& root, const std::string& path) {
    LibraryFolderPlace place;
    std::string q = slashes(path);
    std::string r = slashes(root);
    trim_trailing_slashes(q);
    trim_trailing_slashes(r);
    const bool inside = !r.empty() && q.size() > r.size() + 1 && q[r.size()] == '/' &&
                        lower(q.substr(0, r.size())) == lower(r);
    if (!inside) {
        place.label = vadodo::path_file(q);
        return place;
    }
    std::vector<std::string> parts;
    std::size_t start = r.size() + 1;
    while (start <= q.size()) {
        std::size_t end = q.find('/', start);
        if (end == std::string::npos) end = q.size();
        if (end > start) parts.push_back(q.substr(start, end - start));
        start = end + 1;
    }
    if (!parts.empty()) place.label = parts.back();
    std::string at = r;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        at += '/';
        at += parts[i];
        place.ancestors.push_back(at);
    }
    if (!place.ancestors.empty()) place.header = place.ancestors.back();
    return place;
}

const LibraryFolderPlace& LibraryPlaces::at(const std::string& path) {
    const auto hit = places_.find(path);
    if (hit != places_.end()) return hit->second;
    return places_.emplace(path, folder_place(root_, path)).first->second;
}

bool LibraryViewSettings::operator==(const LibraryViewSettings& o) const {
    return root == o.root && same_options(options, o.options) && only == o.only &&
           typeFilter == o.typeFilter && filter == o.filter && sort == o.sort && grouped == o.grouped;
}

LibraryView build_library_view(const LibraryViewSettings& settings, const LibraryFiles& files) {
    const std::map<std::string, long long>& modTimes = files.modTimes;
    LibraryView view;
    view.settings = settings;
    view.places = LibraryPlaces(settings.root);

    // Classified, without resource-fork files, backups and hidden sessions unless shown, in
    // folder order.
    std::vector<vadodo::SessionEntry> rows = vadodo::build_library(files.sessionPaths, settings.options);
    apply_filters(settings, rows);

    view.ambiguousStems = ambiguous_stems(rows);

    std::map<std::string, long long> headerNewest;
    if (settings.grouped && settings.sort == 1) {
        for (const vadodo::SessionEntry& e : rows) {
            const auto t = modTimes.find(lower(e.path));
            const long long time = t == modTimes.end() ? 0 : t->second;
            long long& newest = view.folderNewest[lower(vadodo::project_dir_of(e.dir))];
            newest = std::max(newest, time);
        }
        for (const auto& [folder, time] : view.folderNewest) {
            for (const std::string& a : view.places.at(folder).ancestors) {
                const auto [it, added] = headerNewest.emplace(lower(a), time);
                if (!added && it->second < time) it->second = time;
            }
        }
    }

    LibraryOrder order;
    order.sort = settings.sort;
    order.grouped = settings.grouped;
    order.places = &view.places;
    order.headerNewest = &headerNewest;
    order.modTimes = &modTimes;
    order.folderNewest = &view.folderNewest;
    order.sort_rows(rows);

    folder_tables(rows, view);
    view.rows = std::move(rows);

    for (const vadodo::SessionEntry& e : files.entries)
        if (!e.is_backup && vadodo::is_hidden(e.path, settings.options.hidden)) ++view.hiddenCount;
    return view;
}
