// The queue's editing built over a queue alone: ticks, marks and their ranges under the
// filter, the current row, the find, the walk to rows that need a look, and the names a rename
// starts from and previews.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <string>
#include <vector>

#include "editing/queue_editing.h"
#include "support/queue_edit.h"
#include "support/queue_stand_in.h"

namespace {

using vantrel_test::StandAloneQueue;
using vantrel_test::ticked_row;

// The queue's editing over a queue alone, with a run lock and an undo history of its own.
struct Editing {
    // Members are built in the order they stand and destroyed in reverse: the reference needs the
    // queue, the history needs the lock, and the editing takes the addresses of all three. Moving
    // one above what it uses would hand out something not yet built.
    StandAloneQueue s;
    SessionQueue& q = *s.queue;
    RunLock lock;
    UndoHistory undo{lock};
    int marksMoved = 0;
    // The first hook counts through this very object, so an Editing is built in place and not
    // copied: a copy's hook would still count in the source.
    QueueEditing e{&q, &lock, &undo, QueueEditing::Hooks{[this] { ++marksMoved; }, {}, {}, {}}};

    // Ticked rows of the given session paths, appended directly.
    void put_rows(const std::vector<std::string>& paths) {
        for (const std::string& p : paths) vantrel_test::QueueEdit(q).rows.push_back(ticked_row(p));
    }
};

// Keeps the list's order, so the comparisons check order as well as content. A value that is no
// number would read as row 0.
std::vector<int> ints(const QVariantList& list) {
    std::vector<int> out;
    for (const QVariant& v : list) out.push_back(v.toInt());
    return out;
}

TEST(Marks, CurrentRowWrapsAndShiftExtendsTheMarks) {
    Editing b;
    // With no rows there is nothing to step to, and the current row stays -1.
    b.e.moveCurrent(1, false);
    EXPECT_EQ(b.e.currentRow(), -1);
    b.put_rows({"/s/a.ptx", "/s/b.ptx", "/s/c.ptx"});
    b.e.moveCurrent(1, false);
    EXPECT_EQ(b.e.currentRow(), 0);
    // Up from row 0 wraps to the last of three, row 2. A plain step also replaces the marks with
    // the row it lands on.
    b.e.moveCurrent(-1, false);
    EXPECT_EQ(b.e.currentRow(), 2);
    EXPECT_EQ(ints(b.e.markedRows()), std::vector<int>{2});
    b.e.moveCurrent(1, false);
    EXPECT_EQ(b.e.currentRow(), 0);
    // Extending keeps row 0, where the plain step landed, and adds row 1.
    b.e.moveCurrent(1, true);
    EXPECT_EQ(ints(b.e.markedRows()), (std::vector<int>{0, 1}));
    // Past the end the row is held to the last one, 99 giving 2, while a negative row means no
    // current row instead of row 0.
    b.e.setCurrent(99);
    EXPECT_EQ(b.e.currentRow(), 2);
    b.e.setCurrent(-5);
    EXPECT_EQ(b.e.currentRow(), -1);
}

TEST(Marks, RangesMarkOnlyTheRowsTheFilterShows) {
    Editing b;
    b.put_rows({"/s/a.ptx", "/s/b.ptx", "/s/Keep 1.ptx", "/s/c.ptx", "/s/d.ptx", "/s/keep 2.ptx"});
    // The text is trimmed and matched without regard to case, so it shows rows 2 and 5.
    b.e.setFilterText(QStringLiteral("  KEEP "));
    EXPECT_FALSE(b.e.rowShown(0));
    EXPECT_TRUE(b.e.rowShown(2));
    // The ends may come reversed and past the last row: 9 to 0 covers rows 0 to 5, and the filter
    // leaves 2 and 5.
    b.e.markRange(9, 0);
    EXPECT_EQ(ints(b.e.markedRows()), (std::vector<int>{2, 5}));
    // Dropping the filter keeps the marks, so the added range joins 2 and 5; a plain range further
    // down replaces them all.
    b.e.setFilterText(QString());
    b.e.markRangeAdd(0, 1);
    EXPECT_EQ(ints(b.e.markedRows()), (std::vector<int>{0, 1, 2, 5}));
    b.e.markRange(3, 4);
    EXPECT_EQ(ints(b.e.markedRows()), (std::vector<int>{3, 4}));
    // A marked row stands for all the marks, an unmarked one for itself alone, and a row past the
    // end for nothing.
    EXPECT_EQ(b.e.selectionFor(3).size(), 2);
    EXPECT_EQ(b.e.selectionFor(0).size(), 1);
    EXPECT_EQ(b.e.selectionFor(6).size(), 0);
    EXPECT_EQ(b.e.firstMarkedRow(), 3);
    b.e.markAll();
    EXPECT_EQ(b.e.markedCount(), 6);
    b.e.clearMarks();
    EXPECT_EQ(b.e.markedCount(), 0);
    EXPECT_EQ(b.e.firstMarkedRow(), -1);
}

TEST(Marks, TicksOfRangesMarksAndTheCurrentRow) {
    Editing b;
    b.put_rows({"/s/a.ptx", "/s/b.ptx", "/s/c.ptx", "/s/d.ptx"});
    // Reversed and partly below zero, the range comes down to rows 0 to 2, which leaves only row 3
    // ticked.
    b.e.setCheckedRange(2, -4, false);
    EXPECT_EQ(b.q.checkedCount(), 1);
    EXPECT_FALSE(b.e.rowChecked(0));
    EXPECT_TRUE(b.e.rowChecked(3));
    b.e.setMarked(0, true);
    b.e.setMarked(3, true);
    b.e.toggleCheckedSelection();  // one of them unticked: all ticked
    EXPECT_TRUE(b.e.rowChecked(0));
    EXPECT_TRUE(b.e.rowChecked(3));
    b.e.toggleCheckedSelection();
    EXPECT_FALSE(b.e.rowChecked(0));
    EXPECT_FALSE(b.e.rowChecked(3));
    // Row 3 is marked, so the tick reaches row 0 too: two ticked from none.
    b.e.setCheckedRowOrMarked(3, true);
    EXPECT_EQ(b.q.checkedCount(), 2);
    b.e.setCurrent(1);
    b.e.toggleCurrent();
    EXPECT_TRUE(b.e.rowChecked(1));
    // What is worked out of the queue is kept per revision, so a tick has to move it.
    const std::uint32_t rev = b.q.rev();
    b.e.setChecked(2, true);
    EXPECT_GT(b.q.rev(), rev);
    EXPECT_EQ(b.q.checkedCount(), 4);
    EXPECT_FALSE(b.e.rowChecked(4));
}

TEST(Marks, FindCountsNextAndRuns) {
    Editing b;
    // Rows holding "mix": 0, 1, 2, 5, 7, 8 (by stem or by output name).
    b.put_rows({"/s/Mix a.ptx", "/s/mix b.ptx", "/s/MIX c.ptx", "/s/d.ptx", "/s/e.ptx", "/s/f mix.ptx",
                "/s/g.ptx", "/s/h.ptx", "/s/i.ptx"});
    // These two rows match by output name alone; their stems, h and i, do not hold the text.
    b.q.setRowName(7, "Final Mix");
    b.q.setRowName(8, "Remix");
    EXPECT_EQ(b.e.findCount(QStringLiteral(" MIX ")), 6);
    EXPECT_EQ(b.e.findCount(QStringLiteral("  ")), 0);
    // The runs are flat pairs of first row and length: 3 rows from 0, 1 from 5 and 2 from 7,
    // together the 6 counted above.
    EXPECT_EQ(ints(b.e.findRuns(QStringLiteral("mix"))), (std::vector<int>{0, 3, 5, 1, 7, 2}));
    EXPECT_TRUE(b.e.findRuns(QString()).isEmpty());
    struct Case {
        const char* text;
        // The search begins behind the given row, wraps at the end and tries that row last, so "f
        // mix" after 5 comes back to 5. No match, or an empty text, gives -1.
        int after, next;
    } cases[] = {
        {"mix", -1, 0}, {"mix", 2, 5}, {"mix", 8, 0}, {"f mix", 5, 5},
        {"d", 3, 3},    {"d", 0, 3},   {"d", 5, 3},        {"nothing", 3, -1}, {"", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.e.findNext(QString::fromUtf8(c.text), c.after), c.next) << c.text << " after " << c.after;
}

TEST(Marks, AttentionRowsAndTheBulkFlag) {
    Editing b;
    b.put_rows({"/s/a.ptx", "/s/b.ptx", "/s/c.ptx"});
    vantrel_test::QueueEdit(b.q).rows[0].state = 3;
    vantrel_test::QueueEdit(b.q).rows[2].state = 3;
    // Unticked, row 2 still counts among the rows needing a look and the walk still stops there;
    // only the count of ticked ones drops to 1.
    b.q.setTicked({2}, false);
    EXPECT_EQ(b.q.attentionRowCount(), 2);
    EXPECT_EQ(b.q.attentionCount(), 1);
    EXPECT_EQ(b.e.nextAttentionRow(0), 2);
    EXPECT_EQ(b.e.nextAttentionRow(2), 0);

    // Attached before the first begin, to hear the flag go up as well as down: two signals, though
    // begin is called twice.
    QSignalSpy bulk(&b.q, &SessionQueue::bulkQueueChangeChanged);
    b.q.beginBulk();
    b.q.beginBulk();
    EXPECT_TRUE(b.q.bulkChange());
    b.q.endBulk();
    EXPECT_TRUE(b.q.bulkChange());  // until the event loop turns once
    // The wait turns the event loop, which is what lets the flag fall; one end is enough for both
    // begins.
    EXPECT_TRUE(bulk.wait(1000));
    EXPECT_FALSE(b.q.bulkChange());
    EXPECT_EQ(bulk.count(), 2);
}

// Under the run lock no tick moves, and no undo step is taken for it.
TEST(Marks, TicksKeepStillUnderTheRunLock) {
    Editing b;
    b.put_rows({"/s/a.ptx", "/s/b.ptx"});
    b.lock.setConverting(true);
    const struct {
        const char* what;
        std::function<void(QueueEditing&)> edit;
    } edits[] = {
        {"one", [](QueueEditing& e) { e.setChecked(0, false); }},
        {"all", [](QueueEditing& e) { e.setAllChecked(false); }},
        {"a range", [](QueueEditing& e) { e.setCheckedRange(0, 1, false); }},
        {"the marked", [](QueueEditing& e) { e.setCheckedRowOrMarked(0, false); }},
        {"the current", [](QueueEditing& e) { e.setCurrent(0); e.toggleCurrent(); }},
        {"the selection", [](QueueEditing& e) { e.toggleCheckedSelection(); }},
    };
    for (const auto& c : edits) {
        // One queue serves every case, so the steps are compared with the number just before each
        // edit.
        const std::uint32_t steps = b.undo.pushes();
        c.edit(b.e);
        EXPECT_EQ(b.q.checkedCount(), 2) << c.what;
        EXPECT_EQ(b.undo.pushes(), steps) << c.what;
    }
}

TEST(RenameInPlace, StartsFromTheUnsuffixedName) {
    Editing b;
    // A suffix is set so that one slipping into the starting name would show, as "Drums_rpp".
    vantrel_test::QueueEdit(b.q).settings.suffix = "_rpp";
    vadodo::QueueRow drums = ticked_row("/s/Drums.ptx");
    vadodo::QueueRow bass = ticked_row("/s/Bass.ptx");
    bass.name_override = "Bass take 2";
    vantrel_test::QueueEdit(b.q).rows = {drums, bass};
    EXPECT_EQ(b.e.rowBaseName(0), QStringLiteral("Drums"));
    EXPECT_EQ(b.e.rowBaseName(1), QStringLiteral("Bass take 2"));
    EXPECT_EQ(b.e.rowBaseName(2), QString());
    EXPECT_EQ(b.e.rowBaseName(-1), QString());
}

TEST(RenameInPlace, PreviewIsTheProjectNameWithTheSuffixInForce) {
    Editing b;
    vantrel_test::QueueEdit(b.q).settings.suffix = "_rpp";
    vantrel_test::QueueEdit(b.q).rows = {ticked_row("/s/Drums.ptx"), ticked_row("/s/Keys.ptx")};
    // The row's own suffix replaces the queue's and is not added to it: "Keys (mix)".
    vantrel_test::QueueEdit(b.q).rows[1].overrides["output.suffix"] = " (mix)";
    const struct {
        // Typed names are trimmed, and each of / : * becomes a dash. A blank one falls back to the
        // session's name, and 120 letters are cut to 100 before the suffix, giving 104 characters
        // in all. A row past the end previews nothing.
        int row;
        QString typed;
        QString expected;
    } cases[] = {
        {0, QStringLiteral("Kit"), QStringLiteral("Kit_rpp")},
        {0, QStringLiteral("  Kit  "), QStringLiteral("Kit_rpp")},
        {0, QStringLiteral("a/b:c*"), QStringLiteral("a-b-c-_rpp")},
        {0, QStringLiteral("   "), QStringLiteral("Drums_rpp")},
        {0, QString(120, QLatin1Char('x')), QString(100, QLatin1Char('x')) + QStringLiteral("_rpp")},
        {1, QStringLiteral("Keys"), QStringLiteral("Keys (mix)")},
        {2, QStringLiteral("Kit"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.e.rowProjectNameFor(c.row, c.typed), c.expected) << c.row << " " << c.typed.toStdString();
}

}  // namespace
