// The relay that runs a conversion's converters one after another on its own thread: the order
// of its reports, holding, stopping, time-outs and a converter that cannot start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <vector>

#include "runs/run_relay.h"
#include "support/test_env.h"

using namespace vantrel_test;

namespace {

// A job running a small shell script; its project sits in `folder`.
RelayJob shell_job(const QString& script, const QString& folder) {
    RelayJob j;
    j.exe = QStringLiteral("/bin/sh");
    j.args = {QStringLiteral("-c"), script};
    j.project = folder + QStringLiteral("/Song.rpp");
    return j;
}

// Gathers the relay's reports until `done` holds over them.
struct Reports {
    RunRelay& relay;
    std::vector<RelayEvent> all;
    bool until(const std::function<bool(const std::vector<RelayEvent>&)>& done) {
        return wait_until([&] {
            for (RelayEvent& e : relay.take()) all.push_back(std::move(e));
            return done(all);
        });
    }
    const RelayEvent* ended(std::uint64_t serial) const {
        for (const RelayEvent& e : all)
            if (e.kind == RelayEvent::Kind::finished && e.serial == serial) return &e;
        return nullptr;
    }
    bool started(std::uint64_t serial) const {
        for (const RelayEvent& e : all)
            if (e.kind == RelayEvent::Kind::started && e.serial == serial) return true;
        return false;
    }
};

int ends_in(const std::vector<RelayEvent>& all) {
    int n = 0;
    for (const RelayEvent& e : all) n += e.kind == RelayEvent::Kind::finished;
    return n;
}

QString waits_for(const QString& file) {
    return QStringLiteral("while [ ! -e '%1' ]; do sleep 0.01; done; echo done").arg(file);
}

// A converter that never ends by itself, and a quick one waiting behind it.
std::vector<RelayJob> sleeper_and_one_more() {
    return {shell_job(QStringLiteral("exec sleep 1000"), home() + QStringLiteral("/a")),
            shell_job(QStringLiteral("echo b"), home() + QStringLiteral("/b"))};
}

}  // namespace

TEST(RunRelay, JobsRunBackToBackAndAreToldInOrder) {
    std::atomic<int> wakes{0}, idle_wakes{0};
    RunRelay relay([&wakes, &idle_wakes](bool idle) {
        ++wakes;
        idle_wakes += idle;
    });
    const QString root = home() + QStringLiteral("/out");
    std::vector<RelayJob> jobs;
    for (int i = 1; i <= 3; ++i)
        jobs.push_back(shell_job(QStringLiteral("echo row %1; echo err %1 >&2").arg(i),
                                 root + QStringLiteral("/P%1/Deep").arg(i)));
    jobs[1].separateChannels = true;
    const std::uint64_t first = relay.hand(jobs);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(first, jobs[0].serial);
    EXPECT_EQ(jobs[2].serial, jobs[0].serial + 2);

    Reports r{relay, {}};
    ASSERT_TRUE(r.until([](const std::vector<RelayEvent>& all) { return ends_in(all) == 3; }));
    EXPECT_GE(wakes.load(), 1);
    // Only the last end leaves the relay waiting, and that one wakes the window at once.
    EXPECT_EQ(idle_wakes.load(), 1);
    EXPECT_EQ(relay.running(), 0u);

    // started, output, finished for each job in turn; each end names the job started after it.
    std::vector<QByteArray> outs(3), errs(3);
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t serial = jobs[std::size_t(i)].serial;
        ASSERT_LT(at, r.all.size());
        ASSERT_EQ(r.all[at].kind, RelayEvent::Kind::started);
        ASSERT_EQ(r.all[at].serial, serial);
        // Both levels below the output folder were made for the job, and it started in an
        // empty folder.
        EXPECT_EQ(r.all[at].createdDirs.size(), i == 0 ? 3 : 2);
        EXPECT_TRUE(r.all[at].createdDirs.contains(QDir::cleanPath(QFileInfo(jobs[std::size_t(i)].project).path())));
        EXPECT_TRUE(r.all[at].before.isEmpty());
        ++at;
        for (; at < r.all.size() && r.all[at].kind == RelayEvent::Kind::output; ++at) {
            EXPECT_EQ(r.all[at].serial, serial);
            outs[std::size_t(i)] += r.all[at].out;
            errs[std::size_t(i)] += r.all[at].err;
        }
        ASSERT_LT(at, r.all.size());
        const RelayEvent& end = r.all[at++];
        ASSERT_EQ(end.kind, RelayEvent::Kind::finished);
        EXPECT_EQ(end.serial, serial);
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(end.status, QProcess::NormalExit);
        EXPECT_FALSE(end.stopped);
        EXPECT_EQ(end.next, i < 2 ? serial + 1 : 0u);
    }
    EXPECT_EQ(at, r.all.size());
    // Merged channels give both lines on standard output; separate ones keep them apart.
    EXPECT_EQ(outs[0], "row 1\nerr 1\n");
    EXPECT_EQ(outs[1], "row 2\n");
    EXPECT_EQ(errs[1], "err 2\n");
}

