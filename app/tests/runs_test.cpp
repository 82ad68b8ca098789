// The runs' owner alone, over stand-ins for the queue, the history and the rest: finding the
// converter and learning what it offers, a run's progress lines and time left, and pause and
// cancel without a run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "runs/runs.h"
#include "appstate.h"
#include "session_scan.h"
#include "support/fake_converter.h"
#include "support/test_env.h"

using namespace vantrel_test;

namespace {

// The queue: a document of rows, each failed row's message kept.
struct QueueStandIn final : RunQueue {
    vadodo::Queue doc;
    vadodo::Queue& runQueue() override { return doc; }
    void rowStateShown(int) override {}
    void allRowsShown() override {}
    void failRow(int row, const QString& message) override {
        doc.rows[std::size_t(row)].state = int(vadodo::RowState::failed);
        doc.rows[std::size_t(row)].note = message.toStdString();
    }
    void dropConvertedRow(int row) override { doc.remove_at(row); }
    void saveQueueSoon() const override {}
    bool saveQueue() const override { return true; }
    int countCollisions() const override { return 0; }
    QString unwritableWhy() const override { return {}; }
    void retryFailedRows() override {}
    void checkDestinations(bool) override {}
    long long mediaBytesKnown(const std::string&) override { return 0; }

    void add(const QString& session) {
        vadodo::QueueRow r;
        r.path = session.toStdString();
        r.stem = vadodo::path_stem(r.path);
        r.checked = true;
        doc.rows.push_back(r);
    }
};

// The history: the records made, in order.
struct HistoryStandIn final : RunHistory {
    explicit HistoryStandIn(QueueStandIn& q) : queue(q) {}
    QueueStandIn& queue;
    std::vector<Conversion> records;
    SeededReport none;
    RowRecordBasis recordBasisOf(int row) const override {
        RowRecordBasis b;
        if (row < 0 || std::size_t(row) >= queue.doc.rows.size()) return b;
        b.session = queue.doc.rows[std::size_t(row)].path;
        b.name = queue.doc.project_name(std::uint64_t(row));
        b.out = queue.doc.resolve_out(std::uint64_t(row));
        return b;
    }
    void retireRow(int row, const std::string& written) override {
        recordConverted(recordBasisOf(row), written);
        queue.doc.remove_at(row);
    }
    void recordConverted(const RowRecordBasis& basis, const std::string& written) override {
        records.push_back(convertedRecord(basis, written, {}));
    }
    void recordFailed(const RowRecordBasis& basis, const QString&, const QString& problem, bool) override {
        Conversion c;
        c.source = QString::fromStdString(basis.session);
        c.ok = false;
        c.problem = problem;
        records.push_back(c);
    }
    void addFailedConversion(int row, const QString& message, const QString& problem) override {
        recordFailed(recordBasisOf(row), message, problem, false);
    }
    Conversion convertedRecord(const RowRecordBasis& basis, const std::string& written, const QString&) override {
        Conversion c;
        c.source = QString::fromStdString(basis.session);
        c.output = QString::fromStdString(written);
        return c;
    }
    const SeededReport& seeded(const std::string&) const override { return none; }
    bool recordOf(int, const std::string&) const override { return false; }
    void addRecord(const Conversion& record) override { records.push_back(record); }
    void saveConversionsSoon() const override {}
    bool saveConversions() const override { return true; }
};

// The settings and the rest.
struct HostStandIn final : RunHost {
    vadodo::Config settings;
    QString usageFile;
    const vadodo::Config& config() const override { return settings; }
    bool revealFolder() const override { return false; }
    bool usageShare() const override { return false; }
    void stopChecksForRun() override {}
    void schedulePreflight(int) override {}
    void setRunUsageFile(const QString& path) override { usageFile = path; }
    void setUsageConverterProgram(const QString&) override {}
    const QString& runUsageFile() const override { return usageFile; }
    void sendUsageSummary(const QString&) override {}
    bool readDataFile(const std::string&, unsigned long long, std::string&) override { return false; }
    void addDataNotice(const std::string&, const QString&) override {}
    quintptr nativeWindow() const override { return 0; }
    void raiseWindow() override {}
    void openPath(const QString&) override {}
    trash_platform::Move moveToTrash(const QString&, TrashedFile&) override { return {}; }
    QString bytesText(qint64 bytes) const override { return QString::number(bytes); }
};

// A runs' owner over the stand-ins, its data folder inside the test's home.
struct Rig {
    QueueStandIn queue;
    HistoryStandIn history{queue};
    HostStandIn host;
    RunLock lock;
    Runs runs;
    Rig() : runs(data_dir(), lock, &queue, &history, &host) {}
    void setConverter(const QString& path) { host.settings.set("converter.path", path.toStdString()); }
    static std::string data_dir() {
        const QString dir = home() + QStringLiteral("/data");
        QDir().mkpath(dir);
        return dir.toStdString();
    }
};

TEST(ConverterSearch, SettingThenBesideTheProgramSkippingItself) {
    Rig rig;
    Runs& b = rig.runs;
    const QString dir = home() + QStringLiteral("/bin");
    QDir().mkpath(dir);
    b.setProgramDirForTest(dir);
    auto touch = [](const QString& p) {
        QFile f(p);
        f.open(QIODevice::WriteOnly);
    };

    EXPECT_EQ(b.converterPath(), QString());
    EXPECT_FALSE(b.converterFound());

    // The running program itself, under the converter's name, is never the converter.
    QFile::link(QCoreApplication::applicationFilePath(), dir + QStringLiteral("/sesquin"));
    EXPECT_EQ(b.converterPath(), QString());

    touch(dir + QStringLiteral("/sesquin-cli"));
    EXPECT_EQ(b.converterPath(), dir + QStringLiteral("/sesquin-cli"));

    rig.setConverter(home() + QStringLiteral("/nowhere/sesquin"));
    EXPECT_EQ(b.converterPath(), dir + QStringLiteral("/sesquin-cli"));

    const QString chosen = home() + QStringLiteral("/chosen-converter");
    touch(chosen);
    rig.setConverter(chosen);
    EXPECT_EQ(b.converterPath(), chosen);
    EXPECT_TRUE(b.converterFound());
}

TEST(ConverterSearch, NoConverterSaysSoAndStartsNothing) {
    Rig rig;
    Runs& b = rig.runs;
    b.setProgramDirForTest(home() + QStringLiteral("/empty"));
    rig.queue.add(make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok")));
    b.convert();
    EXPECT_FALSE(b.converting());
    EXPECT_EQ(b.progressText(),
              QStringLiteral("No converter found. Put sesquin beside this program, or set "
                             "converter.path in vantrel.cfg."));
    EXPECT_EQ(rig.queue.doc.rows.size(), 1u);
}

TEST(ConverterProbe, RunsAgainOnlyWhenTheFileChanges) {
    const QString conv = install_fake_converter(fake_dir());
    Rig rig;
    Runs& b = rig.runs;
    rig.setConverter(conv);
    QSignalSpy probed(&b, &Runs::converterProbed);
    auto help_runs = [&] {
        int n = 0;
        for (const QStringList& c : fake_converter_calls(conv))
            if (c.size() > 2 && c[2] == QLatin1String("--help")) ++n;
        return n;
    };
    auto run_to_end = [&b] {
        b.convert();
        return wait_until([&] { return !b.converting(); });
    };

    rig.queue.add(make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok")));
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(help_runs(), 1);
    rig.queue.add(make_fake_session(sessions_dir(), QStringLiteral("B"), QStringLiteral("ok")));
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(help_runs(), 1);
    QTest::qWait(0);
    EXPECT_EQ(probed.count(), 1);  // delivered through the event loop, once

    {
        QFile f(conv);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(10),
                                  QFileDevice::FileModificationTime));
    }
    rig.queue.add(make_fake_session(sessions_dir(), QStringLiteral("C"), QStringLiteral("ok")));
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(help_runs(), 2);
    EXPECT_TRUE(b.missingFlags().isEmpty());
    QTest::qWait(0);
    EXPECT_EQ(probed.count(), 2);
}

// A run whose converter hangs, to hold `converting` while the tests feed it.
struct HeldRun {
    QString conv = install_fake_converter(fake_dir());
    Rig rig;
    Runs& b = rig.runs;
    HeldRun() {
        rig.setConverter(conv);
        rig.queue.add(make_fake_session(sessions_dir(), QStringLiteral("H"), QStringLiteral("hang")));
        b.convert();
    }
    ~HeldRun() { b.cancel(); }
};

TEST(RunProgress, LinesGiveTheRowFractionPhaseAndRunProgress) {
    HeldRun run;
    Runs& b = run.b;
    ASSERT_TRUE(wait_until([&] { return b.facts().phaseText == QStringLiteral("Reading session"); }));
    RunState& s = b.stateForTest();
    s.totalWeight = 120LL << 20;
    s.doneWeight = 40LL << 20;
    s.rowWeight = 60LL << 20;

    b.feedStderrForTest("progress 3/6 writing 4/10\n");
    EXPECT_NEAR(s.rowFraction, 3.4 / 6.0, 1e-12);
    EXPECT_NEAR(b.progress(), double((40LL << 20) + (34LL << 20)) / double(120LL << 20), 1e-9);
    EXPECT_NEAR(b.progress(), 0.6166666, 1e-6);
    EXPECT_EQ(b.progressSub(), QStringLiteral("Writing track 5 of 10"));

    s.runFailed = 2;
    const struct {
        const char* line;
        const char* sub;
    } table[] = {
        {"progress 3/6 writing 8/9\n", "Writing track 9 of 9 \u00b7 2 failed"},
        {"progress 3/6 writing\n", "Writing project \u00b7 2 failed"},
        {"progress 4/6 media\r\n", "Checking audio \u00b7 2 failed"},
        {"progress 6/6 done\n", "2 failed"},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.line);
        b.feedStderrForTest(t.line);
        EXPECT_EQ(b.progressSub(), QString::fromUtf8(t.sub));
    }
    EXPECT_DOUBLE_EQ(s.rowFraction, 1.0);
    EXPECT_EQ(b.facts().phaseText, QStringLiteral("Checking audio"));  // "done" has no phase

