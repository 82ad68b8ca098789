#include "common/report_cache.h"

#include "platform.h"
#include "session_scan.h"

namespace {

bool stamp_of(const std::string& path, std::string& stamp) {
    long long size = -1, mtime = -1;
    if (!vadodo::file_stat(path, size, mtime)) return false;
    stamp = std::to_string(size) + "|" + std::to_string(mtime);
    return true;
}

}  // namespace

const SeededReport& ReportCache::seeded(const std::string& sessionPath) const {
    static const SeededReport none;
    auto it = reports_.find(report_key(sessionPath));
    if (it != reports_.end()) return it->second;
    it = reports_.find(ascii_lower(vadodo::path_stem(sessionPath)));
    if (it != reports_.end()) return it->second;
    return none;
}

void ReportCache::remember(const std::string& sessionPath, const SeededReport& report) {
    const std::string key = report_key(sessionPath);
    reports_[key] = report;
    std::string stamp;
    if (stamp_of(sessionPath, stamp))
        stamps_[key] = std::move(stamp);
    else
        stamps_.erase(key);
}

bool ReportCache::fresh(const std::string& sessionPath) const {
    if (!seeded(sessionPath).hasReport) return false;
    const auto it = stamps_.find(report_key(sessionPath));
    if (it == stamps_.end()) return true;
    std::string stamp;
    if (!stamp_of(sessionPath, stamp)) return true;
    return it->second == stamp;
}

QString ReportCache::counts(const std::string& sessionPath) const {
    const SeededReport& r = seeded(sessionPath);
    if (r.hasReport) return countsText(r.tracks, r.plugins, r.withSettings);
    const auto it = restoredCounts_.find(report_key(sessionPath));
    return it == restoredCounts_.end() ? QString() : it->second;
}

void ReportCache::keepRestoredCounts(const std::string& sessionPath, const QString& counts) {
    restoredCounts_[report_key(sessionPath)] = counts;
}

ReportCache::RestoredCounts ReportCache::restoredCountsOf(
    std::vector<std::vector<std::pair<std::string, QString>>> parts) {
    std::size_t total = 0;
    for (const auto& part : parts) total += part.size();
    RestoredCounts table;
    table.reserve(total);
    for (auto& part : parts)
        for (auto& [key, counts] : part) table[std::move(key)] = std::move(counts);
    return table;
}

void ReportCache::keepRestoredCounts(RestoredCounts counts) {
    if (restoredCounts_.empty()) {
        restoredCounts_.swap(counts);
        return;
    }
    restoredCounts_.reserve(restoredCounts_.size() + counts.size());
    for (auto& [key, text] : counts) restoredCounts_[key] = std::move(text);
}

void ReportCache::forget(const std::string& sessionPath, bool counts) {
    const std::string key = report_key(sessionPath);
    reports_.erase(key);
    stamps_.erase(key);
    if (counts) restoredCounts_.erase(key);
}

int ReportCache::loadSeeds(const std::string& folder) { return load_seed_reports(folder, reports_); }
