// The composition: the start-up's order, the hosts answering from the owners or handing the
// rest on to the data files, a row leaving the queue for good, the undo steps put back in their
// order and the quit, over a log of the data files' reads and writes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "checks/checks.h"
#include "common/data_file_rules.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "compose/hosts.h"
#include "compose/owners.h"
#include "compose/undo_steps.h"
#include "editing/queue_editing.h"
#include "editing/queue_settings_edits.h"
#include "history/history.h"
#include "runs/runs.h"
#include "service/service.h"
#include "queue/queue_file.h"
#include "queue/session_queue.h"
#include "settings/setting_keys.h"
#include "settings/settings.h"
#include "queue/queue_intake.h"
#include "support/fake_converter.h"
#include "support/queue_edit.h"
#include "support/read_only_folder.h"
#include "support/test_env.h"

namespace {

// Records each call; the data files, all missing, log what is read and written beside them.
struct FilesLog {
    explicit FilesLog(compose::Owners& o) : owners(o) {}
    compose::Owners& owners;
    std::vector<std::string> log;
    std::map<std::string, std::string> texts;  // the last text written of each file, by name
    void note(std::string line) const { const_cast<FilesLog*>(this)->log.push_back(std::move(line)); }
};

// The data files' reads and writes go into the same log, under the file's name; a write lands
// at once and on no disk.
void log_data_files(compose::Owners& owners, FilesLog& files) {
    owners.dataFiles->setReadSeenForTest([&files](const std::string& name) { files.note("read " + name); });
    owners.dataFiles->setWriteForTest([&files](const std::string& path, const std::string& text) {
        const std::string name = path.substr(path.rfind('/') + 1);
        files.note("write " + name);
        files.texts[name] = text;
        return std::string();
    });
}

struct Composed {
    Composed() : owners(vantrel_test::home().toStdString() + "/data"), files(owners) { log_data_files(owners, files); }
    void start() {
        owners.start(facade);
        files.log.clear();
    }
    compose::Owners owners;
    FilesLog files;
    QObject facade;
};

vadodo::QueueRow row_of(const std::string& path, bool provisional = false) {
    vadodo::QueueRow r;
    r.path = path;
    r.stem = "s";
    r.checked = true;
    r.provisional = provisional;
    return r;
}

}  // namespace

// The files are read in the order the start-up needs: the settings before anything that
// reads them, the history, then the run journal, then the queue (a queued row the journal
// says was converted becomes its record), a new configuration saved with the queue's and the
// library's fields.
TEST(Composition, StartsInTheOrderTheStartUpNeeds) {
    Composed c;
    c.owners.start(c.facade);
    const std::vector<std::string> want = {
        "read vantrel.cfg",
        "read running.json",
        "read presets.tsv",
        "read conversions.tsv",
        "read conversions.journal",
        "read queue.tsv",
        "write vantrel.cfg",
    };
    EXPECT_EQ(c.files.log, want);
    // The first save carries the fields the queue keeps outside the settings' store.
    const vadodo::Config saved = vadodo::Config::parse(c.files.texts["vantrel.cfg"]);
    EXPECT_EQ(saved.get("dest.mode"), "1");
    EXPECT_EQ(saved.get("media.share_audio"), "true");
    EXPECT_TRUE(saved.has("output.suffix"));
}