    // A line split across chunks waits for its end.
    b.feedStderrForTest("problem kind=unmatched-tr");
    EXPECT_TRUE(s.rowProblemLine.empty());
    b.feedStderrForTest("acks 3 tracks\nsummary tracks=4 fx=2 written=1\n");
    EXPECT_EQ(s.rowProblemLine, "unmatched-tracks: 3 tracks");
    EXPECT_EQ(b.facts().summary.at("tracks"), 4);
    b.feedStderrForTest("problem kind=unreadable\nsome other line\n");
    EXPECT_EQ(s.rowProblemLine, "unreadable");
    EXPECT_NE(s.procOutput.find("some other line\n"), std::string::npos);
}

TEST(RunProgress, TimeLeftText) {
    HeldRun run;
    Runs& b = run.b;
    ASSERT_TRUE(wait_until([&] { return b.facts().phaseText == QStringLiteral("Reading session"); }));
    RunState& s = b.stateForTest();
    const struct {
        int elapsed_s;
        double progress;
        const char* text;
    } table[] = {
        {3, 0.5, ""},
        {100, 0.02, ""},
        {6, 0.5, "almost done"},
        {12, 0.5, "about 15 seconds left"},
        {30, 0.25, "about 2 minutes left"},
        {45, 0.4, "about a minute left"},
        {600, 0.1, "about 2 hours left"},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.text);
        s.runStartMs = QDateTime::currentMSecsSinceEpoch() - qint64(t.elapsed_s) * 1000;
        s.progress = t.progress;
        EXPECT_EQ(b.etaText(), QString::fromUtf8(t.text));
    }
}

TEST(RunControl, PauseAndCancelWithoutARunChangeNothing) {
    Rig rig;
    Runs& b = rig.runs;
    b.togglePause();
    b.cancel();
    EXPECT_FALSE(b.paused());
    EXPECT_FALSE(b.converting());
    EXPECT_FALSE(b.cancelling());
    EXPECT_EQ(b.progressText(), QString());
}

}  // namespace