TEST(RunRelay, HoldLetsTheRunningJobEndAndStartsNothingUntilLifted) {
    RunRelay relay([](bool) {});
    const QString go = home() + QStringLiteral("/go");
    std::vector<RelayJob> jobs{shell_job(waits_for(go), home() + QStringLiteral("/a")),
                               shell_job(QStringLiteral("echo b"), home() + QStringLiteral("/b"))};
    const std::uint64_t first = relay.hand(jobs);
    ASSERT_NE(first, 0u);
    relay.setHold(true);
    write_file(go, "go");
    Reports r{relay, {}};
    ASSERT_TRUE(r.until([&](const std::vector<RelayEvent>&) { return r.ended(first) != nullptr; }));
    EXPECT_EQ(r.ended(first)->next, 0u);
    EXPECT_EQ(relay.running(), 0u);
    EXPECT_FALSE(r.started(jobs[1].serial));

    EXPECT_EQ(relay.setHold(false), jobs[1].serial);
    ASSERT_TRUE(r.until([&](const std::vector<RelayEvent>&) { return r.ended(jobs[1].serial) != nullptr; }));
    EXPECT_EQ(r.ended(jobs[1].serial)->exitCode, 0);
}

TEST(RunRelay, StopEndsTheRunningJobTakesBackTheRestAndHoldsUntilReset) {
    RunRelay relay([](bool) {});
    Reports r{relay, {}};
    std::vector<RelayJob> jobs = sleeper_and_one_more();
    const std::uint64_t first = relay.hand(jobs);
    ASSERT_TRUE(r.until([&](const std::vector<RelayEvent>&) { return r.started(first); }));
    ASSERT_TRUE(relay.stop(10000));
    ASSERT_TRUE(r.until([&](const std::vector<RelayEvent>&) { return r.ended(first) != nullptr; }));
    EXPECT_TRUE(r.ended(first)->stopped);
    EXPECT_EQ(r.ended(first)->next, 0u);
    EXPECT_TRUE(relay.takeBack().empty());
    EXPECT_FALSE(r.started(jobs[1].serial));

    std::vector<RelayJob> later{shell_job(QStringLiteral("echo c"), home() + QStringLiteral("/c"))};
    EXPECT_EQ(relay.hand(later), 0u);  // still stopped
    const std::uint64_t next_first = relay.reset();
    EXPECT_GT(next_first, later[0].serial);
    std::vector<RelayJob> again{shell_job(QStringLiteral("echo d"), home() + QStringLiteral("/d"))};
    EXPECT_EQ(relay.hand(again), next_first);
    ASSERT_TRUE(r.until([&](const std::vector<RelayEvent>&) { return r.ended(next_first) != nullptr; }));
    EXPECT_FALSE(r.started(later[0].serial));
}

TEST(RunRelay, TimeOutEndsOnlyAJobStillRunningAndTheNextOneStarts) {
    RunRelay relay([](bool) {});
    Reports r{relay, {}};
    std::vector<RelayJob> jobs = sleeper_and_one_more();
    const std::uint64_t first = relay.hand(jobs);
    ASSERT_TRUE(r.until([&](const std::vector<RelayEvent>&) { return r.started(first); }));
    EXPECT_FALSE(relay.timeOut(jobs[1].serial));  // not running
    EXPECT_TRUE(relay.timeOut(first));
    ASSERT_TRUE(r.until([&](const std::vector<RelayEvent>&) { return r.ended(jobs[1].serial) != nullptr; }));
    EXPECT_FALSE(r.ended(first)->stopped);
    EXPECT_EQ(r.ended(first)->status, QProcess::CrashExit);
    EXPECT_EQ(r.ended(first)->next, jobs[1].serial);
    EXPECT_FALSE(relay.timeOut(first));  // ended already
}

TEST(RunRelay, AConverterThatCannotStartEndsItsJobAndTheNextOneStarts) {
    RunRelay relay([](bool) {});
    RelayJob missing = shell_job({}, home() + QStringLiteral("/a"));
    missing.exe = home() + QStringLiteral("/no-such-converter");
    missing.args.clear();
    std::vector<RelayJob> jobs{missing, shell_job(QStringLiteral("echo b"), home() + QStringLiteral("/b"))};
    const std::uint64_t first = relay.hand(jobs);
    Reports r{relay, {}};
    ASSERT_TRUE(r.until([&](const std::vector<RelayEvent>&) { return r.ended(jobs[1].serial) != nullptr; }));
    EXPECT_TRUE(r.ended(first)->startFailed);
    EXPECT_EQ(r.ended(first)->next, jobs[1].serial);
    EXPECT_EQ(r.ended(jobs[1].serial)->exitCode, 0);
}

