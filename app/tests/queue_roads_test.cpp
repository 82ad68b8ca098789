// The same edits of the queue made by every road that changes its rows (the picker, a drop,
// undo, a check's verdict, a run's end): after each, the revision, the list model and the
// collision marks agree with the rows.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUrl>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "queue.h"
#include "queue/queue_model.h"
#include "queue/session_queue.h"
#include "support/fake_converter.h"
#include "support/test_env.h"
#include "support/whole_app.h"

using namespace vantrel_test;

namespace {

// The model and every collision mark against a fresh walk of a copy of the rows.
void expect_agreeing(WholeApp& b, const char* road) {
    const SessionQueue& q = b.sessionQueue();
    const vadodo::Queue copy = q.queue();
    QueueModel* m = b.queueModel();
    ASSERT_EQ(m->rowCount(), int(copy.rows.size())) << road;
    std::set<std::uint64_t> colliding;
    for (const vadodo::Collision& c : copy.collisions()) {
        colliding.insert(c.first_row);
        colliding.insert(c.row);
    }
    EXPECT_EQ(q.collisionRowCount(), int(colliding.size())) << road;
    for (int r = 0; r < int(copy.rows.size()); ++r) {
        const QModelIndex i = m->index(r);
        const vadodo::QueueRow& row = copy.rows[std::size_t(r)];
        EXPECT_EQ(m->data(i, QueueModel::PathRole).toString().toStdString(), row.path) << road << ", row " << r;
        EXPECT_EQ(m->data(i, QueueModel::StateRole).toInt(), row.state) << road << ", row " << r;
        EXPECT_EQ(m->data(i, QueueModel::CheckedRole).toBool(), row.checked) << road << ", row " << r;
        EXPECT_EQ(m->data(i, QueueModel::CollidesRole).toBool(), colliding.count(std::uint64_t(r)) == 1)
            << road << ", row " << r;
    }
}

bool no_row_checking(WholeApp& b) {
    for (const vadodo::QueueRow& r : b.sessionQueue().queue().rows)
        if (r.state == int(vadodo::RowState::checking)) return false;
    return true;
}

TEST(QueueRoads, EveryRoadKeepsTheRevisionTheModelAndTheCollisionMarksTogether) {
    const QString conv = install_fake_converter(fake_dir());
    WholeApp b;
    set_converter(b, conv);
    // One chosen folder: two sessions of one name write the same project there.
    b.chooseDestFolder(home() + QStringLiteral("/out"));
    const QString first = make_fake_session(sessions_dir() + QStringLiteral("/one"), QStringLiteral("A"), QStringLiteral("ok"));
    const QString second = make_fake_session(sessions_dir() + QStringLiteral("/two"), QStringLiteral("A"), QStringLiteral("ok"));

    const struct {
        const char* road;
        std::function<void()> edit;
        int rows;
        int colliding;
        bool movesRevision;  // a verdict leaves it: no output name, destination or tick moved
    } roads[] = {
        {"the picker", [&] { b.addPaths({first}); }, 1, 0, true},
        {"a drop", [&] { b.addUrls({QUrl::fromLocalFile(second)}); }, 2, 2, true},
        {"undo", [&] { b.undo(); }, 1, 0, true},
        {"a drop again", [&] { b.addUrls({QUrl::fromLocalFile(second)}); }, 2, 2, true},
        {"the checks' verdicts", [&] { b.checkQueueAgain(); }, 2, 2, false},
        {"a tick", [&] { b.setChecked(1, false); }, 2, 0, true},
        {"a run's end",
         [&] {
             b.convert();
             ASSERT_TRUE(wait_until([&] { return !b.converting(); }));
         },
         1, 0, true},
    };
    for (const auto& r : roads) {
        ASSERT_TRUE(wait_until([&] { return no_row_checking(b); })) << r.road;
        const std::uint32_t rev = b.sessionQueue().rev();
        QSignalSpy told(&b.sessionQueue(), &SessionQueue::queueChanged);
        r.edit();
        ASSERT_TRUE(wait_until([&] { return int(b.sessionQueue().queue().rows.size()) == r.rows && no_row_checking(b); }))
            << r.road;
        EXPECT_GE(told.count(), 1) << r.road;
        if (r.movesRevision)
            EXPECT_NE(b.sessionQueue().rev(), rev) << r.road;
        else
            EXPECT_EQ(b.sessionQueue().rev(), rev) << r.road;
        EXPECT_EQ(b.sessionQueue().collisionRowCount(), r.colliding) << r.road;
        expect_agreeing(b, r.road);
    }
}

}  // namespace
