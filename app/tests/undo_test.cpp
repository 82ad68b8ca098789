// Undo and redo across the application: the redo history after a new edit, the row bound,
// moves shown for an undone sort, the session settings window's cancel of pinned settings, the
// read state of conversions and files brought back from the trash. The queue's own share (a
// step's rows put back under a model tester, gestures, the window's cancel with and without a
// run) is tested on the queue's editing alone: queue_edits_test.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <string>
#include <vector>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "support/delete_fixture.h"
#include "support/queue_rows.h"
#include "support/test_env.h"
#include "platform/trash_platform.h"
#include "queue.h"

namespace {

using vantrel_test::put_rows;
using vantrel_test::row_names;
using Names = std::vector<std::string>;

std::size_t undo_steps(const vantrel_test::WholeApp& b) { return b.undoStateForTest().undoStack.size(); }

TEST(Undo, NewEditAfterUndoEmptiesRedo) {
    vantrel_test::WholeApp b;
    put_rows(b, {"A", "B"});
    b.removeRow(0);
    b.undo();
    EXPECT_TRUE(b.canRedo());
    b.redo();
    EXPECT_EQ(row_names(b), (Names{"B"}));
    b.undo();
    b.setChecked(1, false);
    EXPECT_FALSE(b.canRedo());
    EXPECT_TRUE(b.canUndo());
}

TEST(Undo, UndoneSortMovesTheRowsBackAndRestoresTheMarks) {
    vantrel_test::WholeApp b;
    put_rows(b, {"D", "B", "C", "A"});
    b.setQueueMarked(0, true);
    b.setQueueMarked(2, true);
    b.sortQueue(0, false);
    EXPECT_EQ(row_names(b), (Names{"A", "B", "C", "D"}));
    EXPECT_TRUE(b.queueMarks().isEmpty());

    QueueModel& model = b.queueModelForTest();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    b.setQueueCurrent(1);
    b.undo();
    EXPECT_EQ(row_names(b), (Names{"D", "B", "C", "A"}));
    EXPECT_GT(moved.count(), 0);
    EXPECT_EQ(inserted.count() + removed.count() + reset.count(), 0);
    EXPECT_EQ(std::vector<int>(b.queueMarks().begin(), b.queueMarks().end()), (std::vector<int>{0, 2}));
    EXPECT_EQ(b.queueCurrent(), -1);
}

TEST(Undo, ALargeQueueLeavesOneStepUnderTheRowBound) {
    vantrel_test::WholeApp b;
    {
        auto edit = b.editQueueForTest();
        edit.rows.resize(150000);
        for (std::size_t i = 0; i < edit.rows.size(); ++i) edit.rows[i].path = "/s/" + std::to_string(i) + ".ptx";
    }
    b.setChecked(0, true);
    EXPECT_EQ(undo_steps(b), 1u);
    b.setChecked(1, true);
    EXPECT_EQ(undo_steps(b), 1u) << "the newest step stays, the older one is dropped";
    b.undo();
    EXPECT_TRUE(b.queueForTest().rows[0].checked);
    EXPECT_FALSE(b.queueForTest().rows[1].checked);
    EXPECT_FALSE(b.canUndo());
}

TEST(Undo, CancelRowEditDropsItsStepsAndPutsTheRowBack) {
    vantrel_test::WholeApp b;
    put_rows(b, {"A", "B"});
    b.setRowName(1, QStringLiteral("Before"));
    b.removeRow(0);
    b.undo();  // one step to redo, which the cancel leaves alone
    ASSERT_TRUE(b.canRedo());
    b.setQueueMarked(0, true);
    const std::size_t steps = undo_steps(b);

    b.beginRowEdit();
    b.setRowOverride(0, QStringLiteral("content.no_click"), QStringLiteral("1"));
    b.setRowOverride(0, QStringLiteral("fades.plain"), QStringLiteral("1"));
    b.setRowOverride(1, QStringLiteral("master.plain"), QStringLiteral("0"));
    EXPECT_EQ(undo_steps(b), steps + 3);
    b.cancelRowEdit();
    EXPECT_EQ(undo_steps(b), steps);
    EXPECT_TRUE(b.queueForTest().rows[0].overrides.empty());
    EXPECT_TRUE(b.queueForTest().rows[1].overrides.empty());
    EXPECT_EQ(std::vector<int>(b.queueMarks().begin(), b.queueMarks().end()), (std::vector<int>{0}));

    b.undo();  // the mark, the step before the window opened
    b.undo();  // ...and the rename before it
    EXPECT_EQ(b.queueForTest().rows[1].name_override, "");
    b.cancelRowEdit();  // not open: nothing
    EXPECT_EQ(b.queueForTest().rows.size(), 2u);
}

TEST(Undo, ReadStateOfConversionsNeverMovesWithUndo) {
    vantrel_test::WholeApp b;
    auto record = [](const QString& output, const QString& problemId) {
        Conversion c;
        c.name = output.isEmpty() ? problemId : output;
        c.output = output;
        c.problemId = problemId;
        c.unread = true;
        return c;
    };
    b.conversionsModel()->loadAll({record("/out/a.rpp", {}), record({}, "p1"), record({}, "p2")});
    b.markConversion(0, true);
    const auto& records = b.conversionsModel()->records();
    auto unread_of = [&](const QString& key) {
        for (const Conversion& c : records)
            if (c.output == key || (c.output.isEmpty() && c.problemId == key)) return c.unread;
        ADD_FAILURE() << key.toStdString();
        return false;
    };
    for (int row = 0; row < b.conversionsModel()->rowCount(); ++row) {
        const Conversion* c = b.conversionsModel()->at(row);
        if (c->output == "/out/a.rpp" || c->problemId == "p1") b.conversionsModel()->markRead(row);
    }
    b.undo();
    EXPECT_EQ(b.markedConversionCount(), 0);
    EXPECT_FALSE(unread_of("/out/a.rpp"));
    EXPECT_FALSE(unread_of("p1"));
    EXPECT_TRUE(unread_of("p2")) << "records without a project keep their own read state";
    b.redo();
    EXPECT_EQ(b.markedConversionCount(), 1);
    EXPECT_FALSE(unread_of("p1"));
}

TEST(Undo, TrashedFilesComeBackAndGoAgain) {
    // The trash lives inside the test's home.
    const QString data = vantrel_test::home() + "/.local/share";
    QDir().mkpath(data);
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    vantrel_test::WholeApp b;
    const QString file = vantrel_test::home() + "/out/Song/Song.rpp";
    QDir().mkpath(QFileInfo(file).path());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("project");
    }
    b.pushUndo();
    Backend::Trashed t;
    ASSERT_TRUE(b.sendToTrash(file, t));
    ASSERT_TRUE(t.trashPath.startsWith(data)) << t.trashPath.toStdString();
    b.addTrashedToNewestStep(t);
    QDir().rmdir(QFileInfo(file).path());