// The relay's end stops a converter that still runs, and nothing is left of it.
TEST(RunRelay, GoingAwayStopsTheRunningConverter) {
    const QString pid_file = home() + QStringLiteral("/pid");
    qint64 pid = 0;
    {
        RunRelay relay([](bool) {});
        std::vector<RelayJob> jobs{shell_job(QStringLiteral("echo $$ > '%1'; exec sleep 1000").arg(pid_file),
                                             home() + QStringLiteral("/a"))};
        relay.hand(jobs);
        ASSERT_TRUE(wait_until([&] { return read_file(pid_file).trimmed().size() > 0; }));
        pid = read_file(pid_file).trimmed().toLongLong();
        ASSERT_GT(pid, 0);
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
}

// Output the window has not taken in stays bounded: the head and the latest tail are kept.
TEST(RunRelay, UntakenOutputKeepsItsHeadAndLatestTail) {
    RunRelay relay([](bool) {});
    std::vector<RelayJob> jobs{shell_job(
        QStringLiteral("echo first; i=0; while [ $i -lt 400 ]; do head -c 65536 /dev/zero | tr '\\\\0' x; echo; "
                       "i=$((i+1)); done; echo last"),
        home() + QStringLiteral("/a"))};
    const std::uint64_t first = relay.hand(jobs);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(wait_until([&] { return relay.running() == 0; }));
    QByteArray out;
    for (const RelayEvent& e : relay.take()) out += e.out;
    EXPECT_TRUE(out.startsWith("first\n"));
    EXPECT_TRUE(out.endsWith("\nlast\n"));
    EXPECT_LT(out.size(), 4 * 1024 * 1024);  // of about 26 MB printed
}

// The "Wrote:" line is found after a line longer than any "Wrote:" line can be, on either
// channel and however the long line is split into reads; a line that long naming the project
// is passed over.
TEST(RunRelay, AWroteLineAfterALinePastTheCapStillCounts) {
    struct Case {
        const char* what;
        QString before;  // printed first, on the channel named
        bool toStderr;
        bool separate;
        bool written;
    };
    const QString longLine = QStringLiteral("head -c 70000 /dev/zero | tr '\\0' x; echo");
    const Case cases[] = {
        {"a long line on standard output", longLine, false, false, true},
        {"a long line on standard error, channels apart", longLine, true, true, true},
        {"a long line on standard error, channels merged", longLine, true, false, true},
        {"two long lines", longLine + QStringLiteral("; ") + longLine, false, false, true},
        {"the long line is the \"Wrote:\" line", {}, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunRelay relay([](bool) {});
        const QString folder = home() + QStringLiteral("/w%1").arg(n++);
        QString script;
        if (c.before.isEmpty()) {
            // "Wrote: <project>" followed by spaces past the cap on the same line.
            script = QStringLiteral("printf x > \"$P\"; printf '  Wrote: %s' \"$P\"; "
                                    "head -c 70000 /dev/zero | tr '\\0' ' '; echo");
        } else {
            script = QStringLiteral("{ %1; } %2; printf x > \"$P\"; echo \"  Wrote: $P\"")
                         .arg(c.before, c.toStderr ? QStringLiteral(">&2") : QString());
        }
        RelayJob job = shell_job(script, folder);
        job.args = {QStringLiteral("-c"), QStringLiteral("P='%1'; ").arg(job.project) + script};
        job.separateChannels = c.separate;
        std::vector<RelayJob> jobs{job};
        const std::uint64_t first = relay.hand(jobs);
        ASSERT_NE(first, 0u);
        Reports r{relay, {}};
        ASSERT_TRUE(r.until([&](const std::vector<RelayEvent>&) { return r.ended(first) != nullptr; }));
        ASSERT_TRUE(QFileInfo::exists(job.project));
        EXPECT_EQ(r.ended(first)->written, c.written ? job.project : QString());
    }
}

// A converter that cannot start ends its job at once; a long run of them never nests.
TEST(RunRelay, ManyJobsThatCannotStartEndOneAfterAnother) {
    RunRelay relay([](bool) {});
    std::vector<RelayJob> jobs;
    for (int i = 0; i < 40; ++i) {
        RelayJob j = shell_job({}, home() + QStringLiteral("/m%1").arg(i));
        j.exe = home() + QStringLiteral("/no-such-converter");
        j.args.clear();
        jobs.push_back(j);
    }
    relay.hand(jobs);
    Reports r{relay, {}};
    ASSERT_TRUE(r.until([](const std::vector<RelayEvent>& all) { return ends_in(all) == 40; }));
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const RelayEvent* end = r.ended(jobs[i].serial);
        ASSERT_NE(end, nullptr);
        EXPECT_TRUE(end->startFailed);
        EXPECT_EQ(end->next, i + 1 < jobs.size() ? jobs[i + 1].serial : 0u);
    }
}
