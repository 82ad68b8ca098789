/*
 * Answers from one map with two kinds of key: "p:" plus the lower-cased path for a session's own
 * report, the bare lower-cased stem for a seed. Both remember calls end in keep, which updates
 * report and stamp together, and both fresh calls end in holds, which compares that stamp with the
 * file's present one. Counts of restored rows sit in a table of their own, asked only when no
 * report is found.
 */
#include "common/report_cache.h"

#include "platform.h"
#include "session_scan.h"

namespace {

// The bar keeps the numbers apart: 12 with 3 and 1 with 23 give "12|3" and "1|23", not the same
// text.
std::string stamp_text(long long size, long long mtime) { return std::to_string(size) + "|" + std::to_string(mtime); }

bool stamp_of(const std::string& path, std::string& stamp) {
    long long size = -1, mtime = -1;
    if (!vadodo::file_stat(path, size, mtime)) return false;
    stamp = stamp_text(size, mtime);
    return true;
}

bool stamp_of(const SessionLook& look, std::string& stamp) {
    if (!look.stamped) return false;
    stamp = stamp_text(look.size, look.mtime);
    return true;
}

}  // namespace

const SeededReport& ReportCache::seeded(const std::string& sessionPath) const {
    static const SeededReport none;
    // The own report is tried first, so a seed of the same stem cannot hide it.
    auto it = reports_.find(report_key(sessionPath));
    if (it != reports_.end()) return it->second;
    it = reports_.find(ascii_lower(vadodo::path_stem(sessionPath)));
    if (it != reports_.end()) return it->second;
    return none;
}

void ReportCache::remember(const std::string& sessionPath, const SeededReport& report) {
    std::string stamp;
    const bool stamped = stamp_of(sessionPath, stamp);
    keep(sessionPath, report, stamped, std::move(stamp));
}

void ReportCache::remember(const std::string& sessionPath, const SeededReport& report, const SessionLook& look) {
    std::string stamp;
    const bool stamped = stamp_of(look, stamp);
    keep(sessionPath, report, stamped, std::move(stamp));
}

void ReportCache::keep(const std::string& sessionPath, const SeededReport& report, bool stamped, std::string stamp) {
    const std::string key = report_key(sessionPath);
    reports_[key] = report;
    // A report taken without a stamp must also drop the older one; left in place, that would judge
    // the new report by an earlier state of the file.
    if (stamped)
        stamps_[key] = std::move(stamp);
    else
        stamps_.erase(key);
}

bool ReportCache::fresh(const std::string& sessionPath) const {
    // The file is looked at only when there is a stamp to hold it to.
    const bool report = seeded(sessionPath).hasReport;
    if (!report || stamps_.find(report_key(sessionPath)) == stamps_.end()) return report;
    std::string stamp;
    return holds(sessionPath, stamp_of(sessionPath, stamp), stamp);
}

bool ReportCache::fresh(const std::string& sessionPath, const SessionLook& look) const {
    std::string stamp;
    return holds(sessionPath, stamp_of(look, stamp), stamp);
}

bool ReportCache::holds(const std::string& sessionPath, bool stamped, const std::string& stamp) const {
    if (!seeded(sessionPath).hasReport) return false;
    const auto it = stamps_.find(report_key(sessionPath));
    // Only two stamps that were both read can disagree, as "2048|50" and "4096|50" do.
    if (it == stamps_.end() || !stamped) return true;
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
    // The sum is an upper bound, since a key present in both tables is counted twice.
    restoredCounts_.reserve(restoredCounts_.size() + counts.size());
    for (auto& [key, text] : counts) restoredCounts_[key] = std::move(text);
}

// Seeds lie under the stem and stay, so seeded, fresh and counts may still answer from one
// afterwards.
void ReportCache::forget(const std::string& sessionPath, bool counts) {
    const std::string key = report_key(sessionPath);
    reports_.erase(key);
    stamps_.erase(key);
    if (counts) restoredCounts_.erase(key);
}

int ReportCache::loadSeeds(const std::string& folder) { return load_seed_reports(folder, reports_); }
