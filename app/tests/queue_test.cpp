// The queue built alone: what it works out of the whole queue (kept for one revision),
// queue.tsv and when it is written, and what its list model reads of it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/report_cache.h"
#include "queue/queue_file.h"
#include "support/queue_edit.h"
#include "support/queue_stand_in.h"
#include "support/test_env.h"

namespace {

using vantrel_test::read_file;
using vantrel_test::StandAloneQueue;
using vantrel_test::ticked_row;

void put_rows(SessionQueue& q, const std::vector<std::string>& paths) {
    vantrel_test::QueueEdit edit(q);
    for (const std::string& p : paths) edit.rows.push_back(ticked_row(p));
}

// Every count against a fresh walk of a copy of the queue.
void expect_fresh(const SessionQueue& q, const char* what) {
    const vadodo::Queue copy = q.queue();
    int live = 0, ticked = 0, looks = 0, ticked_looks = 0, own = 0;
    std::map<std::string, int> by_path;
    for (const vadodo::QueueRow& r : copy.rows) {
        live += !r.provisional;
        ticked += !r.provisional && r.checked;
        looks += r.state == int(vadodo::RowState::attention);
        ticked_looks += r.state == int(vadodo::RowState::attention) && r.checked;
        own += !r.provisional && (!r.overrides.empty() || !r.dest_override.empty() || !r.report_dir_override.empty());
        ++by_path[r.path];
    }
    EXPECT_EQ(q.liveCount(), live) << what;
    EXPECT_EQ(q.checkedCount(), ticked) << what;
    EXPECT_EQ(q.attentionRowCount(), looks) << what;
    EXPECT_EQ(q.attentionCount(), ticked_looks) << what;
    EXPECT_EQ(q.customRowCount(), own) << what;
    const bool unset = copy.settings.dest_mode == 2 && copy.settings.dest_path.empty();
    const std::vector<vadodo::Collision> fresh = unset ? std::vector<vadodo::Collision>{} : copy.collisions();
    std::set<std::uint64_t> colliding;
    for (const vadodo::Collision& c : fresh) {
        colliding.insert(c.first_row);
        colliding.insert(c.row);
    }
    EXPECT_EQ(q.collisionCount(), int(fresh.size())) << what;
    EXPECT_EQ(q.collisionRowCount(), int(colliding.size())) << what;
    std::vector<int> shared(copy.rows.size(), 1);
    for (const vadodo::MediaShare& s : copy.media_sharing())
        for (std::uint64_t r : s.rows) shared[r] = int(s.rows.size());
    for (int r = 0; r < int(copy.rows.size()); ++r) {
        EXPECT_EQ(q.rowCollides(r), colliding.count(std::uint64_t(r)) == 1) << what << ", row " << r;
        EXPECT_EQ(q.sharedCount(r), shared[std::size_t(r)]) << what << ", row " << r;
        EXPECT_EQ(q.pathCount(copy.rows[std::size_t(r)].path), by_path[copy.rows[std::size_t(r)].path])
            << what << ", row " << r;
    }
}

// Reads every count of the queue, many times over.
void read_all(const SessionQueue& q, int times) {
    for (int k = 0; k < times; ++k) {
        (void)q.liveCount();
        (void)q.checkedCount();
        (void)q.attentionRowCount();
        (void)q.attentionCount();
        (void)q.customRowCount();
        (void)q.collisionCount();
        (void)q.collisionRowCount();
        (void)q.nextCollisionRow(0);
        for (int r = 0; r < int(q.queue().rows.size()); ++r) {
            (void)q.rowCollides(r);
            (void)q.sharedCount(r);
            (void)q.pathCount(q.queue().rows[std::size_t(r)].path);
        }
    }
}

TEST(QueueCounts, EachIsWorkedOutOncePerRevisionAndFollowsEveryKindOfEdit) {
    StandAloneQueue s;
    SessionQueue& q = *s.queue;
    vantrel_test::QueueEdit(q).doc().settings.dest_mode = 1;
    put_rows(q, {"/s/A.ptx", "/s/A.ptx", "/s/B.ptx", "/t/B.ptx", "/s/C.ptx"});
    expect_fresh(q, "at the start");

    const struct {
        const char* what;
        std::function<void(SessionQueue&)> edit;
        int walks = 5;  // of the tallies, the verdicts, the rows of their own settings, the shared audio and the counts by session
    } edits[] = {
        {"tick off", [](SessionQueue& x) { x.setTicked({1}, false); }},
        {"all ticked", [](SessionQueue& x) { x.setAllTicked(true); }},
        // A verdict moves no revision: the change told is what the counts follow.
        {"a verdict arrives", [](SessionQueue& x) { x.setRowState(2, vadodo::RowState::attention); }, 2},
        {"another one, ticked off", [](SessionQueue& x) {
             SessionQueue::Batch batch(x);
             x.setRowState(4, vadodo::RowState::attention);
             x.setTicked({4}, false);
         }},
        {"provisional copy appended", [](SessionQueue& x) { x.insertCopy(4, 5, {"", "", true}); }},
        {"copy confirmed", [](SessionQueue& x) { x.settleProvisional(); }},
        {"row destination", [](SessionQueue& x) { x.setRowDestinations({3}, "/s"); }},
        // A pin and a report folder of its own are changes of the row.
        {"row pin", [](SessionQueue& x) { x.setRowPin({1}, "output.suffix", "_b"); }},
        {"row report folder", [](SessionQueue& x) { x.setRowReportFolders({0}, "/r"); }},
        {"removed", [](SessionQueue& x) { x.removeRows({0}); }},
        {"moved", [](SessionQueue& x) { x.moveRow(0, 3); }},
        {"chosen folder mode with none chosen", [](SessionQueue& x) {
             vadodo::QueueSettings settings = x.queue().settings;
             settings.dest_mode = 2;
             x.setSettings(settings);
         }},
        {"a folder chosen", [](SessionQueue& x) {
             vadodo::QueueSettings settings = x.queue().settings;
             settings.dest_path = "/out";
             x.setSettings(settings);
         }},
    };
    for (const auto& e : edits) {
        read_all(q, 1);  // every count read before the edit, so a stale answer would be kept
        e.edit(q);
        const int walks = q.countWalksForTest();
        const int collision_walks = q.collisionWalksForTest();
        read_all(q, 20);
        EXPECT_EQ(q.countWalksForTest() - walks, e.walks) << e.what;
        EXPECT_LE(q.collisionWalksForTest() - collision_walks, 1) << e.what;
        expect_fresh(q, e.what);
    }
}

TEST(Collisions, ReadingManyRowsWalksTheQueueOnce) {
    StandAloneQueue s;
    SessionQueue& q = *s.queue;
    std::vector<std::string> paths;
    for (int i = 0; i < 20000; ++i) paths.push_back("/s/Song " + std::to_string(i % 19990) + ".ptx");
    put_rows(q, paths);
    const int before = q.collisionWalksForTest();
    QueueModel* m = &q.model();
    const QHash<int, QByteArray> roles = m->roleNames();
    int colliding = 0;
    for (int r = 0; r < 50; ++r)
        for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
            const QVariant v = m->data(m->index(r), it.key());
            if (it.key() == QueueModel::CollidesRole) colliding += v.toBool();
        }
    (void)q.collisionCount();
    (void)q.collisionRowCount();
    (void)q.nextCollisionRow(3);
    EXPECT_EQ(colliding, 10) << "rows 0-9 come back at 19990-19999";
    EXPECT_LE(q.collisionWalksForTest() - before, 1);

