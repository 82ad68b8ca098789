// Queue edits: removing (marked rows under a filter, the duplicates, all), moving with the
// marks following, plain, numbered and planned copies, sorting and renaming, each one undo
// step.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <string>
#include <vector>

#include "backend/backend.h"
#include "support/queue_rows.h"

namespace {

using vantrel_test::put_rows;
using vantrel_test::row_names;
using Names = std::vector<std::string>;

std::size_t undo_steps(const Backend& b) { return b.undoStateForTest().undoStack.size(); }

std::vector<int> ints(const QVariantList& list) {
    std::vector<int> out;
    for (const QVariant& v : list) out.push_back(v.toInt());
    return out;
}

std::vector<int> marks(const Backend& b) { return std::vector<int>(b.queueMarks().begin(), b.queueMarks().end()); }

TEST(Editing, MoveRowCarriesTheMarksAndTheCurrentRow) {
    Backend b;
    put_rows(b, {"A", "B", "C", "D", "E", "F", "G"});
    b.setQueueMarked(2, true);
    b.setQueueMarked(4, true);
    b.setQueueMarked(0, true);
    b.setQueueCurrent(4);
    const std::size_t before = undo_steps(b);

    b.moveRow(2, 5);
    EXPECT_EQ(row_names(b), (Names{"A", "B", "D", "E", "F", "C", "G"}));
    EXPECT_EQ(marks(b), (std::vector<int>{5, 3, 0}));
    EXPECT_EQ(b.queueCurrent(), 3);
    EXPECT_EQ(undo_steps(b), before + 1);

    b.moveRow(5, 1);  // upwards: the rows in between go down by one
    EXPECT_EQ(row_names(b), (Names{"A", "C", "B", "D", "E", "F", "G"}));
    EXPECT_EQ(marks(b), (std::vector<int>{1, 4, 0}));

    const std::size_t steps = undo_steps(b);
    for (auto [from, to] : {std::pair{-1, 2}, {2, 2}, {0, 7}, {9, 1}}) b.moveRow(from, to);
    EXPECT_EQ(undo_steps(b), steps) << "a move that cannot happen takes no step";
}

TEST(Editing, NumberedCopiesStopAtFiftyAndStandAfterTheSource) {
    Backend b;
    put_rows(b, {"Intro", "Song", "Outro"});
    b.queueForTest().settings.suffix = "-mix";
    b.queueForTest().rows[1].state = std::int32_t(vadodo::RowState::ready);
    b.setQueueMarked(2, true);

    b.duplicateRowN(1, 80, QString(), QStringLiteral("  /out/here  "));
    const auto& rows = b.queueForTest().rows;
    ASSERT_EQ(rows.size(), 53u);
    EXPECT_EQ(rows[1].name_override, "");
    for (int k = 0; k < 50; ++k) {
        const vadodo::QueueRow& copy = rows[std::size_t(2 + k)];
        // Without a base the source's output name (suffix included) is the base.
        EXPECT_EQ(copy.name_override, "Song-mix " + std::to_string(51 - k));
        EXPECT_EQ(copy.dest_override, "/out/here");
        EXPECT_EQ(copy.state, std::int32_t(vadodo::RowState::checking)) << "waiting for its check";
        EXPECT_TRUE(copy.checked);
    }
    EXPECT_EQ(b.queueForTest().project_name(2), "Song-mix 51-mix") << "the suffix is carried twice";
    EXPECT_EQ(rows[52].stem, "Outro");
    EXPECT_TRUE(b.queueMarks().isEmpty());

    b.undo();
    EXPECT_EQ(row_names(b), (Names{"Intro", "Song", "Outro"})) << "the copies were one step";
}

TEST(Editing, PlainCopyKeepsTheRenameAndWaits) {
    Backend b;
    put_rows(b, {"A", "B"});
    b.setRowName(0, QStringLiteral("Take"));
    b.queueForTest().rows[0].checked = false;
    b.queueForTest().rows[0].note = "old note";
    b.duplicateRow(0);
    const auto& rows = b.queueForTest().rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].name_override, "Take");
    EXPECT_TRUE(rows[1].checked);
    EXPECT_EQ(rows[1].note, "");
    EXPECT_EQ(rows[2].stem, "B");

    const std::size_t steps = undo_steps(b);
    b.duplicateRowN(0, 0, QString(), QString());
    b.duplicateRowN(7, 2, QString(), QString());
    EXPECT_EQ(undo_steps(b), steps);
}

