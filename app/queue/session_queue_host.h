// What the queue (SessionQueue) reads and hands off outside itself, apart from its own
// header so the one that implements it does not see the queue's insides.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

struct SeededReport;

// What the queue reads and hands off outside itself: the verdicts of its sessions, their
// media sizes, pins and marks, the converter whose verdicts the file keeps, and the data
// file writer.
class SessionQueueHost {
public:
    virtual const SeededReport& seeded(const std::string& sessionPath) const = 0;
    // The counts text of a queued session ("" when nothing is known).
    virtual QString rowCounts(const std::string& sessionPath) const = 0;
    virtual QString mediaBytesTextOf(const std::string& path) = 0;
    virtual QString overridesText(int row) const = 0;
    virtual bool queueMarked(int row) const = 0;
    // The build of the converter the kept verdicts belong to.
    virtual std::int32_t converterBuild() const = 0;
    // queue.tsv written now (false when it was not), or handed to the writer.
    virtual bool writeQueueFile(const std::string& text) const = 0;
    virtual void writeQueueFileSoon(std::string text) const = 0;
    // True when a save asked now waits for the end of a batch, which saves then.
    virtual bool holdQueueSave() const = 0;

protected:
    ~SessionQueueHost() = default;
};