// The window's types are compiled while queue.tsv's lines are made rows: what the start runs
// meanwhile runs once, straight after the file is read and before its rows are the queue's,
// whether the file is missing, blank or holds rows.
TEST(Composition, WhatRunsMeanwhileRunsOnceWhileTheQueueFileIsRead) {
    const std::string two_rows =
        queue_file::queue_line(row_of("/s/a.ptx"), "", 0) + queue_file::queue_line(row_of("/s/b.ptx"), "", 0);
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
        std::size_t rows;
    };
    const Case cases[] = {{"no file", nullptr, 0}, {"a blank file", " \n\n", 0}, {"two rows", two_rows.c_str(), 2}};
    int n = 0;
    for (const Case& k : cases) {
        const QString data = vantrel_test::home() + QStringLiteral("/meanwhile-%1").arg(n++);
        QDir().mkpath(data);
        if (k.text) {
            QFile f(data + QStringLiteral("/queue.tsv"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << k.what;
            f.write(k.text);
        }
        compose::Owners owners(data.toStdString());
        FilesLog files(owners);
        log_data_files(owners, files);
        QObject facade;
        std::size_t rows_meanwhile = 99;
        owners.start(facade, [&] {
            files.note("meanwhile");
            rows_meanwhile = owners.queue->doc().rows.size();
        });
        EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "meanwhile"), 1) << k.what;
        const auto read = std::find(files.log.begin(), files.log.end(), "read queue.tsv");
        ASSERT_NE(read, files.log.end()) << k.what;
        ASSERT_NE(read + 1, files.log.end()) << k.what;
        EXPECT_EQ(*(read + 1), "meanwhile") << k.what;
        EXPECT_EQ(rows_meanwhile, 0u) << k.what;
        EXPECT_EQ(owners.queue->doc().rows.size(), k.rows) << k.what;
    }
}