    b.undo();
    EXPECT_TRUE(QFileInfo::exists(file)) << "brought back, its folder made again";
    b.redo();
    EXPECT_FALSE(QFileInfo::exists(file));
    b.undo();
    EXPECT_TRUE(QFileInfo::exists(file)) << "found at its new place in the trash";
    qunsetenv("XDG_DATA_HOME");
}

// The delete of conversions as one undo step: undo puts every trashed item back, redo trashes
// them again.
class Delete : public vantrel_test::DeleteFixture {};

using vantrel_test::exists;
using vantrel_test::read_file;
using vantrel_test::record;

TEST_F(Delete, MarkedConversionsGoToTheTrashAndComeBack) {
    vantrel_test::WholeApp b;
    const Conversion a = safe(QStringLiteral("Alpha"));
    const Conversion be = beside(QStringLiteral("Beta"));
    const Conversion g = holdingSession(QStringLiteral("Gamma"));
    Conversion other = record(QStringLiteral("Other"), QString(), root + QStringLiteral("/x/y.rpp"), QString());
    load(*b.conversionsModel(), {a, be, g, other}, {0, 1, 2});
    QSignalSpy deleted(&b, &Backend::conversionsDeleted);

    b.deleteMarkedConversions();

    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted[0][0].toInt(), 3);
    EXPECT_EQ(deleted[0][1].toString(), QString());
    ASSERT_EQ(b.conversionsModel()->records().size(), 1u);
    EXPECT_EQ(b.conversionsModel()->records()[0].name, QStringLiteral("Other"));
    EXPECT_EQ(b.markedConversionCount(), 0);
    EXPECT_EQ(b.selectedConversion(), -1);
    // Alpha's folder went whole; Beta and Gamma kept their folders and sessions.
    EXPECT_FALSE(exists(root + QStringLiteral("/Projects/Alpha")));
    for (const Conversion* c : {&be, &g}) {
        EXPECT_FALSE(exists(c->output)) << c->name.toStdString();
        EXPECT_FALSE(exists(c->report)) << c->name.toStdString();
    }
    EXPECT_TRUE(exists(be.source));
    EXPECT_TRUE(exists(root + QStringLiteral("/Projects/Gamma/Backup/Old/old.PTS")));

    ASSERT_FALSE(b.undoStackForTest().empty());
    const std::vector<Backend::Trashed> items = b.undoStackForTest().back().trashed;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].path, root + QStringLiteral("/Projects/Alpha"));
    EXPECT_EQ(items[0].trashPath, trash + QStringLiteral("/files/Alpha"));
    EXPECT_TRUE(exists(trash + QStringLiteral("/files/Alpha/Alpha-Media/a.WAV")));
    const QByteArray info = read_file(trash + QStringLiteral("/info/Alpha.trashinfo"));
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(items[0].path, "/") +
                                "\nDeletionDate="))
        << info.toStdString();
    EXPECT_EQ(items[1].path, be.output);
    EXPECT_EQ(items[2].path, be.report);

    const auto allBack = [&](const char* when) {
        for (const Backend::Trashed& t : items) EXPECT_TRUE(exists(t.path)) << when << " " << t.path.toStdString();
        EXPECT_EQ(b.conversionsModel()->records().size(), 4u) << when;
        EXPECT_TRUE(QDir(trash + QStringLiteral("/info")).isEmpty()) << when;
        EXPECT_TRUE(QDir(trash + QStringLiteral("/files")).isEmpty()) << when;
    };
    // Undo: every item returns, even into a parent folder that has gone meanwhile.
    QDir(root + QStringLiteral("/Projects")).removeRecursively();
    b.undo();
    allBack("undo");
    EXPECT_EQ(read_file(a.output).size(), 1024);
    // Redo trashes again; a second undo restores again.
    b.redo();
    for (const Backend::Trashed& t : items) EXPECT_FALSE(exists(t.path)) << t.path.toStdString();
    EXPECT_EQ(b.conversionsModel()->records().size(), 1u);
    b.undo();
    allBack("second undo");
}

