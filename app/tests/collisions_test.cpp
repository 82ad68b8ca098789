// The queue's collisions through the facade: every reader gives the same answer as a fresh
// walk after each kind of edit (one walk per revision: queue_test).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "queue/queue_model.h"
#include "support/queue_rows.h"
#include "queue.h"

namespace {

using vantrel_test::put_rows;

bool role_collides(vantrel_test::WholeApp& b, int row) {
    QueueModel* m = b.queueModel();
    return m->data(m->index(row), QueueModel::CollidesRole).toBool();
}

// What every reader says against a fresh walk of a copy of the queue.
void expect_fresh(vantrel_test::WholeApp& b, const char* what) {
    const vadodo::Queue copy = b.queueForTest();
    const bool unset = b.destinationUnset();
    const std::vector<vadodo::Collision> fresh = unset ? std::vector<vadodo::Collision>{} : copy.collisions();
    std::set<std::uint64_t> rows;
    for (const vadodo::Collision& c : fresh) {
        rows.insert(c.first_row);
        rows.insert(c.row);
    }
    EXPECT_EQ(b.countCollisions(), int(fresh.size())) << what;
    EXPECT_EQ(b.collisionRowCount(), int(rows.size())) << what;
    for (int r = 0; r < int(copy.rows.size()); ++r) {
        EXPECT_EQ(role_collides(b, r), rows.count(std::uint64_t(r)) == 1) << what << ", row " << r;
        EXPECT_EQ(b.rowCollides(r), rows.count(std::uint64_t(r)) == 1) << what << ", row " << r;
    }
    EXPECT_EQ(b.nextCollisionRow(-1), rows.empty() ? -1 : int(*rows.begin())) << what;
}

TEST(Collisions, EveryReaderFollowsEachKindOfEdit) {
    vantrel_test::WholeApp b;
    // E keeps its own suffix "-mix", so it writes what the row of "E-mix" writes until the
    // queue's suffix is set.
    put_rows(b, {"/s/A.ptx", "/s/A.ptx", "/s/B.ptx", "/t/B.ptx", "/s/C.ptx", "/s/E.ptx", "/s/E-mix.ptx"});
    b.editQueueForTest().rows[5].overrides["output.suffix"] = "-mix";
    expect_fresh(b, "at the start");

    const struct {
        const char* what;
        std::function<void(vantrel_test::WholeApp&)> edit;
    } edits[] = {
        {"tick off", [](vantrel_test::WholeApp& q) { q.setChecked(1, false); }},
        {"tick on", [](vantrel_test::WholeApp& q) { q.setChecked(1, true); }},
        {"rename onto another output", [](vantrel_test::WholeApp& q) { q.setRowName(4, QStringLiteral("A")); }},
        {"rename back", [](vantrel_test::WholeApp& q) { q.setRowName(4, QString()); }},
        {"row destination", [](vantrel_test::WholeApp& q) { q.setRowDestination(3, QStringLiteral("/s")); }},
        {"row destination cleared", [](vantrel_test::WholeApp& q) { q.clearRowDestination(3); }},
        {"queue suffix", [](vantrel_test::WholeApp& q) { q.setNameSuffix(QStringLiteral("-x")); }},
        {"queue suffix cleared", [](vantrel_test::WholeApp& q) { q.setNameSuffix(QString()); }},
        {"chosen folder", [](vantrel_test::WholeApp& q) { q.setDestPath(QStringLiteral("/out")); }},
        {"mode: chosen folder", [](vantrel_test::WholeApp& q) { q.setDestMode(2); }},
        {"mode: beside the session", [](vantrel_test::WholeApp& q) { q.setDestMode(1); }},
        {"mode: chosen folder with none chosen", [](vantrel_test::WholeApp& q) { q.setDestPath(QString()); q.setDestMode(2); }},
        {"mode: back beside the session", [](vantrel_test::WholeApp& q) { q.setDestMode(1); }},
        {"remove", [](vantrel_test::WholeApp& q) { q.removeRow(0); }},
        {"move", [](vantrel_test::WholeApp& q) { q.moveRow(0, 3); }},
        {"move back", [](vantrel_test::WholeApp& q) { q.moveRow(3, 0); }},
    };
    for (const auto& e : edits) {
        // Every row read before the edit, so a stale answer would be kept.
        for (int r = 0; r < int(b.queueForTest().rows.size()); ++r) (void)role_collides(b, r);
        e.edit(b);
        expect_fresh(b, e.what);
    }
}

}  // namespace
