// Queue edits through the facade, with the background checks and the undo history wired as
// the application wires them: numbered copies waiting for their checks, a plan of copies held
// by a gesture, clearing the queue undone; the edits of the queue's editing alone:
// queue_edits_test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <string>
#include <vector>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "support/queue_rows.h"
#include "queue.h"

namespace {

using vantrel_test::put_rows;
using vantrel_test::row_names;
using Names = std::vector<std::string>;

std::size_t undo_steps(const vantrel_test::WholeApp& b) { return b.undoStateForTest().undoStack.size(); }

// A variant that holds no number turns into 0 here, so a wrong type in the list shows up as a
// wrong index in the comparison.
std::vector<int> ints(const QVariantList& list) {
    std::vector<int> out;
    for (const QVariant& v : list) out.push_back(v.toInt());
    return out;
}

TEST(Editing, NumberedCopiesStopAtFiftyAndStandAfterTheSource) {
    vantrel_test::WholeApp b;
    put_rows(b, {"Intro", "Song", "Outro"});
    b.editQueueForTest().settings.suffix = "-mix";
    // The source is ready, so the checking state found on the copies below is set by the
    // duplication and not taken over from the source.
    b.editQueueForTest().rows[1].state = std::int32_t(vadodo::RowState::ready);
    b.setQueueMarked(2, true);

    // Eighty copies are asked for and fifty are made: 3 rows + 50 = 53. The blanks around the
    // folder are trimmed before it lands in the copies.
    b.duplicateRowN(1, 80, QString(), QStringLiteral("  /out/here  "));
    const auto& rows = b.queueForTest().rows;
    ASSERT_EQ(rows.size(), 53u);
    EXPECT_EQ(rows[1].name_override, "");
    for (int k = 0; k < 50; ++k) {
        // The highest number stands nearest the source: k = 0 is row 2 with "Song-mix 51", k = 49
        // is row 51 with "Song-mix 2". Numbering starts at 2.
        const vadodo::QueueRow& copy = rows[std::size_t(2 + k)];
        // Without a base the source's output name (suffix included) is the base.
        EXPECT_EQ(copy.name_override, "Song-mix " + std::to_string(51 - k));
        EXPECT_EQ(copy.dest_override, "/out/here");
        EXPECT_EQ(copy.state, std::int32_t(vadodo::RowState::checking)) << "waiting for its check";
        EXPECT_TRUE(copy.checked);
    }
    // The output name adds the queue's suffix to the override, which already holds it from the
    // source's output name.
    EXPECT_EQ(b.queueForTest().project_name(2), "Song-mix 51-mix") << "the suffix is carried twice";
    EXPECT_EQ(rows[52].stem, "Outro");
    EXPECT_TRUE(b.queueMarks().isEmpty());

    b.undo();
    EXPECT_EQ(row_names(b), (Names{"Intro", "Song", "Outro"})) << "the copies were one step";
}

TEST(Editing, PlanIndexesTheRowsAsTheyWereAndMakesProvisionalCopies) {
    vantrel_test::WholeApp b;
    put_rows(b, {"R0", "R1", "R2", "R3", "R4", "R5"});
    b.beginGesture();
    // The three lists run in parallel, one entry per copy. Index 5 still means R5 although the two
    // copies of R3 have pushed it down to row 7, so its copy lands at 8. An empty name leaves the
    // copy named as its source.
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
    // The copies stay provisional only while the gesture lasts; its end makes them ordinary rows.
    for (const vadodo::QueueRow& r : b.queueForTest().rows) EXPECT_FALSE(r.provisional);
    // One undo takes all three copies away, from 9 rows back to 6.
    b.undo();
    EXPECT_EQ(b.queueForTest().rows.size(), 6u);
}

TEST(Editing, ClearQueueIsOneStepBackWithoutMarks) {
    vantrel_test::WholeApp b;
    put_rows(b, {"A", "B", "C"});
    b.setQueueMarked(1, true);
    b.setQueueCurrent(1);
    // The spy is attached after the rows are put in, so it counts only what clearing removes.
    QSignalSpy removed(&b.queueModelForTest(), &QAbstractItemModel::rowsRemoved);
    b.clearQueue();
    EXPECT_TRUE(b.queueForTest().rows.empty());
    EXPECT_TRUE(b.queueMarks().isEmpty());
    EXPECT_EQ(b.queueCurrent(), -1);
    EXPECT_EQ(removed.count(), 1) << "one notification over the whole range";
    b.undo();
    EXPECT_EQ(row_names(b), (Names{"A", "B", "C"}));
    // Undo restores the rows but not the mark set on row 1 before the clearing.
    EXPECT_TRUE(b.queueMarks().isEmpty());
}

}  // namespace