TEST(Editing, PlanIndexesTheRowsAsTheyWereAndMakesProvisionalCopies) {
    Backend b;
    put_rows(b, {"R0", "R1", "R2", "R3", "R4", "R5"});
    b.beginGesture();
    const QVariantList made = b.duplicatePlan({3, 3, 5}, {QStringLiteral("A"), QStringLiteral(" B "), QString()},
                                              {QString(), QStringLiteral("/d"), QString()});
    EXPECT_EQ(ints(made), (std::vector<int>{4, 5, 8}));
    EXPECT_EQ(row_names(b), (Names{"R0", "R1", "R2", "R3", "A", "B", "R4", "R5", "R5"}));
    const auto& rows = b.queueForTest().rows;
    EXPECT_TRUE(rows[4].provisional && rows[5].provisional && rows[8].provisional);
    EXPECT_EQ(rows[5].dest_override, "/d");
    EXPECT_EQ(rows[5].name_override, "B");
    EXPECT_EQ(undo_steps(b), 1u) << "the gesture holds the plan's step";

    b.endGesture();
    for (const vadodo::QueueRow& r : b.queueForTest().rows) EXPECT_FALSE(r.provisional);
    b.undo();
    EXPECT_EQ(b.queueForTest().rows.size(), 6u);
}

TEST(Editing, PlanRefusalsTakeNoStep) {
    Backend b;
    put_rows(b, {"A", "B"});
    EXPECT_TRUE(b.duplicatePlan({}, {}, {}).isEmpty());
    EXPECT_TRUE(b.duplicatePlan({0}, {}, {QString()}).isEmpty());
    EXPECT_TRUE(b.duplicatePlan({5, 9}, {QString(), QString()}, {QString(), QString()}).isEmpty());
    EXPECT_EQ(undo_steps(b), 0u) << "a plan that made nothing takes its step back";
    EXPECT_EQ(b.queueForTest().rows.size(), 2u);
}

TEST(Editing, SortOrdersNaturallyAndKeepsEqualRowsInPlace) {
    struct Case {
        int key;
        bool descending;
        Names want;
    };
    const std::vector<Case> cases = {
        {0, false, {"song 1", "Song 2", "song 2", "Song 10", "b/x"}},
        {0, true, {"b/x", "Song 10", "Song 2", "song 2", "song 1"}},
        {2, false, {"Song 2", "Song 10", "b/x", "song 1", "song 2"}},
        {9, false, {"song 1", "Song 2", "song 2", "Song 10", "b/x"}},
        {4, false, {"Song 2", "Song 10", "song 1", "song 2", "b/x"}},  // no time: all 0, order kept
    };
    for (const Case& c : cases) {
        Backend b;
        b.queueForTest().rows.clear();  // the queue the last case saved
        put_rows(b, {"/a/Song 2.ptx", "/a/Song 10.ptx", "/c/song 1.ptx", "/c/song 2.ptx", "/a/b/x.ptx"});
        if (c.key == 0 || c.key == 9) b.queueForTest().rows[4].name_override = "zzz";
        b.sortQueue(c.key, c.descending);
        Names got;
        for (const vadodo::QueueRow& r : b.queueForTest().rows) got.push_back(r.stem == "x" ? "b/x" : r.stem);
        EXPECT_EQ(got, c.want) << "key " << c.key << (c.descending ? " descending" : "");
        const Names once = got;
        b.sortQueue(c.key, c.descending);
        got.clear();
        for (const vadodo::QueueRow& r : b.queueForTest().rows) got.push_back(r.stem == "x" ? "b/x" : r.stem);
        EXPECT_EQ(got, once) << "sorting twice changes nothing";
    }
}