// An undo that cannot put everything back says what stayed in the trash, and the records show
// what is on disk; a redo never moves what took an item's place, and a conversion whose files
// cannot be moved again stays, told as a delete tells it.
TEST_F(Delete, UndoAndRedoSayWhatDidNotMove) {
    vantrel_test::WholeApp b;
    const Conversion a = safe(QStringLiteral("Alpha"));
    const Conversion be = beside(QStringLiteral("Beta"));
    const Conversion g = beside(QStringLiteral("Gamma"));
    load(*b.conversionsModel(), {a, be, g}, {0, 1, 2});
    b.deleteMarkedConversions();
    ASSERT_TRUE(b.conversionsModel()->records().empty());
    const std::vector<Backend::Trashed> items = b.undoStackForTest().back().trashed;
    ASSERT_EQ(items.size(), 5u);
    ASSERT_EQ(items[0].path, root + QStringLiteral("/Projects/Alpha"));
    // The trash lost Alpha's folder; a new project took Beta's old one's place.
    ASSERT_TRUE(QDir(items[0].trashPath).removeRecursively());
    vantrel_test::write_file(be.output, 7);
    QSignalSpy deleted(&b, &Backend::conversionsDeleted);

    b.undo();

    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted[0][0].toInt(), 0);
    EXPECT_EQ(deleted[0][1].toString(),
              QStringLiteral("These could not be put back from the trash: Alpha (project folder), Beta "
                             "(project file). If they are still in the trash, restore them from there."));
    const auto record_of = [&](const QString& name) {
        for (const Conversion& c : b.conversionsModel()->records())
            if (c.name == name) return c;
        return Conversion();
    };
    ASSERT_EQ(b.conversionsModel()->records().size(), 3u);
    EXPECT_FALSE(record_of(QStringLiteral("Alpha")).exists);
    EXPECT_FALSE(record_of(QStringLiteral("Alpha")).reportExists);
    EXPECT_TRUE(record_of(QStringLiteral("Beta")).reportExists);
    EXPECT_TRUE(record_of(QStringLiteral("Gamma")).exists);
    EXPECT_EQ(read_file(be.output).size(), 7);

    // Gamma's project is in use now.
    b.setTrashMoverForTest([&](const QString& path) {
        if (path == g.output) return trash_platform::Move{trash_platform::Outcome::Locked, {}};
        return trash_platform::move_to_trash(path);
    });
    b.redo();

    ASSERT_EQ(deleted.count(), 2);
    EXPECT_EQ(deleted[1][0].toInt(), 2);
    EXPECT_EQ(deleted[1][1].toString(),
              QStringLiteral("Only part of Gamma (report) went to the trash, so its conversion was kept. Ctrl+Z "
                             "puts that part back.\n\nCould not delete Gamma. Some files are in use. If the "
                             "project is open in REAPER, close the project and try again."));
    ASSERT_EQ(b.conversionsModel()->records().size(), 1u);
    EXPECT_EQ(b.conversionsModel()->records()[0].name, QStringLiteral("Gamma"));
    EXPECT_EQ(read_file(be.output).size(), 7) << "what took the old project's place never goes";
    EXPECT_FALSE(exists(be.report));
    EXPECT_TRUE(exists(g.output));
    EXPECT_FALSE(exists(g.report));

    // Once its place is free, Beta's old project comes back with the rest.
    QFile::remove(be.output);
    b.undo();
    EXPECT_EQ(deleted.count(), 3) << "Alpha's folder is still not in the trash";
    EXPECT_EQ(read_file(be.output).size(), 1024);
    EXPECT_TRUE(exists(be.report));
    EXPECT_TRUE(exists(g.report));
    EXPECT_EQ(b.conversionsModel()->records().size(), 3u);
}

}  // namespace
