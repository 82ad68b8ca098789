// The background checks built alone, for their tests: a queue over a stand-in that reads the
// report cache, the settings over files in memory, the run lock and a stand-in for what the
// checks read of the rest (the converter, the copied audio, the rows in view, the marks). The
// queue's row events reach the checks as the program wires them.
#pragma once

#include <QString>

#include <map>
#include <set>
#include <string>

#include "checks/checks.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "queue/session_queue.h"
#include "settings/settings.h"
#include "support/queue_edit.h"
#include "support/queue_stand_in.h"

namespace vantrel_test {

struct ChecksRig : Checks::Host {
    // What the queue reads of the verdicts comes from the report cache the checks fill.
    struct Queue : QueueStandIn {
        explicit Queue(const ReportCache& r) : reports(r) {}
        const SeededReport& seeded(const std::string& path) const override { return reports.seeded(path); }
        QString rowCounts(const std::string& path) const override { return reports.counts(path); }
        const ReportCache& reports;
    };
    struct Files : Settings::Files {
        bool read(const std::string&, unsigned long long, std::string&) override { return false; }
        void write(const std::string&, const std::string&) override {}
        void keepLines(const std::string&, const std::string&, int) override {}
        void notice(const std::string&, const QString&) override {}
    };

    ChecksRig() {
        queueHost.file = "/nonexistent/queue.tsv";
        settings.load();
        QueueRowEvents& rows = queue.rowEvents();
        QObject::connect(&rows, &QueueRowEvents::rowsReindexed, &checks, &Checks::rebuild);
        QObject::connect(&rows, &QueueRowEvents::checkWanted, &checks, &Checks::schedule);
        QObject::connect(&rows, &QueueRowEvents::checkDropped, &checks, &Checks::unschedule);
        QObject::connect(&rows, &QueueRowEvents::destinationsChanged, &checks, &Checks::retryFailedRows);
    }

    QString checkProgram() override { return program; }
    bool checkProgramKnown() override { return true; }
    std::string checkProgramHelp() override { return help; }
    std::string copiedAudioDir(const std::string& path) const override {
        const auto it = copiedAudio.find(path);
        return it == copiedAudio.end() ? std::string() : it->second;
    }
    bool rowInView(int row) const override { return row >= viewFirst && row <= viewLast; }
    bool rowMarked(int row) const override { return marks.count(row) != 0; }
    void testWriteProtectedAgain(std::function<void(const std::vector<int>&)>) override {}

    // A ticked row of the session at `path`, with no change told.
    void addRow(const QString& path, bool ticked = true) {
        vantrel_test::QueueEdit(queue).rows.push_back(ticked_row(path.toStdString(), ticked));
    }
    const vadodo::QueueRow& row(int i) const { return queue.queue().rows.at(std::size_t(i)); }

    QString program;  // the converter; "" when none is found
    std::string help;
    std::map<std::string, std::string> copiedAudio;
    int viewFirst = 0, viewLast = -1;
    std::set<int> marks;

    ReportCache reports;
    Queue queueHost{reports};
    SessionQueue queue{&queueHost, "/nonexistent/queue.tsv"};
    Files files;
    RunLock lock;
    UndoHistory undo{lock};
    Settings settings{files, lock, undo};
    Checks checks{queue, settings, lock, reports, *this};
};

}  // namespace vantrel_test