TEST(Editing, RenameIsTrimmedCutAndClearedByTheStem) {
    const QString long_name(150, QLatin1Char('n'));
    // 99 letters and an emoji: the cut at 100 units would split the pair.
    const QString pair_at_cut = QString(99, QLatin1Char('p')) + QString::fromUtf8("\xF0\x9F\x8E\xB5") + "x";
    struct Case {
        QString typed;
        std::string want;
    } cases[] = {
        {QStringLiteral("  Final  "), "Final"},
        {QStringLiteral("Song"), ""},
        {QStringLiteral("song"), "song"},  // the case counts
        {QStringLiteral("   "), ""},
        {long_name, std::string(100, 'n')},
        {pair_at_cut, std::string(99, 'p')},
    };
    for (const Case& c : cases) {
        Backend b;
        put_rows(b, {"Song"});
        b.queueForTest().rows[0].name_override = "Earlier";
        QSignalSpy updated(&b, &Backend::rowUpdated);
        b.setRowName(0, c.typed);
        EXPECT_EQ(b.queueForTest().rows[0].name_override, c.want) << c.typed.toStdString();
        EXPECT_EQ(updated.count(), 1);
        EXPECT_EQ(undo_steps(b), 1u);
    }
    Backend b;
    b.setRowName(0, QStringLiteral("x"));
    EXPECT_EQ(undo_steps(b), 0u) << "no row, no step";
}

TEST(Editing, RemovingMarkedRowsUnderAFilterTakesOnlyTheShownOnes) {
    Backend b;
    put_rows(b, {"Drums", "Bass", "Drum loop", "Keys"});
    for (int r : {0, 1, 2}) b.setQueueMarked(r, true);
    b.setQueueFilterText(QStringLiteral(" drum "));
    b.setQueueCurrent(2);
    b.removeRowOrMarked(2);
    EXPECT_EQ(row_names(b), (Names{"Bass", "Keys"}));
    EXPECT_TRUE(b.queueMarks().isEmpty());
    EXPECT_EQ(b.queueCurrent(), -1);
}

TEST(Editing, KeyboardRemovalMarksTheRowThatTookThePlace) {
    Backend b;
    put_rows(b, {"A", "B", "C"});
    b.removeRowKeyboard(2);
    EXPECT_EQ(row_names(b), (Names{"A", "B"}));
    EXPECT_EQ(marks(b), (std::vector<int>{1}));
    EXPECT_EQ(b.queueCurrent(), 1);
    b.removeRowKeyboard(0);
    EXPECT_EQ(row_names(b), (Names{"B"}));
    EXPECT_EQ(marks(b), (std::vector<int>{0}));
}

TEST(Editing, RemoveDuplicatesKeepsTheFirstWithTheBulkFlagUpForOneTurn) {
    Backend b;
    put_rows(b, {"/s/A.ptx", "/s/a.ptx", "/s/B.ptx", "/s/A.ptx", "/s/A.ptx"});
    b.queueForTest().rows[4].checked = false;  // unticked rows stay
    QSignalSpy bulk(&b, &Backend::bulkQueueChangeChanged);
    b.removeDuplicates();
    EXPECT_EQ(b.queueForTest().rows.size(), 3u);
    EXPECT_EQ(b.queueForTest().rows[0].path, "/s/A.ptx");
    EXPECT_EQ(b.queueForTest().rows[1].path, "/s/B.ptx");
    EXPECT_FALSE(b.queueForTest().rows[2].checked);
    EXPECT_TRUE(b.bulkQueueChange());
    QCoreApplication::processEvents();
    EXPECT_FALSE(b.bulkQueueChange());
    EXPECT_EQ(bulk.count(), 2);

    const std::size_t steps = undo_steps(b);
    b.removeDuplicates();
    EXPECT_EQ(undo_steps(b), steps) << "nothing to drop, no step";
}

TEST(Editing, ClearQueueIsOneStepBackWithoutMarks) {
    Backend b;
    put_rows(b, {"A", "B", "C"});
    b.setQueueMarked(1, true);
    b.setQueueCurrent(1);
    QSignalSpy removed(&b.queueModelForTest(), &QAbstractItemModel::rowsRemoved);
    b.clearQueue();
    EXPECT_TRUE(b.queueForTest().rows.empty());
    EXPECT_TRUE(b.queueMarks().isEmpty());
    EXPECT_EQ(b.queueCurrent(), -1);
    EXPECT_EQ(removed.count(), 1) << "one notification over the whole range";
    b.undo();
    EXPECT_EQ(row_names(b), (Names{"A", "B", "C"}));
    EXPECT_TRUE(b.queueMarks().isEmpty());
}

}  // namespace