    vantrel_test::QueueEdit(q).set_checked(0, false);
    for (int r = 0; r < 50; ++r) (void)m->data(m->index(r), QueueModel::CollidesRole);
    EXPECT_EQ(q.collisionWalksForTest() - before, 2) << "one more walk after an edit";
    EXPECT_FALSE(q.rowCollides(0));
}

// ---- queue.tsv: its form ---------------------------------------------------

QString queue_path() { return vantrel_test::home() + QStringLiteral("/queue.tsv"); }

TEST(QueueFile, OneTickedRowIsOneGoldenLine) {
    StandAloneQueue s(queue_path().toStdString());
    vantrel_test::QueueEdit(*s.queue).rows.push_back(ticked_row("/s/Song.ptx"));
    s.queue->save();
    EXPECT_EQ(read_file(queue_path()), QByteArray("/s/Song.ptx\t1\t\t\t\t\t0\t\t0\t0\t\t0\n"));
}

TEST(QueueFile, EmptyQueueAndProvisionalRowsWriteNothing) {
    StandAloneQueue s(queue_path().toStdString());
    vantrel_test::write_file(queue_path(), "old\n");
    s.queue->save();
    EXPECT_TRUE(QFileInfo::exists(queue_path()));
    EXPECT_EQ(QFileInfo(queue_path()).size(), 0);
    vadodo::QueueRow pending = ticked_row("/s/A.ptx");
    pending.provisional = true;
    vantrel_test::QueueEdit(*s.queue).rows.push_back(pending);
    s.queue->save();
    EXPECT_EQ(QFileInfo(queue_path()).size(), 0);
}