// Each host answers from its owner where one owns the answer, and hands the files on under the
// file name or the row it concerns.
TEST(Composition, HostsAnswerFromTheOwnersAndHandTheRestOn) {
    Composed c;
    c.start();
    compose::Hosts& h = c.owners.hosts();
    vantrel_test::QueueEdit(*c.owners.queue).rows = {row_of("/s/a.ptx"), row_of("/s/b.ptx", true), row_of("/s/c.ptx")};

    struct Case {
        const char* what;
        std::function<std::string()> ask;
        std::string want;
    };
    const std::vector<Case> handed = {
        {"queue.tsv now", [&] { h.queue.writeQueueFile("x"); return c.files.log.back(); }, "write queue.tsv"},
        {"queue.tsv soon", [&] { h.queue.writeQueueFileSoon("x"); return c.files.log.back(); }, "write queue.tsv"},
        {"history read", [&] { h.historyFiles.readHistoryBlocks([](const char*, std::size_t) {}, [] {}); return c.files.log.back(); },
         "read conversions.tsv"},
        {"history now", [&] { h.historyFiles.writeHistoryText("x"); return c.files.log.back(); }, "write conversions.tsv"},
        {"history soon", [&] { h.historyFiles.writeHistoryTextSoon([] { return std::string(); }); return c.files.log.back(); },
         "write conversions.tsv"},
        {"history lines kept", [&] { h.historyFiles.keepHistoryLines("x", 1); return c.owners.dataFiles->dataNotice().toStdString(); },
         "1 line of conversions.tsv could not be read. It is kept in the file as it is."},
        {"settings file", [&] { h.settingsFiles.write("presets.tsv", "x"); return c.files.log.back(); }, "write presets.tsv"},
        {"settings notice",
         [&] {
             c.owners.dataFiles->dismissDataNotice();
             h.settingsFiles.notice("vantrel.cfg", "x");
             return c.owners.dataFiles->dataNotice().toStdString();
         },
         "x"},
        {"row checked again", [&] { h.run.schedulePreflight(0); return std::to_string(c.owners.checks->pending()); }, "1"},
        {"checks stop", [&] { h.run.stopChecksForRun(); return std::to_string(c.owners.checks->pending()); }, "0"},
        {"journal read", [&] { std::string t; h.run.readDataFile("journal", 10, t); return c.files.log.back(); },
         "read journal"},
        {"checks' converter",
         [&] {
             const QString conv = vantrel_test::install_fake_converter(vantrel_test::home() + QStringLiteral("/conv"));
             c.owners.settings->config().set("converter.path", conv.toStdString());
             return (h.checks.checkProgram() == conv) ? std::string("the runs' search") : conv.toStdString();
         },
         "the runs' search"},
    };
    for (const Case& k : handed) EXPECT_EQ(k.ask(), k.want) << k.what;

    // The owners' answers.
    c.files.log.clear();
    EXPECT_FALSE(h.service.converting());
    c.owners.runLock->setConverting(true);
    EXPECT_TRUE(h.service.converting());
    c.owners.runLock->setConverting(false);
    EXPECT_TRUE(h.historyFiles.sessionQueued("/s/a.ptx"));
    EXPECT_FALSE(h.historyFiles.sessionQueued("/s/b.ptx")) << "a provisional row is not queued";
    EXPECT_FALSE(h.historyFiles.sessionQueued("/s/x.ptx"));
    c.owners.editing->setMarked(2, true);
    EXPECT_TRUE(h.queue.queueMarked(2));
    EXPECT_FALSE(h.queue.queueMarked(0));
    c.owners.settings->config().set("converter.path", "");
    h.service.setSetting("service.base", "https://example.test");
    EXPECT_EQ(c.owners.settings->config().get("service.base"), "https://example.test");
    EXPECT_EQ(h.service.setting("service.base"), "https://example.test");
    EXPECT_EQ(h.runQueue.runQueue().rows.size(), 3u);
    h.runQueue.failRow(0, "Could not write");
    EXPECT_EQ(c.owners.queue->queue().rows[0].state, std::int32_t(vadodo::RowState::failed));
    EXPECT_EQ(c.owners.queue->queue().rows[0].note, "Could not write");
    h.runQueue.failRow(3, "outside");
    EXPECT_EQ(h.runHistory.recordBasisOf(2).session, "/s/c.ptx");
    EXPECT_TRUE(h.runHistory.recordBasisOf(3).session.empty());
    // A row's pins are told by the rows' settings, against the strip's value.
    vantrel_test::QueueEdit(*c.owners.queue).rows[2].overrides = {{"fades.plain", "true"}};
    EXPECT_EQ(h.queue.overridesText(2), overrideLabel(QStringLiteral("fades.plain")) + QStringLiteral(": on (global off)"));
    EXPECT_EQ(h.queue.overridesText(3), QString());
    // The undo step the mark took is the owners' own: nothing was asked of the facade.
    EXPECT_TRUE(c.files.log.empty());
    EXPECT_EQ(c.owners.undo->state().undoStack.size(), 1u);
    EXPECT_EQ(c.owners.undo->state().undoStack.back().rows.size(), 3u) << "the step holds the queue's rows";
}
// A row a run converted (retired: its record made here) or the journal recorded (dropped: its
// record is already there) leaves the queue for good: the undo history ends, the library's
// marks follow, and a retired row's queue is saved at once. A row outside the queue is left
// alone.
TEST(Composition, ARowLeavesTheQueueForGood) {
    struct Case {
        const char* what;
        bool retire;
        int row;
        std::vector<std::string> left;
        int records;
        int queueSaves;
    };
    const std::vector<Case> cases = {
        {"retired", true, 1, {"/s/a.ptx", "/s/c.ptx"}, 1, 1},
        {"retired last", true, 2, {"/s/a.ptx", "/s/b.ptx"}, 1, 1},
        {"dropped", false, 0, {"/s/b.ptx", "/s/c.ptx"}, 0, 0},
        {"retired outside", true, 3, {"/s/a.ptx", "/s/b.ptx", "/s/c.ptx"}, 0, 0},
        {"dropped outside", false, -1, {"/s/a.ptx", "/s/b.ptx", "/s/c.ptx"}, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Composed c;
        c.start();
        compose::Hosts& h = c.owners.hosts();
        vantrel_test::QueueEdit(*c.owners.queue).rows = {row_of("/s/a.ptx"), row_of("/s/b.ptx"), row_of("/s/c.ptx")};
        c.owners.undo->push();
        c.files.log.clear();
        QSignalSpy told(c.owners.runs, &Runs::conversionsChanged);
        QSignalSpy removed(&c.owners.queue->model(), &QAbstractItemModel::rowsRemoved);

        if (k.retire)
            h.runHistory.retireRow(k.row, "/p/x/x.rpp");
        else
            h.runQueue.dropConvertedRow(k.row);

        std::vector<std::string> left;
        for (const vadodo::QueueRow& r : c.owners.queue->queue().rows) left.push_back(r.path);
        EXPECT_EQ(left, k.left);
        const bool gone = left.size() < 3;
        EXPECT_EQ(removed.count(), gone ? 1 : 0);
        EXPECT_EQ(c.owners.undo->canUndo(), !gone) << "a row gone for good ends the undo history";
        EXPECT_EQ(c.owners.history->model().rowCount(), k.records);
        EXPECT_EQ(int(std::count(c.files.log.begin(), c.files.log.end(), "write queue.tsv")), k.queueSaves);
        EXPECT_EQ(told.count(), k.records) << "the run tells of the record it made";
    }
}

// The problem reports read the history's records, marks and selection, the runs' last run and
// the settings; a report made marks the history's records, saved and told.
TEST(Composition, TheProblemReportsHostAnswersFromTheHistoryTheRunsAndTheSettings) {
    Composed c;
    c.start();
    compose::ProblemReportsHost& h = c.owners.hosts().problemReports;
    History& history = *c.owners.history;
    for (const char* id : {"p0", "p1", "p2"}) {
        Conversion r;
        r.name = QString::fromLatin1(id).toUpper();
        r.runId = 7;
        r.problem = QStringLiteral("hang");
        r.problemId = QString::fromLatin1(id);
        history.model().add(r);
    }
    c.owners.runs->facts().runId = 7;
    ASSERT_NE(h.recordByProblemId("p1"), nullptr);
    EXPECT_EQ(h.recordByProblemId("p1")->name, "P1");
    EXPECT_EQ(h.recordByProblemId("p9"), nullptr);
    EXPECT_EQ(h.recordAt(2), history.model().at(2));
    EXPECT_EQ(h.runId(), 7);
    EXPECT_EQ(h.unsentProblemIds(h.runId()), (QStringList{"p0", "p1", "p2"}));
    history.setSelected(1);
    EXPECT_EQ(h.selectedRecord(), 1);
    history.mark(2, true);
    history.mark(0, true);
    EXPECT_EQ(h.markedRecordRows(), history.model().markedRows());
    EXPECT_EQ(h.markedRecordRows().size(), 2);
    EXPECT_EQ(&h.config(), &c.owners.settings->config());
    EXPECT_EQ(h.converterPath(), c.owners.runs->converterPath());

    QSignalSpy changed(&history, &History::conversionsChanged);
    QSignalSpy selection(&history, &History::selectionChanged);
    c.files.log.clear();
    h.markProblemsSent({"p0", "p2"}, QStringLiteral("2026-02-03"));
    EXPECT_EQ(h.unsentProblemIds(7), QStringList{"p1"});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(selection.count(), 1);
    EXPECT_NE(std::find(c.files.log.begin(), c.files.log.end(), "write conversions.tsv"), c.files.log.end());
}

// Rows the intake adds are checked: the queue asks for each one's check, once, and the checks
// take them.
TEST(Composition, RowsTheIntakeAddsAreHandedOn) {
    Composed c;
    c.start();
    QSignalSpy wanted(&c.owners.queue->rowEvents(), &QueueRowEvents::checkWanted);
    const QString first = vantrel_test::make_fake_session(vantrel_test::sessions_dir(), "a", "ok");
    const QString second = vantrel_test::make_fake_session(vantrel_test::sessions_dir(), "b", "ok");
    c.owners.intake->addPaths({first, second});
    ASSERT_EQ(c.owners.queue->queue().rows.size(), 2u);
    ASSERT_EQ(wanted.count(), 2);
    EXPECT_EQ(wanted[0][0].toInt(), 0);
    EXPECT_EQ(wanted[1][0].toInt(), 1);
    EXPECT_EQ(c.owners.checks->pending(), 2) << "each row added waits for its check";
}

// Each owner takes its own part of a step; the step comes back through the owners in the
// order its way needs: on the way back the presets, the hidden sessions and the history's
// records before the rows and the settings, on the way forth the rows and the settings first.
// Once it is back the conversions and the view are told, in that order.
TEST(Composition, UndoStepsComeBackInTheOrderOfTheirWay) {
    Composed c;
    c.start();
    vantrel_test::QueueEdit(*c.owners.queue).rows = {row_of("/s/a.ptx")};
    // A step that differs from now in every part an owner puts back.
    UndoSnapshot step = c.owners.undo->take();
    step.rows = {row_of("/s/a.ptx"), row_of("/s/b.ptx")};
    step.marks = {1};
    Preset preset;
    preset.name = "P";
    step.presets = {preset};
    step.hidden = {"/s/h.ptx"};
    Conversion record;
    record.name = "Song";
    step.conversions = {record};
    step.view = 2;
    step.drawer = true;
    c.owners.undo->undoSteps().push_back(step);

    // The rows put back, and what the facade is told, join the log of the files written.
    QObject::connect(&c.owners.queue->model(), &QAbstractItemModel::rowsInserted, [&] { c.files.note("rows"); });
    QObject::connect(&c.owners.queue->model(), &QAbstractItemModel::rowsRemoved, [&] { c.files.note("rows"); });
    QObject::connect(c.owners.undoSteps, &compose::UndoSteps::conversionsChanged, [&] { c.files.note("conversions told"); });
    QObject::connect(c.owners.undoSteps, &compose::UndoSteps::viewRestored, [&] { c.files.note("view told"); });
    QObject::connect(c.owners.queueSettings, &QueueSettingsEdits::settingsChanged, [&] { c.files.note("settings"); });
    const auto lines = [&] { return c.files.log; };

    ASSERT_TRUE(c.owners.undo->undo());
    const std::vector<std::string> back = {
        "write presets.tsv",      // the presets
        "write vantrel.cfg",      // the hidden sessions
        "write conversions.tsv",  // the records
        "rows",
        "write vantrel.cfg",  // the settings
        "settings",
        "conversions told",
        "view told",
    };
    EXPECT_EQ(lines(), back);
    EXPECT_EQ(c.owners.queue->queue().rows.size(), 2u);
    EXPECT_EQ(c.owners.editing->marks(), QList<int>{1});
    EXPECT_EQ(c.owners.history->model().rowCount(), 1);
    EXPECT_EQ(c.owners.settings->viewNow(), 2);
    EXPECT_TRUE(c.owners.settings->drawerNow());

    c.files.log.clear();
    ASSERT_TRUE(c.owners.undo->redo());
    const std::vector<std::string> forth = {
        "rows",
        "write vantrel.cfg",
        "settings",
        "write presets.tsv",
        "write vantrel.cfg",
        "write conversions.tsv",
        "conversions told",
        "view told",
    };
    EXPECT_EQ(lines(), forth);
    EXPECT_EQ(c.owners.queue->queue().rows.size(), 1u);
    EXPECT_TRUE(c.owners.editing->marks().isEmpty());
    EXPECT_EQ(c.owners.history->model().rowCount(), 0);
    EXPECT_EQ(c.owners.settings->viewNow(), 0);
    EXPECT_FALSE(c.owners.settings->drawerNow());
}

// A quit saves the queue whose autosave is waiting, once; nothing once the facade is gone.
TEST(Composition, TheQuitSavesTheQueueWhileTheFacadeLives) {
    compose::Owners owners(vantrel_test::home().toStdString() + "/data");
    FilesLog files(owners);
    log_data_files(owners, files);
    auto facade = std::make_unique<QObject>();
    owners.start(*facade);
    files.log.clear();

    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
    EXPECT_TRUE(files.log.empty()) << "nothing waited for its save";
    owners.queue->noteChanged();
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
    EXPECT_EQ(files.log, std::vector<std::string>{"write queue.tsv"});
    EXPECT_FALSE(owners.queue->saveWaiting());
    facade.reset();
    owners.queue->noteChanged();
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
    EXPECT_EQ(files.log, std::vector<std::string>{"write queue.tsv"});
}

// The running marker says what the program does as soon as a run starts or ends, not at the
// next heartbeat; before the start made it, and once a quit removed it, nothing writes it.
TEST(Composition, TheRunningMarkerFollowsTheRunsAtOnce) {
    const QString data = vantrel_test::home() + QStringLiteral("/data");
    QDir().mkpath(data);
    const QString marker = data + QStringLiteral("/running.json");
    QFile::remove(marker);
    compose::Owners owners(data.toStdString());
    owners.runLock->setConverting(true);
    EXPECT_FALSE(QFile::exists(marker)) << "written before the start read the last one";
    owners.runLock->setConverting(false);
    QObject facade;
    owners.start(facade);
    EXPECT_TRUE(vantrel_test::read_file(marker).contains("idle"));
    owners.runLock->setConverting(true);
    EXPECT_TRUE(vantrel_test::read_file(marker).contains("converting"));
    owners.runLock->setConverting(false);
    EXPECT_TRUE(vantrel_test::read_file(marker).contains("idle"));
    owners.runLock->setConverting(true);
    owners.service->removeRunningMarker();
    owners.runLock->setConverting(false);
    EXPECT_FALSE(QFile::exists(marker)) << "written again after the quit removed it";
}

// "Refresh queue" tests again the folders found write-protected: a folder made writable since
// frees its rows (and Convert with them), one still write-protected fails them again with the
// same words. A row that failed for another reason keeps its failure.
TEST(Composition, RefreshTestsAgainTheFoldersFoundWriteProtected) {
    for (const bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "made writable" : "still write-protected");
        Composed c;
        c.start();
        const QString taken = vantrel_test::home() + QStringLiteral("/taken");
        ASSERT_TRUE(QDir().mkpath(taken));
        auto readOnly = std::make_unique<vantrel_test::ReadOnlyFolder>(taken);
        ASSERT_TRUE(readOnly->locked()) << readOnly->how().toStdString();
        vadodo::QueueRow gone = row_of("/s/gone.ptx");
        gone.checked = false;
        gone.state = std::int32_t(vadodo::RowState::failed);
        gone.note = "The session file was not found.";
        std::vector<vadodo::QueueRow> queued = {row_of("/s/a.ptx"), row_of("/s/b.ptx"), gone};
        queued[0].dest_override = queued[1].dest_override = taken.toStdString();
        vantrel_test::QueueEdit(*c.owners.queue).rows = queued;
        c.owners.editing->checkDestinations();
        const auto& rows = c.owners.queue->queue().rows;
        ASSERT_EQ(rows[0].state, std::int32_t(vadodo::RowState::failed));
        const std::string protectedNote = rows[0].note;
        const QString why = c.owners.editing->unwritableWhy();
        ASSERT_FALSE(why.isEmpty());

        if (freed) readOnly.reset();
        QSignalSpy tested(c.owners.editing, &QueueEditing::destinationsTested);
        c.owners.checks->checkQueueAgain();
        // Until the folder answers, the rows keep their failure.
        EXPECT_EQ(rows[0].state, std::int32_t(vadodo::RowState::failed));
        ASSERT_TRUE(tested.wait());

        for (int i : {0, 1}) {
            SCOPED_TRACE(i);
            if (freed) {
                EXPECT_EQ(rows[std::size_t(i)].state, std::int32_t(vadodo::RowState::checking));
                EXPECT_EQ(rows[std::size_t(i)].note, "");
            } else {
                EXPECT_EQ(rows[std::size_t(i)].state, std::int32_t(vadodo::RowState::failed));
                EXPECT_EQ(rows[std::size_t(i)].note, protectedNote);
            }
        }
        EXPECT_EQ(c.owners.editing->unwritableWhy(), freed ? QString() : why);
        EXPECT_EQ(c.owners.checks->pending(), freed ? 2 : 0) << "only rows that may be written wait for a check";
        EXPECT_EQ(rows[2].state, std::int32_t(vadodo::RowState::failed));
        EXPECT_EQ(rows[2].note, "The session file was not found.");
    }
}
