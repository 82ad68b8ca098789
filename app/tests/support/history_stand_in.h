// A stand-in for what the history owner asks of its host: conversions.tsv in a folder of the
// test's home, written at once (also the saves asked for beside the interface), and a set of
// queued sessions; beside it the common objects the owner reads: a run lock, an undo history
// and a report cache.
#pragma once

#include <QDir>

#include <set>
#include <string>

#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "history/history.h"
#include "platform.h"
#include "support/test_env.h"

namespace vantrel_test {

struct HistoryStandIn : History::Host {
    HistoryStandIn() : folder(home().toStdString() + "/history-data") {
        QDir().mkpath(QString::fromStdString(folder));
    }

    std::string file() const { return folder + "/conversions.tsv"; }
    QString filePath() const { return QString::fromStdString(file()); }

    bool readHistoryBlocks(const Block& each, const std::function<void()>&) override {
        return vadodo::read_file_blocks(file(), vadodo::READ_TEXT_MAX_BYTES, each).ok();
    }
    void keepHistoryLines(std::string lines, int count) override {
        keptLines = lines;
        keptCount = count;
    }
    bool writeHistoryText(const std::string& text) override {
        return vadodo::write_text_file_atomic(file(), text);
    }
    void writeHistoryTextSoon(DataFileWriter::Text text) override { writeHistoryText(text()); }
    bool historySaveHeld() override { return false; }
    bool sessionQueued(const std::string& sessionPath) const override { return queued.count(sessionPath) > 0; }

    std::string folder;
    std::string keptLines;
    int keptCount = 0;
    std::set<std::string> queued;
    RunLock lock;
    UndoHistory undo{lock};
    ReportCache reports;
};

}  // namespace vantrel_test