// A row holding a verdict keeps its counts and the build of the converter that gave them.
TEST(QueueFile, AVerdictIsWrittenWithItsCountsAndTheConvertersBuild) {
    StandAloneQueue s(queue_path().toStdString());
    s.host.build = 308;
    s.host.counts["/s/Ready.ptx"] = QStringLiteral("2 tracks");
    s.host.counts["/s/Pending.ptx"] = QStringLiteral("9 tracks");
    vadodo::QueueRow ready = ticked_row("/s/Ready.ptx");
    ready.state = int(vadodo::RowState::ready);
    vantrel_test::QueueEdit(*s.queue).rows = {ready, ticked_row("/s/Pending.ptx")};
    s.queue->save();
    EXPECT_EQ(read_file(queue_path()), QByteArray("/s/Ready.ptx\t1\t\t\t\t\t2\t\t0\t0\t2 tracks\t308\n"
                                                  "/s/Pending.ptx\t1\t\t\t\t\t0\t\t0\t0\t\t0\n"));
}

// ---- queue.tsv: when it is written -------------------------------------------

TEST(QueueSave, ABurstOfChangesIsOneWrite) {
    StandAloneQueue s;
    int writes = 0;
    s.queue->setWriterForTest([&](const std::string&, const std::string&) {
        ++writes;
        return true;
    });
    // Ten changes with no turn of the event loop between them: nothing is written at once,
    // and all ten become one write.
    for (int i = 0; i < 10; ++i) s.queue->announce();
    EXPECT_EQ(writes, 0);
    ASSERT_TRUE(vantrel_test::wait_until([&] { return writes > 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(writes, 1);
    s.queue->announce();  // a later change starts the timer again
    ASSERT_TRUE(vantrel_test::wait_until([&] { return writes > 1; }, 10000));
    EXPECT_EQ(writes, 2);
}

// What only the window shows asks for no save; a save already waiting still comes; a save a
// batch holds back is not written, and a quit writes the one waiting at once.
TEST(QueueSave, ShownOnlyChangesHeldSavesAndTheQuit) {
    StandAloneQueue s(queue_path().toStdString());
    SessionQueue& q = *s.queue;
    q.announceShownOnly();
    EXPECT_FALSE(q.saveWaiting());
    q.announce();
    q.announceShownOnly();
    EXPECT_TRUE(q.saveWaiting());

    s.host.hold = true;
    ASSERT_TRUE(vantrel_test::wait_until([&] { return s.host.held > 0; }, 10000));
    EXPECT_EQ(s.host.soonWrites, 0);
    EXPECT_FALSE(QFileInfo::exists(queue_path()));

    s.host.hold = false;
    vantrel_test::QueueEdit(q).rows.push_back(ticked_row("/s/Song.ptx"));
    q.announce();
    q.saveBeforeQuit();
    EXPECT_FALSE(q.saveWaiting());
    EXPECT_EQ(read_file(queue_path()), QByteArray("/s/Song.ptx\t1\t\t\t\t\t0\t\t0\t0\t\t0\n"));
}

// ---- Serials -----------------------------------------------------------------

TEST(RowSerials, EveryRowGetsOneOfItsOwn) {
    StandAloneQueue s;
    SessionQueue& q = *s.queue;
    put_rows(q, {"/s/A.ptx", "/s/B.ptx", "/s/C.ptx"});
    EXPECT_EQ(q.rowSerial(-1), 0);
    EXPECT_EQ(q.rowSerial(3), 0);
    const int a = q.rowSerial(0);
    const int c = q.rowSerial(2);
    EXPECT_GT(a, 0);
    // A copy carries its source's serial until the serials are given again.
    vantrel_test::QueueEdit(q).rows.push_back(q.doc().rows[0]);
    q.giveRowSerials();
    EXPECT_EQ(q.rowSerial(0), a);
    EXPECT_NE(q.rowSerial(3), a);
    std::set<int> all;
    for (int r = 0; r < 4; ++r) all.insert(q.rowSerial(r));
    EXPECT_EQ(all.size(), 4u);
    q.removeRows({0});
    EXPECT_EQ(q.rowOfSerial(a), -1);
    EXPECT_EQ(q.rowOfSerial(c), 1);
    EXPECT_EQ(q.rowOfSerial(0), -1);
}

// A line's path comes back tidied of doubled separators past its start (a network path's
// leading pair stays), and a line is used while it is UTF-8 (a count with a middle dot is) or
// kept as it was when it is not; in pieces or whole the file gives the same rows.
TEST(QueueRestore, LinesComeBackTidiedOrKeptAsTheyWere) {
    const struct Case {
        const char* line;
        const char* path;  // "" for a line kept as it was
    } cases[] = {
        {"/s/a.ptx\t1\t\t\t\t\t2\t\t1\t2\t3 tracks \xC2\xB7 0 plug-ins\t308\n", "/s/a.ptx"},
        {"/s//b//c.ptx\t1\t\t\t\t\t0\t\t0\t0\t\t0\n", "/s/b/c.ptx"},
        {"//server/share\\\\d.ptx\t1\t\t\t\t\t0\t\t0\t0\t\t0\n", "//server/share\\d.ptx"},
        {"/s/e.ptx\t1\t\t\t\t\t2\t\t1\t2\tbad \xC3\x28\t308\n", ""},
        {"/s/\xE2\x82\xAC.ptx\t0\t\t\t\n", "/s/\xE2\x82\xAC.ptx"},
    };
    std::string text, kept;
    std::vector<std::string> want;
    for (const Case& c : cases) {
        text += c.line;
        if (*c.path) want.emplace_back(c.path);
        else kept += c.line;
    }
    for (unsigned parts : {1u, 3u}) {
        const queue_file::RestoredQueue read = queue_file::restore_queue_file(text, 308, parts);
        std::vector<std::string> got;
        for (const vadodo::QueueRow& r : read.rows) got.push_back(r.path);
        EXPECT_EQ(got, want) << parts;
        EXPECT_EQ(read.unusable, kept) << parts;
        EXPECT_EQ(read.unusableCount, 1) << parts;
        ASSERT_EQ(read.counts.size(), want.size()) << parts;
        EXPECT_EQ(read.counts[0], "3 tracks \xC2\xB7 0 plug-ins") << parts;
    }
}

// The collisions a whole file's rows were worked out with beforehand (beside their counts)
// are the queue's own while its naming settings are those they were worked out with: read
// without another walk. Worked out under other settings they are walked again, and either way
// they follow a later change of the settings; the rows and the kept counts are the file's.
TEST(QueueRestore, CollisionsWorkedOutBeforehandHoldWhileTheNamingDoes) {
    std::string text;
    for (int i = 0; i < 40000; ++i) {
        const std::string path = "/s/" + std::to_string(i % 39000) + "/Song.ptx";  // some queued twice
        const char* verdict = i % 7 == 0 ? "\t0\t\t0\t0\t\t0\n" : i % 7 == 1 ? "\t3\tLook\t1\t2\t1 track\t308\n" : nullptr;
        text += path + (i % 3 ? "\t1" : "\t0") + (i % 5 ? "\t" : "\tSame") + "\t\t\t" +
                (verdict ? std::string(verdict) : "\t2\t\t1\t2\t" + std::to_string(i) + " tracks\t308\n");
    }
    vadodo::QueueSettings own;
    vadodo::QueueSettings suffixed = own;
    suffixed.suffix = "-old";
    vadodo::QueueSettings one_folder = own;
    one_folder.dest_mode = 2;
    one_folder.dest_path = "/out";
    const struct Case {
        const char* what;
        vadodo::QueueSettings ahead;
        int walks;
    } cases[] = {
        {"the queue's own naming", own, 0},
        {"another suffix", suffixed, 1},
        {"one folder for all", one_folder, 1},
    };
    // The plain restore takes the file row by row (the journal names a row it does not hold),
    // each row's counts kept on their own.
    StandAloneQueue plain_s;
    ReportCache plain_reports;
    std::multiset<std::string> none{"/s/none.ptx\x1f\x1f"};
    std::vector<int> plain_stale;
    plain_s.queue->setSettings(own);
    const SessionQueue::Restored plain_got =
        plain_s.queue->restore(text, 308, plain_reports, none, [&](int row) { plain_stale.push_back(row); });
    const std::vector<vadodo::QueueRow>& plain = plain_s.queue->doc().rows;
    // Every stamped session is missing: each is told stale.
    ASSERT_TRUE(vantrel_test::wait_until([&] { return plain_stale.size() == std::size_t(plain_got.kept); }));
    for (const Case& c : cases) {
        StandAloneQueue s;
        SessionQueue& q = *s.queue;
        q.setSettings(own);
        ReportCache reports;
        std::multiset<std::string> gone;
        std::vector<int> stale;
        queue_file::RestoredQueue read = queue_file::restore_queue_file(text, 308, 4);
        SessionQueue::Ahead ahead = SessionQueue::workAhead(read, c.ahead);
        const SessionQueue::Restored got =
            q.restore(std::move(read), 308, reports, gone, [&](int row) { stale.push_back(row); }, &ahead);
        ASSERT_EQ(q.doc().rows.size(), plain.size()) << c.what;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(queue_file::queue_line(q.doc().rows[i], "", 308), queue_file::queue_line(plain[i], "", 308))
                << c.what << " " << i;
            ASSERT_EQ(q.doc().rows[i].serial, plain[i].serial) << c.what << " " << i;
            ASSERT_EQ(reports.counts(q.doc().rows[i].path), plain_reports.counts(plain[i].path)) << c.what << " " << i;
        }
        EXPECT_EQ(got.made, plain_got.made) << c.what;
        EXPECT_EQ(got.kept, plain_got.kept) << c.what;
        EXPECT_EQ(got.toCheck, plain_got.toCheck) << c.what;
        EXPECT_EQ(got.sessions, plain_got.sessions) << c.what;
        ASSERT_TRUE(vantrel_test::wait_until([&] { return stale.size() == plain_stale.size(); })) << c.what;
        std::sort(stale.begin(), stale.end());
        std::vector<int> sorted_plain = plain_stale;
        std::sort(sorted_plain.begin(), sorted_plain.end());
        EXPECT_EQ(stale, sorted_plain) << c.what;
        const int walks = q.collisionWalksForTest();
        EXPECT_GT(q.collisionCount(), 0) << c.what;
        expect_fresh(q, c.what);
        EXPECT_EQ(q.collisionWalksForTest() - walks, c.walks) << c.what;
        vadodo::QueueSettings later = q.queue().settings;
        later.dest_mode = 2;
        later.dest_path = "/later";
        q.setSettings(later);
        expect_fresh(q, c.what);
    }
}

// A long queue.tsv read back into an empty queue (its rows taken in parts at once) gives the
// queue, the kept counts, the rows to check and the sessions that the same file gives row by
// row, as when the journal names a converted row (here one the file does not hold).
TEST(QueueRestore, AWholeFileInPartsIsTheFileRowByRow) {
    std::string text;
    std::set<std::string> paths;
    for (int i = 0; i < 70000; ++i) {
        const std::string path = "/s/" + std::to_string(i % 45000) + ".ptx";  // some queued twice
        paths.insert(path);
        switch (i % 4) {
        case 0: text += path + "\t1\t\t\t\t\t2\t\t1700000000\t" + std::to_string(i) + "\t" + std::to_string(i) + " tracks\t308\n"; break;
        case 1:  // a look, ticked on every other such line
            text += path + (i % 8 == 1 ? "\t1" : "\t0") + "\tName " + std::to_string(i) + "\t/d\t\t\t3\tLook\t0\t0\t1 track\t308\n";
            break;
        case 2: text += path + "\t1\t\t\t\t\t2\t\t1\t2\t9 tracks\t307\n"; break;  // another build's verdict
        case 3: text += path + "\t1\t\t\t\n"; break;
        }
    }
    struct Restore {
        StandAloneQueue s;
        ReportCache reports;
        SessionQueue::Restored got;
        std::vector<int> stale;
    };
    auto restore = [&](Restore& r, std::multiset<std::string> gone) {
        r.got = r.s.queue->restore(text, 308, r.reports, gone, [&r](int row) { r.stale.push_back(row); });
    };
    Restore whole, by_row;
    restore(whole, {});
    restore(by_row, {"/s/none.ptx\x1f\x1f"});

    ASSERT_EQ(whole.got.made, 70000);
    EXPECT_EQ(whole.got.made, by_row.got.made);
    EXPECT_EQ(whole.got.kept, by_row.got.kept);
    EXPECT_EQ(whole.got.kept, 35000);
    EXPECT_EQ(whole.got.toCheck, by_row.got.toCheck);
    EXPECT_EQ(whole.got.sessions, by_row.got.sessions);
    const std::vector<vadodo::QueueRow>& a = whole.s.queue->doc().rows;
    const std::vector<vadodo::QueueRow>& b = by_row.s.queue->doc().rows;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(queue_file::queue_line(a[i], "", 308), queue_file::queue_line(b[i], "", 308)) << i;
        ASSERT_EQ(a[i].serial, b[i].serial) << i;
        ASSERT_EQ(a[i].stem, b[i].stem) << i;
    }
    std::set<std::uint64_t> serials;
    for (const vadodo::QueueRow& r : a) serials.insert(r.serial);
    EXPECT_EQ(serials.size(), a.size());
    // The tallies the window reads first come with the rows: reading them walks none, and
    // they are what a walk of the rows gives, also once a row is added.
    const auto tallies = [](const SessionQueue& q) {
        return std::vector<int>{q.liveCount(), q.checkedCount(), q.attentionRowCount(), q.attentionCount(),
                                q.customRowCount()};
    };
    const auto walked = [](const SessionQueue& q) {
        std::vector<int> t(5, 0);
        for (const vadodo::QueueRow& r : q.queue().rows) {
            t[0] += !r.provisional;
            t[1] += !r.provisional && r.checked;
            t[2] += r.state == int(vadodo::RowState::attention);
            t[3] += r.state == int(vadodo::RowState::attention) && r.checked;
            t[4] += !r.provisional && (!r.overrides.empty() || !r.dest_override.empty() || !r.report_dir_override.empty());
        }
        return t;
    };
    for (Restore* r : {&whole, &by_row}) {
        SessionQueue& q = *r->s.queue;
        const int walks = q.countWalksForTest();
        q.announceRestored();  // the news of the restored rows keeps what was counted with them
        EXPECT_EQ(tallies(q), walked(q));
        EXPECT_EQ(q.countWalksForTest(), walks);
    }
    // A verdict that arrives before the news is counted: what came with the rows went stale.
    {
        Restore late;
        restore(late, {});
        SessionQueue& q = *late.s.queue;
        vantrel_test::QueueEdit(q).rows[0].state = int(vadodo::RowState::attention);
        q.announce();
        q.announceRestored();
        EXPECT_EQ(tallies(q), walked(q));
        EXPECT_EQ(q.attentionRowCount(), 17501);
    }
    EXPECT_EQ(tallies(*whole.s.queue), (std::vector<int>{70000, 61250, 17500, 8750, 17500}));
    put_rows(*whole.s.queue, {"/s/new.ptx"});
    EXPECT_EQ(tallies(*whole.s.queue), walked(*whole.s.queue));
    // The added row is numbered after the restored ones.
    const int added = whole.s.queue->rowSerial(70000);
    EXPECT_GT(added, 0);
    EXPECT_EQ(serials.count(std::uint64_t(added)), 0u);
    // The last verdict of a session queued twice gives its counts.
    for (const std::string& path : paths)
        ASSERT_EQ(whole.reports.counts(path), by_row.reports.counts(path)) << path;
    EXPECT_EQ(whole.reports.counts("/s/4.ptx"), QStringLiteral("45004 tracks"));
}

// ---- The line under a row ----------------------------------------------------

TEST(QueueStateText, EachStateFromTheCachedVerdicts) {
    StandAloneQueue s;
    SeededReport report;
    report.hasReport = true;
    report.look = {QStringLiteral("Clip gain lost")};
    s.host.reports["/s/Reported.ptx"] = report;
    s.host.counts["/s/Reported.ptx"] = QStringLiteral("1 track");
    s.host.counts["/s/Counted.ptx"] = QStringLiteral("2 tracks");
    const struct {
        const char* path;
        int state;
        const char* note;
        QString text;
    } cases[] = {
        {"/s/A.ptx", 0, "", ""},
        {"/s/A.ptx", 1, "", QStringLiteral("Checking\u2026")},
        {"/s/A.ptx", 2, "", QStringLiteral("Ready")},
        {"/s/Counted.ptx", 2, "", QStringLiteral("2 tracks")},
        {"/s/A.ptx", 3, "Fades lost", QStringLiteral("Fades lost")},
        {"/s/Counted.ptx", 3, "Fades lost", QStringLiteral("2 tracks\u001fFades lost")},
        {"/s/Reported.ptx", 3, "the saved note", QStringLiteral("1 track\u001fClip gain lost")},
        {"/s/A.ptx", 4, "", QStringLiteral("Converted")},
        {"/s/A.ptx", 5, "It broke", QStringLiteral("It broke")},
        {"/s/A.ptx", 6, "", QStringLiteral("Converting\u2026")},
        {"/s/A.ptx", 9, "x", ""},
    };
    for (const auto& c : cases) {
        vadodo::QueueRow r = ticked_row(c.path);
        r.state = c.state;
        r.note = c.note;
        vantrel_test::QueueEdit(*s.queue).rows = {r};
        EXPECT_EQ(s.queue->stateText(0), c.text) << c.path << " " << c.state;
        QueueModel& m = s.queue->model();
        EXPECT_EQ(m.data(m.index(0), QueueModel::StateTextRole).toString(), c.text) << c.path << " " << c.state;
    }
    EXPECT_EQ(s.queue->stateText(1), QString());
}

}  // namespace

