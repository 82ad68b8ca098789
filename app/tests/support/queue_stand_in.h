// A queue built alone, for the tests of the queue: a stand-in for what it hands off (verdicts,
// media sizes, pins, marks, the data file writer), writing queue.tsv straight to the disk.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/seeded_report.h"
#include "platform.h"
#include "queue/session_queue.h"
#include "session_scan.h"

namespace vantrel_test {

struct QueueStandIn : SessionQueue::Host {
    std::map<std::string, SeededReport> reports;  // by session path
    std::map<std::string, QString> counts;        // by session path
    std::set<int> marks;
    std::int32_t build = 0;
    bool hold = false;      // a batch holds saves back
    int held = 0;           // saves held back
    int soonWrites = 0;     // texts handed to the writer

    const SeededReport& seeded(const std::string& path) const override {
        static const SeededReport none;
        const auto it = reports.find(path);
        return it == reports.end() ? none : it->second;
    }
    QString rowCounts(const std::string& path) const override {
        const auto it = counts.find(path);
        return it == counts.end() ? QString() : it->second;
    }
    QString mediaBytesTextOf(const std::string&) override { return {}; }
    QString overridesText(int) const override { return {}; }
    bool queueMarked(int row) const override { return marks.count(row) != 0; }
    std::int32_t converterBuild() const override { return build; }
    bool writeQueueFile(const std::string& text) const override {
        return vadodo::write_file_safely(file, text).ok();
    }
    void writeQueueFileSoon(std::string text) const override {
        ++const_cast<QueueStandIn*>(this)->soonWrites;
        writeQueueFile(text);
    }
    bool holdQueueSave() const override {
        if (hold) ++const_cast<QueueStandIn*>(this)->held;
        return hold;
    }

    std::string file;
};

// A queue over a stand-in, its file at `file`.
struct StandAloneQueue {
    explicit StandAloneQueue(std::string file = "/nonexistent/queue.tsv") {
        host.file = file;
        queue = std::make_unique<SessionQueue>(&host, std::move(file));
    }
    QueueStandIn host;
    std::unique_ptr<SessionQueue> queue;
};

// A ticked row of the session at `path`.
inline vadodo::QueueRow ticked_row(const std::string& path, bool ticked = true) {
    vadodo::QueueRow r;
    r.path = path;
    r.stem = vadodo::path_stem(path);
    r.checked = ticked;
    return r;
}

}  // namespace vantrel_test
