// What a run reads and hands off outside itself: the queue it converts, the history its rows
// end in, and the few services of the rest of the application. Each is a narrow interface, so
// a test of the run hands it stand-ins.
#pragma once

#include <QString>
#include <QtGlobal>

#include <string>

#include "common/conversion.h"
#include "common/seeded_report.h"
#include "common/undo_state.h"
#include "platform/trash_platform.h"
#include "runs/run_state.h"
#include "queue_fwd.h"

namespace vadodo {
class Config;
}

// The queue document and what the queue does for a run: its rows are read here and changed
// through the queue, which shows and announces each change itself.
class RunQueue {
public:
    virtual const vadodo::Queue& runQueue() const = 0;
    // A row's state and note, its stamp kept: shown and announced by the queue, as shown only
    // (the run saves the queue at its end).
    virtual void setRowState(int row, vadodo::RowState state, const std::string& note) = 0;
    // While held, the queue's changes are shown and announced once, when the last hold ends.
    virtual void holdChanges() = 0;
    virtual void releaseChanges() = 0;
    // Every row may read differently (the run began or ended).
    virtual void allRowsShown() = 0;
    // Marks the row failed with its message.
    virtual void failRow(int row, const QString& message) = 0;
    // A row a conversion the journal recorded has made leaves the queue for good.
    virtual void dropConvertedRow(int row) = 0;
    virtual void saveQueueSoon() const = 0;
    virtual bool saveQueue() const = 0;
    // A change of the rows the run announced (queueChanged): the queue counts it as one of its
    // own and saves it soon.
    virtual void noteRunChange() = 0;
    // What a run checks before it starts.
    virtual int countCollisions() const = 0;
    virtual QString unwritableWhy() const = 0;
    virtual void retryFailedRows() = 0;
    virtual void checkDestinations(bool untilWritable) = 0;
    // The media bytes of a session when known, else 0 (then sized later).
    virtual long long mediaBytesKnown(const std::string& path) = 0;

protected:
    ~RunQueue() = default;
};

// The history a run's rows end in.
class RunHistory {
public:
    // What the row's history record needs; empty for a row that is not there.
    virtual RowRecordBasis recordBasisOf(int row) const = 0;
    // A converted row becomes a record and leaves the queue.
    virtual void retireRow(int row, const std::string& written) = 0;
    // The record of a converted project whose row has left the queue. Both count the project
    // in the run's facts (the converted count, the run's folder), and the record carries the
    // row's problem and phase from there.
    virtual void recordConverted(const RowRecordBasis& basis, const std::string& written) = 0;
    // The record of a failed conversion; `rowGone` when its row has left the queue.
    virtual void recordFailed(const RowRecordBasis& basis, const QString& message, const QString& problem,
                              bool rowGone) = 0;
    virtual void addFailedConversion(int row, const QString& message, const QString& problem) = 0;
    // The record's fields a project and its report give.
    virtual Conversion convertedRecord(const RowRecordBasis& basis, const std::string& written,
                                       const QString& when) = 0;
    // The cached report of a session.
    virtual const SeededReport& seeded(const std::string& sessionPath) const = 0;
    // Whether the history holds the record of this project of this run.
    virtual bool recordOf(int runId, const std::string& written) const = 0;
    virtual void addRecord(const Conversion& record) = 0;
    virtual void saveConversionsSoon() const = 0;
    virtual bool saveConversions() const = 0;

protected:
    ~RunHistory() = default;
};

// The rest: the settings, the background checks a run stops, the usage summaries, the data
// files, the window and the trash.
class RunHost {
public:
    virtual const vadodo::Config& config() const = 0;
    virtual bool revealFolder() const = 0;
    virtual bool usageShare() const = 0;
    // The background checks stop for a run; the row is checked again after it.
    virtual void stopChecksForRun() = 0;
    virtual void schedulePreflight(int row) = 0;
    // The usage summary of the conversion under way.
    virtual void setRunUsageFile(const QString& path) = 0;
    // What the run's converter printed for --version (its look-up's answer).
    virtual void setUsageConverterVersion(const QString& version) = 0;
    virtual const QString& runUsageFile() const = 0;
    virtual void sendUsageSummary(const QString& endReason) = 0;
    // A data file of the data folder read under its rules; a notice for the user.
    virtual bool readDataFile(const std::string& name, unsigned long long maxBytes, std::string& text) = 0;
    virtual void addDataNotice(const std::string& key, const QString& text) = 0;
    // The window and the desktop.
    virtual quintptr nativeWindow() const = 0;
    virtual void raiseWindow() = 0;
    virtual void openPath(const QString& path) = 0;
    virtual trash_platform::Move moveToTrash(const QString& path, TrashedFile& record) = 0;
    virtual QString bytesText(qint64 bytes) const = 0;

protected:
    ~RunHost() = default;
};