// The session settings window's cancel after a run moved the queue on: each copied row still
// queued gets back only what the window edits, wherever it is now; a row that left stays gone.
TEST(QueueUndo, RowEditsGoBackByIdentityOnlyOnRowsStillQueued) {
    StandAloneQueue s;
    SessionQueue& q = *s.queue;
    put_rows(q, {"/s/A.ptx", "/s/B.ptx", "/s/C.ptx"});
    q.giveRowSerials();
    const std::vector<vadodo::QueueRow> copied = q.doc().rows;
    // Edited in the window, then A converted and left; C's state moved on.
    for (vadodo::QueueRow& r : vantrel_test::QueueEdit(q).rows) {
        r.name_override = "renamed";
        r.dest_override = "/elsewhere";
        r.report_dir_override = "/reports";
        r.overrides["tempo"] = "90";
    }
    vantrel_test::QueueEdit(q).rows[2].state = int(vadodo::RowState::converted);
    q.removeRows({0});

    const std::vector<int> where = q.putBackRowEdits(copied);
    EXPECT_EQ(where, (std::vector<int>{-1, 0, 1}));
    ASSERT_EQ(q.doc().rows.size(), 2u);
    for (const vadodo::QueueRow& r : q.doc().rows) {
        EXPECT_EQ(r.name_override, "") << r.path;
        EXPECT_EQ(r.dest_override, "") << r.path;
        EXPECT_EQ(r.report_dir_override, "") << r.path;
        EXPECT_TRUE(r.overrides.empty()) << r.path;
    }
    EXPECT_EQ(q.doc().rows[1].state, int(vadodo::RowState::converted)) << "the run's state stays";

    // A row without a serial is never matched.
    vadodo::QueueRow stray = ticked_row("/s/B.ptx");
    stray.serial = 0;
    EXPECT_EQ(q.putBackRowEdits({stray}), std::vector<int>{-1});
}

// A gesture's provisional copies become rows of their own at its end, and only then count.
TEST(QueueUndo, AGesturesCopiesSettleAtItsEnd) {
    StandAloneQueue s;
    SessionQueue& q = *s.queue;
    put_rows(q, {"/s/A.ptx", "/s/B.ptx"});
    for (int k : {0, 1}) {
        vadodo::QueueRow copy = q.doc().rows[std::size_t(k)];
        copy.provisional = true;
        vantrel_test::QueueEdit(q).rows.push_back(copy);
    }
    EXPECT_EQ(q.liveCount(), 2);
    const std::uint32_t rev = q.rev();
    EXPECT_EQ(q.settleProvisional(), (std::vector<int>{2, 3}));
    EXPECT_NE(q.rev(), rev);
    EXPECT_EQ(q.liveCount(), 4);
    const std::uint32_t settled = q.rev();
    EXPECT_TRUE(q.settleProvisional().empty());
    EXPECT_EQ(q.rev(), settled) << "nothing settled, nothing moved on";
}
