// The queue's changes of its rows and settings: each is announced once, moves the revision on
// and reaches the model; a change that changes nothing is not announced at all.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "common/undo_state.h"
#include "support/queue_stand_in.h"

namespace {

using vantrel_test::StandAloneQueue;

// Three sessions: A and B ticked, C not.
void put_abc(SessionQueue& q) {
    // addSessions takes one sniffed kind for each path, in the same order, so the two lists need
    // the same length.
    const auto ptx = vadodo::SniffResult::session;
    q.addSessions({"/s/A.ptx", "/s/B.ptx", "/s/C.ptx"}, {ptx, ptx, ptx});
    // Rows come in ticked, so only C has to be changed. The cases below count on this: ticking
    // rows 0 and 1 again is a change that changes nothing, while ticking row 2 is a real one.
    q.setTicked({2}, false);
}

// Every signal the list model gives, counted.
struct ModelSignals {
    // The spies start to count when they are built, so this has to be made after the rows are set
    // up, or the set-up's own signals would be counted too.
    explicit ModelSignals(QueueModel& m)
        : data(&m, &QueueModel::dataChanged), inserted(&m, &QueueModel::rowsInserted),
          removed(&m, &QueueModel::rowsRemoved), moved(&m, &QueueModel::rowsMoved), reset(&m, &QueueModel::modelReset) {}
    // One change of the queue may give several model signals, for example a batch that ticks,
    // renames and removes. The sum therefore tells whether the view heard anything, not how many
    // changes there were.
    int count() const { return data.count() + inserted.count() + removed.count() + moved.count() + reset.count(); }
    QSignalSpy data, inserted, removed, moved, reset;
};

// Each case runs on a fresh queue of A, B and C, and only what its change step does is measured.
// The cases come mostly in pairs, one that alters the queue and one that asks for what is already
// there.
TEST(QueueChanges, EachChangeIsAnnouncedOnceAndANoChangeNotAtAll) {
    using Q = SessionQueue;
    const auto ptx = vadodo::SniffResult::session;
    // The rows of the table are aggregates filled by position, so the order of these fields must
    // match them. A null prepare means that the case starts from the plain three rows.
    struct Case {
        const char* what;
        std::function<void(Q&)> prepare;  // before the counting starts
        std::function<void(Q&)> change;
        // Decides two checks together: exactly one queueChanged or none, and some model signal or
        // none.
        bool changes;
        bool movesRevision;  // a verdict leaves the revision
    };
    // Row numbers refer to A = 0, B = 1, C = 2, so 3, 5 and -1 lie outside and must be ignored
    // quietly. Two cases are easy to misread: "/S/a.ptx" counts as the queued "/s/A.ptx", as case
    // does not tell paths apart, and pinning an empty suffix is a change, since a pin with an
    // empty value differs from no pin.
    const std::vector<Case> cases = {
        {"tick a row", nullptr, [](Q& q) { q.setTicked({2}, true); }, true, true},
        {"tick a ticked row", nullptr, [](Q& q) { q.setTicked({0, 1}, true); }, false, false},
        {"tick every row", nullptr, [](Q& q) { q.setAllTicked(true); }, true, true},
        {"tick every row, all ticked", [](Q& q) { q.setAllTicked(true); }, [](Q& q) { q.setAllTicked(true); }, false, false},
        {"remove two rows", nullptr, [](Q& q) { q.removeRows({2, 0}); }, true, true},
        {"remove a row outside", nullptr, [](Q& q) { q.removeRows({3, -1}); }, false, false},
        {"clear the queue", nullptr, [](Q& q) { q.clearRows(); }, true, true},
        {"clear an empty queue", [](Q& q) { q.clearRows(); }, [](Q& q) { q.clearRows(); }, false, false},
        {"move a row", nullptr, [](Q& q) { q.moveRow(0, 2); }, true, true},
        {"move a row onto itself", nullptr, [](Q& q) { q.moveRow(1, 1); }, false, false},
        {"reorder the rows", nullptr, [](Q& q) { q.reorderRows({2, 0, 1}); }, true, true},
        {"reorder into the same order", nullptr, [](Q& q) { q.reorderRows({0, 1, 2}); }, false, false},
        {"add a session", nullptr, [ptx](Q& q) { q.addSessions({"/s/D.ptx"}, {ptx}); }, true, true},
        {"add a session already queued", nullptr, [ptx](Q& q) { q.addSessions({"/S/a.ptx"}, {ptx}); }, false, false},
        {"copy a row", nullptr, [](Q& q) { q.insertCopy(0, 1, {"A 2", "/d", true}); }, true, true},
        {"copy a row outside", nullptr, [](Q& q) { q.insertCopy(5, 1, {}); }, false, false},
        {"rename a row", nullptr, [](Q& q) { q.setRowName(1, "Other"); }, true, true},
        {"rename a row as it is", nullptr, [](Q& q) { q.setRowName(1, ""); }, false, false},
        {"a row destination", nullptr, [](Q& q) { q.setRowDestinations({0, 1}, "/d"); }, true, true},
        {"a row destination as it is", nullptr, [](Q& q) { q.setRowDestinations({0, 1}, ""); }, false, false},
        {"clear the row destinations", [](Q& q) { q.setRowDestinations({2}, "/d"); },
         [](Q& q) { q.clearRowDestinations(); }, true, true},
        {"clear no row destination", nullptr, [](Q& q) { q.clearRowDestinations(); }, false, false},
        {"a report folder", nullptr, [](Q& q) { q.setRowReportFolders({1}, "/r"); }, true, true},
        {"a report folder as it is", nullptr, [](Q& q) { q.setRowReportFolders({1}, ""); }, false, false},
        {"pin a setting", nullptr, [](Q& q) { q.setRowPin({0}, "output.suffix", "_x"); }, true, true},
        {"pin an empty suffix", nullptr, [](Q& q) { q.setRowPin({0}, "output.suffix", ""); }, true, true},
        {"pin a setting as it is", [](Q& q) { q.setRowPin({0}, "k", "v"); }, [](Q& q) { q.setRowPin({0}, "k", "v"); },
         false, false},
        {"unpin a setting", [](Q& q) { q.setRowPin({0, 1}, "k", "v"); }, [](Q& q) { q.removeRowPin({0, 1}, "k"); }, true,
         true},
        {"unpin a setting not pinned", nullptr, [](Q& q) { q.removeRowPin({0}, "output.suffix"); }, false, false},
        {"clear the pins", [](Q& q) { q.setRowPin({0}, "k", "v"); }, [](Q& q) { q.clearRowPins({0, 1}); }, true, true},
        {"clear no pins", nullptr, [](Q& q) { q.clearRowPins({0, 1}); }, false, false},
        {"own settings", nullptr, [](Q& q) { q.setRowOwnSettings({1, 2}, {{"k", "v"}}, "/d", "/r"); }, true, true},
        {"own settings as they are", nullptr, [](Q& q) { q.setRowOwnSettings({1, 2}, {}, "", ""); }, false, false},
        {"queue settings", nullptr,
         [](Q& q) {
             // Works on a copy, so that setSettings still has the old settings to compare with.
             vadodo::QueueSettings s = q.queue().settings;
             s.suffix = "_v2";
             q.setSettings(s);
         },
         true, true},
        {"queue settings as they are", nullptr, [](Q& q) { q.setSettings(q.queue().settings); }, false, false},
        {"a verdict", nullptr, [](Q& q) { q.setVerdict(0, {vadodo::RowState::attention, "look", 10, 20}); }, true, false},
        {"the verdict it has", [](Q& q) { q.setVerdict(0, {vadodo::RowState::ready, "", 10, 20}); },
         [](Q& q) { q.setVerdict(0, {vadodo::RowState::ready, "", 10, 20}); }, false, false},
        {"a row's state", nullptr, [](Q& q) { q.setRowState(1, vadodo::RowState::converting); }, true, false},
        {"a row's note", nullptr, [](Q& q) { q.setRowNote(1, "why"); }, true, false},
        {"verdicts of many rows", nullptr,
         [](Q& q) { q.setVerdicts({{0, {vadodo::RowState::attention, "look", 1, 2}}, {2, {vadodo::RowState::ready, "", 3, 4}}}); },
         true, false},
        {"verdicts of many rows as they are",
         [](Q& q) { q.setVerdicts({{0, {vadodo::RowState::ready, "", 1, 2}}, {1, {vadodo::RowState::ready, "", 1, 2}}}); },
         [](Q& q) { q.setVerdicts({{1, {vadodo::RowState::ready, "", 1, 2}}, {0, {vadodo::RowState::ready, "", 1, 2}}}); },
         false, false},
        {"verdicts of rows outside", nullptr,
         [](Q& q) { q.setVerdicts({{3, {vadodo::RowState::ready, "", 1, 2}}, {-1, {}}}); }, false, false},
        {"the states of many rows", nullptr, [](Q& q) { q.setRowStates({0, 1, 2}, vadodo::RowState::checking); }, true,
         false},
        {"the states of many rows, notes cleared", [](Q& q) { q.setRowNote(1, "why"); },
         [](Q& q) { q.setRowStates({1}, vadodo::RowState::pending, true); }, true, false},
        {"the states of many rows as they are", nullptr, [](Q& q) { q.setRowStates({0, 2}, vadodo::RowState::pending); },
         false, false},
        {"the states of many rows in a batch", nullptr,
         [](Q& q) {
             // The batch ends with the lambda, before the loop below reads its counts. Without it
             // the three states and the note would be announced one by one.
             Q::Batch batch(q);
             for (int r : {0, 1, 2}) q.setRowState(r, vadodo::RowState::checking);
             q.setRowNote(2, "why");
         },
         true, false},
        {"confirm the copies", [](Q& q) { q.insertCopy(0, 3, {"A 2", "", true}); },
         [](Q& q) { q.settleProvisional(); }, true, true},
        {"confirm no copies", nullptr, [](Q& q) { q.settleProvisional(); }, false, false},
        {"restore an undo step",
         [](Q& q) {
             // Taking the snapshot, removing B and putting the rows back all happen in the prepare
             // step. The case then shows that tellRowsPutBack alone gives the announcement, the
             // new revision and the model signal.
             UndoSnapshot s;
             q.takeUndoPart(s);
             q.removeRows({1});
             q.putBackRows(s.rows);
         },
         [](Q& q) { q.tellRowsPutBack(); }, true, true},
        {"three changes in one batch", nullptr,
         [](Q& q) {
             // A tick, a rename and a removal are different kinds of change, yet they share one
             // announcement.
             Q::Batch batch(q);
             q.setTicked({2}, true);
             q.setRowName(0, "N");
             q.removeRows({1});
         },
         true, true},
        {"a batch that changes nothing", nullptr,
         [](Q& q) {
             // Row 0 is ticked already, so the batch has nothing to tell at its end and must stay
             // silent.
             Q::Batch batch(q);
             q.setTicked({0}, true);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new queue for each case keeps rows, pins and revision of one case out of the next. It
        // is declared before the spies, so it outlives them.
        StandAloneQueue s;
        Q& q = *s.queue;
        put_abc(q);
        if (c.prepare) c.prepare(q);
        // Read after the prepare step, which may itself move the revision.
        const std::uint32_t rev = q.rev();
        QSignalSpy told(&q, &Q::queueChanged);
        ModelSignals shown(q.model());
        c.change(q);
        EXPECT_EQ(told.count(), c.changes ? 1 : 0);
        // Checked apart from the announcement: a row's state, note or verdict is announced while
        // the revision stays as it was.
        EXPECT_EQ(q.rev() != rev, c.movesRevision);
        EXPECT_EQ(shown.count() > 0, c.changes);
        EXPECT_EQ(q.model().rowCount(), int(q.queue().rows.size()));
    }
}

// Verdicts given to many rows, one by one in a batch or at once: the model hears of them as
// one change of the rows from the first to the last changed; the change is saved only where
// queue.tsv keeps it (a verdict came, went or changed), and the tallies the window reads are
// walked again only when a row came to need a look or stopped needing one.
TEST(QueueChanges, VerdictsOfManyRowsAreOneChangeShownOnceAndSavedWhereTheFileKeepsThem) {
    using Q = SessionQueue;
    using S = vadodo::RowState;
    struct Case {
        const char* what;
        std::function<void(Q&)> prepare;
        std::function<void(Q&)> change;
        // First and last row, both included, whatever the order given: rows 3, 1 and 5 give {1,
        // 5}, and the span also covers rows 2 and 4, which did not change.
        std::pair<int, int> shown;  // the rows the one change of the model spans
        bool saved;
        bool walks;  // the tallies of verdicts walked again
    };
    // These cases run on six rows, 0 to 5. Going to checking or converting is not saved, while
    // gaining or losing a verdict is. Only the two cases where a row enters or leaves attention
    // expect the tallies to be walked.
    const std::vector<Case> cases = {
        {"rows wait for their checks", nullptr, [](Q& q) { q.setRowStates({3, 1, 5}, S::checking); }, {1, 5}, false, false},
        {"rows wait, one by one in a batch", nullptr,
         [](Q& q) {
             // The rows are set in the order 4, 2, 3, and the batch merges them into one span from
             // 2 to 4.
             Q::Batch batch(q);
             for (int r : {4, 2, 3}) q.setRowState(r, S::checking);
         },
         {2, 4}, false, false},
        {"verdicts arrive", nullptr, [](Q& q) { q.setVerdicts({{2, {S::ready, "", 5, 6}}, {0, {S::ready, "", 5, 6}}}); },
         {0, 2}, true, false},
        {"a row comes to need a look", nullptr, [](Q& q) { q.setVerdicts({{4, {S::attention, "look", 5, 6}}}); }, {4, 4},
         true, true},
        {"a run's states, shown only", [](Q& q) { q.setVerdicts({{1, {S::ready, "", 5, 6}}}); },
         [](Q& q) { q.setVerdicts({{1, {S::converting, "", 5, 6}}, {5, {S::converting, "", 0, 0}}}, false); }, {1, 5},
         false, false},
        {"a verdict goes", [](Q& q) { q.setVerdicts({{1, {S::attention, "look", 5, 6}}}); },
         [](Q& q) { q.setRowStates({1}, S::pending, true); }, {1, 1}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandAloneQueue s;
        Q& q = *s.queue;
        const auto ptx = vadodo::SniffResult::session;
        q.addSessions({"/s/A.ptx", "/s/B.ptx", "/s/C.ptx", "/s/D.ptx", "/s/E.ptx", "/s/F.ptx"},
                      {ptx, ptx, ptx, ptx, ptx, ptx});
        if (c.prepare) c.prepare(q);
        // Adding the sessions and the prepare step may have left a save waiting. It is dropped
        // here so that saveWaiting below speaks only of the change under test.
        q.stopAutosave();
        (void)q.attentionRowCount();
        (void)q.customRowCount();
        // Taken after both tallies were read once, so they are up to date and a later walk can
        // only come from the change.
        const int walks = q.countWalksForTest();
        QSignalSpy told(&q, &Q::queueChanged);
        QSignalSpy data(&q.model(), &QueueModel::dataChanged);
        c.change(q);
        EXPECT_EQ(told.count(), 1);
        // Must be an ASSERT, as the next lines index the first signal and would read past the end
        // if there were none.
        ASSERT_EQ(data.count(), 1);
        // The arguments 0 and 1 of dataChanged are the top left and bottom right index, so their
        // rows are the ends of the span.
        EXPECT_EQ(data[0][0].value<QModelIndex>().row(), c.shown.first);
        EXPECT_EQ(data[0][1].value<QModelIndex>().row(), c.shown.second);
        EXPECT_EQ(q.saveWaiting(), c.saved);
        int attention = 0;
        // Counts the rows directly, adding 1 for each in attention, to catch a tally that was kept
        // when it should have been walked again.
        for (const vadodo::QueueRow& r : q.queue().rows) attention += r.state == int(S::attention);
        EXPECT_EQ(q.attentionRowCount(), attention);
        (void)q.customRowCount();
        // Both tallies have been read again by now, so a change that makes them stale costs two
        // walks, one for each, and any other costs none.
        EXPECT_EQ(q.countWalksForTest() - walks, c.walks ? 2 : 0);
    }
}

// A batch holds what it announces to its end: one announcement, saved when any part of it
// asked for a save, shown only otherwise; batches inside it add nothing.
TEST(QueueChanges, ABatchAnnouncesOnceAtItsOutermostEnd) {
    StandAloneQueue s;
    SessionQueue& q = *s.queue;
    put_abc(q);
    QSignalSpy told(&q, &SessionQueue::queueChanged);
    {
        SessionQueue::Batch outer(q);
        {
            // The inner batch ends first, with a shown-only request and a rename in it. Both must
            // pass to the outer one instead of being announced there.
            SessionQueue::Batch inner(q);
            q.announceShownOnly();
            q.setRowName(0, "N");
        }
        // The inner batch is over but the outer one is still open, so nothing may have been told
        // yet.
        EXPECT_EQ(told.count(), 0);
        q.announce();
    }
    EXPECT_EQ(told.count(), 1);
    // The shown-only request came first, but it does not cancel the save that the rename and
    // announce ask for.
    EXPECT_TRUE(q.saveWaiting());

    // Clears the save left by the first batch, which would otherwise make the last check fail.
    q.stopAutosave();
    {
        SessionQueue::Batch batch(q);
        q.announceShownOnly();
        q.showWorkedOutValues();
    }
    // The spy keeps counting through the whole test: one from the first batch and one from this,
    // though two things were asked for in it.
    EXPECT_EQ(told.count(), 2);
    EXPECT_FALSE(q.saveWaiting());
}

}  // namespace
