// The runs' owner alone, over stand-ins for the queue, the history and the rest: finding the
// converter and learning what it offers, what each row's ending comes to, the command line, a
// hung converter, a run's progress lines and time left, pause and cancel without a run, and the
// folders a run writes into: a planted link or another user's folder never entered, a failed
// row's files and media copies taken back.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "common/failure_reason.h"
#include "platform/private_files.h"
#include "platform/run_folders.h"
#include "runs/media_copy_ops.h"
#include "runs/runs.h"
#include "appstate.h"
#include "media_place.h"
#include "session_scan.h"
#include "support/fake_converter.h"
#include "support/qt_text.h"
#include "support/test_env.h"
#include "queue.h"

using namespace vantrel_test;

namespace {

// The queue: a document of rows, each failed row's message kept.
struct QueueStandIn final : RunQueue {
    vadodo::Queue doc;
    const vadodo::Queue& runQueue() const override { return doc; }
    void setRowState(int row, vadodo::RowState state, const std::string& note) override {
        doc.rows[std::size_t(row)].state = int(state);
        doc.rows[std::size_t(row)].note = note;
    }
    void holdChanges() override {}
    void releaseChanges() override {}
    void allRowsShown() override {}
    void failRow(int row, const QString& message) override {
        doc.rows[std::size_t(row)].state = int(vadodo::RowState::failed);
        doc.rows[std::size_t(row)].note = message.toStdString();
    }
    void dropConvertedRow(int row) override { doc.remove_at(row); }
    mutable int saves = 0;  // saves asked, as the queue's owner makes them
    void saveQueueSoon() const override { ++saves; }
    bool saveQueue() const override { return true; }
    int changesNoted = 0;  // changes the run announced, as the queue's owner counts them
    void noteRunChange() override { ++changesNoted; }
    int countCollisions() const override { return 0; }
    QString unwritableWhy() const override { return {}; }
    void retryFailedRows() override {}
    void checkDestinations(bool) override {}
    std::map<std::string, long long> mediaBytes;  // by session; 0 (sized later) for the rest
    long long mediaBytesKnown(const std::string& path) override {
        const auto it = mediaBytes.find(path);
        return it == mediaBytes.end() ? 0 : it->second;
    }

    void add(const QString& session) {
        vadodo::QueueRow r;
        r.path = session.toStdString();
        r.stem = vadodo::path_stem(r.path);
        r.checked = true;
        doc.rows.push_back(r);
    }
};

// The history: the records made, in order; a converted project counts in the run's facts.
struct HistoryStandIn final : RunHistory {
    explicit HistoryStandIn(QueueStandIn& q) : queue(q) {}
    QueueStandIn& queue;
    RunFacts* facts = nullptr;
    Runs* runs = nullptr;
    mutable int saves = 0;  // saves asked, as the history's owner makes them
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
    // A retired row asks for both saves, as the owners do: each is held when the runs hold it.
    void retireRow(int row, const std::string& written) override {
        recordConverted(recordBasisOf(row), written);
        if (!runs->holdSave(Runs::kAnnounceSaveHistory)) saveConversionsSoon();
        queue.doc.remove_at(row);
        if (!runs->holdSave(Runs::kAnnounceSaveQueue)) queue.saveQueueSoon();
    }
    void recordConverted(const RowRecordBasis& basis, const std::string& written) override {
        records.push_back(convertedRecord(basis, written, {}));
        ++facts->converted;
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
    void saveConversionsSoon() const override { ++saves; }
    bool saveConversions() const override { return true; }
};

// The settings and the rest.
struct HostStandIn final : RunHost {
    vadodo::Config settings;
    QString usageFile;
    const vadodo::Config& config() const override { return settings; }
    bool revealFolder() const override { return false; }
    bool usageShare() const override { return settings.get_bool("usage.share", false); }
    void stopChecksForRun() override {}
    void schedulePreflight(int) override {}
    void setRunUsageFile(const QString& path) override { usageFile = path; }
    void setUsageConverterVersion(const QString& version) override { usageVersion = version; }
    const QString& runUsageFile() const override { return usageFile; }
    void sendUsageSummary(const QString& endReason) override { summaries.append(endReason); }
    QString usageVersion;
    QStringList summaries;  // the end reasons the summaries were sent with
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
    Rig() : runs(data_dir(), lock, &queue, &history, &host) {
        history.facts = &runs.facts();
        history.runs = &runs;
    }
    void setConverter(const QString& path) { host.settings.set("converter.path", path.toStdString()); }
    static std::string data_dir() {
        const QString dir = home() + QStringLiteral("/data");
        QDir().mkpath(dir);
        return dir.toStdString();
    }
};

bool run_to_end(Rig& rig) {
    rig.runs.convert();
    return wait_until([&] { return !rig.runs.converting(); });
}

const RowOutcome* outcome_of(Rig& rig, const QString& session) {
    for (const RowOutcome& o : rig.runs.stateForTest().outcomes)
        if (o.session == u(session)) return &o;
    return nullptr;
}

int queue_index_of(Rig& rig, const QString& session) {
    const auto& rows = rig.queue.doc.rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].path == u(session)) return int(i);
    return -1;
}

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

// The checks start the converter the search finds now, not the one it found first: one
// moved or put in place since is the one a check starts. A run keeps the one it started with.
TEST(ConverterSearch, TheChecksStartTheConverterWhereItIsNow) {
    Rig rig;
    Runs& b = rig.runs;
    const QString beside = home() + QStringLiteral("/bin");
    QDir().mkpath(beside);
    b.setProgramDirForTest(beside);
    EXPECT_EQ(b.checkProgram(), QString());

    const QString first = install_fake_converter(fake_dir());
    rig.setConverter(first);
    EXPECT_EQ(b.checkProgram(), first);

    // The set converter is deleted and one is put beside the program.
    ASSERT_TRUE(QFile::remove(first));
    const QString put = install_fake_converter(beside);
    EXPECT_EQ(b.checkProgram(), put);

    // A run that started with one converter keeps it while it goes on.
    const QString other = install_fake_converter(home() + QStringLiteral("/other"));
    rig.setConverter(other);
    rig.lock.setConverting(true);
    EXPECT_EQ(b.checkProgram(), put);
    rig.lock.setConverting(false);
    EXPECT_EQ(b.checkProgram(), other);
}

TEST(ConverterSearch, NoConverterSaysSoAndStartsNothing) {
    Rig rig;
    Runs& b = rig.runs;
    b.setProgramDirForTest(home() + QStringLiteral("/empty"));
    rig.queue.add(make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok")));
    QSignalSpy told(&b, &Runs::convertNoticeChanged);
    b.convert();
    EXPECT_FALSE(b.converting());
    const QString why = QStringLiteral("No converter found. Put sesquin beside this program, or set "
                                       "converter.path in vantrel.cfg.");
    EXPECT_EQ(b.progressText(), why);
    EXPECT_EQ(rig.queue.doc.rows.size(), 1u);
    // The run's line shows only during a run: the user is told in a notice, which a second
    // Convert after it was closed tells again.
    EXPECT_EQ(b.convertNotice(), QStringLiteral("Not converted\n\n") + why);
    EXPECT_EQ(told.count(), 1);
    b.dismissConvertNotice();
    EXPECT_EQ(b.convertNotice(), QString());
    b.convert();
    EXPECT_EQ(b.convertNotice(), QStringLiteral("Not converted\n\n") + why);
    EXPECT_EQ(told.count(), 3);

    // Once there is a converter, Convert runs and tells no refusal.
    b.dismissConvertNotice();
    rig.setConverter(install_fake_converter(fake_dir()));
    b.convert();
    EXPECT_TRUE(b.converting());
    EXPECT_TRUE(wait_until([&] { return !b.converting(); }));
    EXPECT_EQ(b.convertNotice(), QString());
    EXPECT_TRUE(rig.queue.doc.rows.empty());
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

// ---- What each row comes to ----

TEST(FakeConverter, EachEndingGivesItsStateMessageAndProblem) {
    const QString conv = install_fake_converter(fake_dir());
    Rig rig;
    Runs& b = rig.runs;
    rig.setConverter(conv);
    QSignalSpy problems(&b, &Runs::problemsFound);
    const QStringList modes = {QStringLiteral("ok"),      QStringLiteral("fail"),
                               QStringLiteral("crash"),   QStringLiteral("silent"),
                               QStringLiteral("problem"), QStringLiteral("rename"),
                               // A line past the cap on each channel before the rest: the
                               // "Wrote:" line and the error after it still count.
                               QStringLiteral("long"),    QStringLiteral("longfail")};
    QStringList sessions;
    for (const QString& m : modes) {
        sessions.append(make_fake_session(sessions_dir(), QStringLiteral("S-") + m, m));
        rig.queue.add(sessions.back());
    }
    std::vector<std::string> outs;
    for (std::size_t i = 0; i < std::size_t(modes.size()); ++i) outs.push_back(rig.queue.doc.resolve_out(i));
    ASSERT_TRUE(run_to_end(rig));

    struct Want {
        bool converted;
        QString message;
        QString problem;
    };
    const std::vector<Want> want = {
        {true, {}, {}},
        {false, QStringLiteral("Could not write ") + q(outs[1]), {}},
        {false, QStringLiteral("The converter crashed on this session. ") + QLatin1String(kReportNote),
         QStringLiteral("crash: the converter stopped unexpectedly (code 0x0000000b)")},
        {false, QStringLiteral("The converter stopped without saying why (exit 0)."),
         QStringLiteral("no-reason: the converter stopped without saying why (exit 0)")},
        {true, {}, QStringLiteral("unmatched-tracks: 3 tracks")},
        {true, {}, {}},
        {true, {}, {}},
        {false, QStringLiteral("Could not write ") + q(outs[7]), {}},
    };
    for (std::size_t i = 0; i < std::size_t(modes.size()); ++i) {
        SCOPED_TRACE(u(modes[int(i)]));
        const RowOutcome* o = outcome_of(rig, sessions[int(i)]);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->converted, want[i].converted);
        EXPECT_EQ(o->message, want[i].message);
        EXPECT_EQ(o->problem, want[i].problem);
        const int row = queue_index_of(rig, sessions[int(i)]);
        if (want[i].converted) {
            EXPECT_EQ(row, -1);
            EXPECT_TRUE(QFileInfo::exists(q(o->written)));
        } else {
            ASSERT_GE(row, 0);
            EXPECT_EQ(rig.queue.doc.rows[std::size_t(row)].state, int(vadodo::RowState::failed));
            EXPECT_EQ(q(rig.queue.doc.rows[std::size_t(row)].note), want[i].message);
        }
    }
    // The renamed project is the one the converter says it wrote.
    EXPECT_TRUE(q(outcome_of(rig, sessions[5])->written).endsWith(QStringLiteral("S-rename (1).rpp")));
    EXPECT_EQ(b.progressText(), QStringLiteral("4 converted \u00b7 4 failed"));
    ASSERT_EQ(problems.count(), 1);
    EXPECT_EQ(problems.at(0).at(0).toInt(), 3);
}

TEST(FakeConverter, StartFailureFailsEveryRowWithoutNesting) {
    const QString conv = home() + QStringLiteral("/not-runnable");
    {
        QFile f(conv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a program\n");
    }
    Rig rig;
    Runs& b = rig.runs;
    rig.setConverter(conv);
    QStringList sessions;
    for (const char* n : {"A", "B", "C"}) {
        sessions.append(make_fake_session(sessions_dir(), QLatin1String(n), QStringLiteral("ok")));
        rig.queue.add(sessions.back());
    }
    ASSERT_TRUE(run_to_end(rig));

    for (const auto& r : rig.queue.doc.rows) {
        EXPECT_EQ(r.state, int(vadodo::RowState::failed));
        EXPECT_EQ(q(r.note), QStringLiteral("Could not start the converter at ") + conv);
    }
    for (const RowOutcome& o : b.stateForTest().outcomes) EXPECT_TRUE(o.problem.isEmpty());
    EXPECT_EQ(b.progressText(), QStringLiteral("0 converted \u00b7 3 failed"));
    // Each row had its own turn, in order.
    const std::vector<RowOutcome>& ended = b.stateForTest().outcomes;
    ASSERT_EQ(ended.size(), 3u);
    for (std::size_t i = 0; i < ended.size(); ++i) EXPECT_EQ(q(ended[i].session), sessions[qsizetype(i)]);
}

TEST(FakeConverter, CouldNotWriteBecomesTheNameOrFolderMessage) {
    const QString conv = install_fake_converter(fake_dir());
    Rig rig;
    rig.setConverter(conv);
    const QString long_name = QString(110, QLatin1Char('n'));
    const QString long_session = make_fake_session(sessions_dir(), long_name, QStringLiteral("fail"));
    const QString locked = make_fake_session(sessions_dir(), QStringLiteral("L"), QStringLiteral("fail"));
    rig.queue.add(long_session);
    rig.queue.add(locked);
    // A destination below a folder nobody can write into, root included.
    rig.queue.doc.rows[1].dest_override = "/proc/vantrel-nowhere";
    ASSERT_TRUE(run_to_end(rig));

    ASSERT_GT(rig.queue.doc.resolve_out(0).size(), 240u);
    EXPECT_EQ(outcome_of(rig, long_session)->message,
              QStringLiteral("The name is too long. Shorten the name and convert again."));
    const int locked_row = queue_index_of(rig, locked);
    ASSERT_GE(locked_row, 0);
    EXPECT_EQ(q(rig.queue.doc.rows[std::size_t(locked_row)].note),
              QStringLiteral("The folder proc is write-protected. Click this row's destination to change "
                             "the folder, or change \u201cProjects go\u201d below."));
}

TEST(FakeConverter, ArgumentsFollowWhatTheHelpLists) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full help" : "short help");
        const QString dir = fake_dir() + (full ? QStringLiteral("-full") : QStringLiteral("-short"));
        const QString conv = install_fake_converter(dir, full);
        Rig rig;
        Runs& b = rig.runs;
        rig.setConverter(conv);
        rig.host.settings.set_bool("content.skip_hidden", true);
        // A folder per round: a project that was there before the row is not one the run made.
        rig.queue.add(make_fake_session(sessions_dir() + (full ? QStringLiteral("/full") : QStringLiteral("/short")),
                                     QStringLiteral("N"), QStringLiteral("nohelp")));
        ASSERT_TRUE(run_to_end(rig));
        EXPECT_EQ(b.progressText(), QStringLiteral("1 converted"));
        EXPECT_EQ(b.missingFlags().size(), full ? 0 : 10);

        const QList<QStringList> calls = fake_conversion_calls(conv);
        ASSERT_EQ(calls.size(), 1);
        const QStringList& c = calls[0];
        EXPECT_EQ(c[0], QStringLiteral("nice=") + QString::number(::nice(0)));
        EXPECT_EQ(c[1], full ? QStringLiteral("merged=0") : QStringLiteral("merged=1"));
        EXPECT_EQ(c.contains(QStringLiteral("--skip-hidden-tracks")), full);
        EXPECT_EQ(c.contains(QStringLiteral("--progress")), full);
        EXPECT_FALSE(c.contains(QStringLiteral("--usage-json")));  // usage sharing is off
        if (full) {
            EXPECT_EQ(c.last(), QStringLiteral("--progress"));
        }
        EXPECT_EQ(c.mid(3, 3), (QStringList{QStringLiteral("-o"),
                                            q(b.stateForTest().outcomes.at(0).written),
                                            QStringLiteral("--no-pause")}));
    }
}

TEST(FakeConverter, UsageFilesAreNumberedByTheRowsPosition) {
    const QString conv = install_fake_converter(fake_dir());
    Rig rig;
    rig.setConverter(conv);
    rig.host.settings.set_bool("usage.share", true);
    ASSERT_TRUE(rig.host.usageShare());
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (const char* n : {"A", "B", "C"})
        rig.queue.add(make_fake_session(sessions_dir(), QLatin1String(n), QStringLiteral("ok")));
    ASSERT_TRUE(run_to_end(rig));
    const QList<QStringList> calls = fake_conversion_calls(conv);
    ASSERT_EQ(calls.size(), 3);
    for (int i : {0, 2}) {
        const int at = int(calls[i].indexOf(QStringLiteral("--usage-json")));
        ASSERT_GE(at, 0);
        // Inside a private folder of this process in this user's own folder, never in the
        // shared temporary folder under a name others can guess.
        const QFileInfo file(calls[i].value(at + 1));
        EXPECT_EQ(file.fileName(), QStringLiteral("vantrel-usage-%1-%2.json").arg(pid).arg(i));
        const QFileInfo folder(file.absolutePath());
        EXPECT_NE(folder.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_EQ(QFileInfo(folder.absolutePath()).absoluteFilePath(), private_files::private_root());
        EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions());
        EXPECT_EQ(calls[i].value(at + 2), QStringLiteral("--usage-shared"));
    }
}

// A converter that crashes leaves no usage file: its summary is made of what the converter's
// look-up printed for --version, handed over with the row, and the converter is not asked again.
TEST(FakeConverter, ACrashedRowsSummaryTakesTheVersionTheLookUpFound) {
    const QString conv = install_fake_converter(fake_dir());
    Rig rig;
    rig.setConverter(conv);
    rig.host.settings.set_bool("usage.share", true);
    rig.queue.add(make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("crash")));
    ASSERT_TRUE(run_to_end(rig));
    EXPECT_EQ(rig.host.usageVersion, QStringLiteral("sesquin 1.0.2 (build 308)"));
    EXPECT_EQ(rig.host.summaries, QStringList{QStringLiteral("crashed")});
    int version_asks = 0;
    for (const QStringList& call : fake_converter_calls(conv)) version_asks += call.value(2) == QLatin1String("--version");
    EXPECT_EQ(version_asks, 1);
}

TEST(RunControl, HungConverterIsStoppedAndTheRunGoesOn) {
    const QString conv = install_fake_converter(fake_dir());
    Rig rig;
    Runs& b = rig.runs;
    rig.setConverter(conv);
    // Long enough for the ok row on a loaded machine, short enough for the test.
    b.setHangLimitForTest(2000);
    const QString hang = make_fake_session(sessions_dir(), QStringLiteral("H"), QStringLiteral("family"));
    const QString ok = make_fake_session(sessions_dir(), QStringLiteral("K"), QStringLiteral("ok"));
    rig.queue.add(hang);
    rig.queue.add(ok);
    const QString child_file = q(rig.queue.doc.resolve_out(0)) + QStringLiteral(".child");
    ASSERT_TRUE(run_to_end(rig));
    const RowOutcome* o = outcome_of(rig, hang);
    ASSERT_NE(o, nullptr);
    // A hang says so; it is no crash, and a problem report is offered for it.
    EXPECT_EQ(o->message, QStringLiteral("The converter stopped responding and was stopped after 10 minutes. ") +
                              QLatin1String(kReportNote));
    EXPECT_EQ(o->problem,
              QStringLiteral("hang: the converter stopped responding and was stopped after 10 minutes"));
    // The converter's own child ended with it.
    const pid_t child = pid_t(read_file(child_file).trimmed().toLongLong());
    ASSERT_GT(child, 0);
    const auto alive = [child] {
        // A process that ended but was not reaped yet counts as ended.
        const QByteArray stat = read_file(QStringLiteral("/proc/%1/stat").arg(child));
        const qsizetype close = stat.lastIndexOf(')');
        return !stat.isEmpty() && close > 0 && close + 2 < stat.size() && stat[close + 2] != 'Z';
    };
    EXPECT_TRUE(wait_until([&] { return !alive(); }, 10000)) << child;
    ASSERT_NE(outcome_of(rig, ok), nullptr);
    EXPECT_TRUE(outcome_of(rig, ok)->converted);
    EXPECT_EQ(b.progressText(), QStringLiteral("1 converted \u00b7 1 failed"));
}

// ---- Progress and time left ----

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

// A run of rows of different sizes, seen at every change of the run: the bar never steps back,
// between rows least of all (a row's end adds its whole share to what is done, and the next
// row's first lines start from there), and it stands full at the last row's end.
TEST(RunProgress, TheBarNeverStepsBackAcrossRowsAndEndsFull) {
    const QString conv = install_fake_converter(fake_dir());
    Rig rig;
    Runs& b = rig.runs;
    rig.setConverter(conv);
    const QStringList sessions = {make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok")),
                                  make_fake_session(sessions_dir(), QStringLiteral("B"), QStringLiteral("ok")),
                                  make_fake_session(sessions_dir(), QStringLiteral("C"), QStringLiteral("ok"))};
    // The second row three times the others' share of the bar.
    rig.queue.mediaBytes[u(sessions[1])] = 24LL << 20;
    for (const QString& s : sessions) rig.queue.add(s);
    std::vector<double> seen;
    std::vector<std::size_t> recordsAt;  // the rows ended when each value was seen
    QObject::connect(&b, &Runs::convertChanged, &b, [&] {
        if (!b.converting()) return;
        seen.push_back(b.progress());
        recordsAt.push_back(rig.history.records.size());
    });
    ASSERT_TRUE(run_to_end(rig));
    ASSERT_EQ(rig.history.records.size(), 3u);
    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]) << "stepped back at change " << i << " with " << recordsAt[i]
                                        << " rows ended";
    // Once a row has ended the bar holds at least its share: A's a fifth, A's and B's four fifths.
    const double atLeast[] = {0.0, 0.2, 0.8, 1.0};
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_GE(seen[i] + 1e-9, atLeast[std::min<std::size_t>(recordsAt[i], 3)]) << "change " << i;
    EXPECT_DOUBLE_EQ(b.progress(), 1.0);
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

// The saves of the queue and the history that a run's rows ask for wait while converters run
// (the journal has each end on the disk meanwhile): a long history is not written again for
// every row. A pause and the run's end make them, once.
TEST(RunControl, RowsSavesWaitWhileConvertersRunAndGoOutAtAPauseAndTheEnd) {
    const QString conv = install_fake_converter(fake_dir());
    Rig rig;
    Runs& b = rig.runs;
    rig.setConverter(conv);
    rig.queue.add(make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok")));
    rig.queue.add(make_fake_session(sessions_dir(), QStringLiteral("B"), QStringLiteral("ok")));
    rig.queue.add(make_fake_session(sessions_dir(), QStringLiteral("H"), QStringLiteral("hang")));
    rig.queue.add(make_fake_session(sessions_dir(), QStringLiteral("C"), QStringLiteral("ok")));
    b.convert();
    // The two rows before the hung one ended and were taken in; the run goes on.
    ASSERT_TRUE(wait_until([&] { return rig.history.records.size() == 2 && b.stateForTest().startedJob != 0; }));
    ASSERT_TRUE(b.converting());
    EXPECT_EQ(rig.history.saves, 0);
    EXPECT_EQ(rig.queue.saves, 0);

    // A pause makes what waited.
    b.togglePause();
    ASSERT_TRUE(b.paused());
    EXPECT_EQ(rig.history.saves, 1);
    EXPECT_EQ(rig.queue.saves, 1);

    // Going on, the hung row is stopped and the last row's save waits for the run's end.
    b.togglePause();
    b.onProcTimeout();
    ASSERT_TRUE(wait_until([&] { return !b.converting(); }));
    EXPECT_EQ(rig.history.records.size(), 4u);
    EXPECT_EQ(rig.history.saves, 2);
    EXPECT_EQ(rig.queue.saves, 2);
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

// ---- The folders a run writes into ----

namespace {

// Every entry below `dir` (links not followed) with its content or link target: a folder is
// unchanged when this is.
QStringList tree_of(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        QString line = path.mid(dir.size());
        if (fi.isSymLink()) {
            line += QStringLiteral(" -> ") + fi.symLinkTarget();
        } else if (fi.isFile()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                line += QStringLiteral(" = ") +
                        QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
        }
        out << line;
    }
    out.sort();
    return out;
}

// A session "<name>" of the fake converter's `mode` with one media file in its audio folder.
QString session_with_media(const QString& name, const QString& mode) {
    const QString session = make_fake_session(sessions_dir(), name, mode);
    write_file(QFileInfo(session).absolutePath() + QStringLiteral("/Audio Files/") + name + QStringLiteral(".wav"),
               QByteArray(4096, 'w'));
    return session;
}

struct UserSeam {
    explicit UserSeam(unsigned id) { run_folders::set_user_for_test(id); }
    ~UserSeam() { run_folders::set_user_for_test(0); }
};

}  // namespace

// A folder planted where a row's project, media or report folder goes (a link to another of the
// user's folders, or another user's folder in a folder others can write) is never entered: the
// row fails saying why, the other folder is as it was, and the rows beside it convert.
TEST(RunFolders, APlantedFolderIsNeverEnteredAndTheRowSaysWhy) {
    struct Case {
        const char* what;
        bool media;     // copy the media with the projects
        bool foreign;   // the planted folder is another user's, not a link
        const char* planted;  // below the destination ("" for the report folder)
        const char* says;
    };
    const Case cases[] = {
        {"project folder link", false, false, "A", "The project folder \u201cA\u201d is a link to another place."},
        {"project folder link, media copied", true, false, "A",
         "The project folder \u201cA\u201d is a link to another place."},
        {"media folder link", true, false, "A/A-Media", "The media folder \u201cA-Media\u201d is a link to another place."},
        {"report folder link", false, false, "", "The report folder \u201creports\u201d is a link to another place."},
        {"another user's project folder", false, true, "A",
         "The project folder \u201cA\u201d belongs to another user, in a folder others can write."},
        {"another user's media folder", true, true, "A/A-Media",
         "The media folder \u201cA-Media\u201d belongs to another user, in a folder others can write."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on its own: a failed assertion ends only its case.
        [&] {
            const QString root = home() + QStringLiteral("/case%1").arg(++n);
            const QString dest = root + QStringLiteral("/shared");
            const QString other = root + QStringLiteral("/private");
            QDir().mkpath(dest);
            write_file(other + QStringLiteral("/keep.txt"), "the other folder's own file\n");
            const QStringList other_before = tree_of(other);

            const QString conv = install_fake_converter(root + QStringLiteral("/tool"));
            Rig rig;
            rig.setConverter(conv);
            rig.queue.doc.settings.media_mode = c.media ? 1 : 0;
            const QString a = session_with_media(QStringLiteral("A%1").arg(n), QStringLiteral("ok"));
            rig.queue.add(a);
            rig.queue.doc.rows[0].dest_override = u(dest);
            rig.queue.doc.rows[0].name_override = "A";
            const QString planted = QString::fromLatin1(c.planted).isEmpty()
                                        ? root + QStringLiteral("/reports")
                                        : dest + u'/' + QString::fromLatin1(c.planted);
            if (QString::fromLatin1(c.planted).isEmpty()) rig.queue.doc.rows[0].report_dir_override = u(planted);
            QDir().mkpath(QFileInfo(planted).path());
            std::unique_ptr<UserSeam> seam;
            if (c.foreign) {
                // Another user's folder: made here, and this user taken to be someone else; the
                // folder holding it is one that others can write.
                QDir().mkpath(planted);
                QFile::setPermissions(QFileInfo(planted).path(), QFileDevice::Permissions(0x7777));
                seam = std::make_unique<UserSeam>(unsigned(::geteuid()) + 4242u);
            } else {
                ASSERT_TRUE(QFile::link(other, planted));
            }

            // Beside it, a row for a folder of its own converts as ever.
            const QString b = session_with_media(QStringLiteral("B%1").arg(n), QStringLiteral("ok"));
            rig.queue.add(b);
            rig.queue.doc.rows[1].dest_override = u(root + QStringLiteral("/own"));
            ASSERT_TRUE(run_to_end(rig));
            seam.reset();

            const int row = queue_index_of(rig, a);
            ASSERT_GE(row, 0) << "the row was converted";
            EXPECT_EQ(rig.queue.doc.rows[std::size_t(row)].state, int(vadodo::RowState::failed));
            EXPECT_TRUE(q(rig.queue.doc.rows[std::size_t(row)].note).startsWith(QString::fromUtf8(c.says)))
                << rig.queue.doc.rows[std::size_t(row)].note;
            EXPECT_EQ(tree_of(other), other_before);
            if (!c.foreign) EXPECT_TRUE(QFileInfo(planted).isSymLink());
            // Only the converter of the row beside it ran.
            const QList<QStringList> calls = fake_conversion_calls(conv);
            ASSERT_EQ(calls.size(), 1);
            EXPECT_TRUE(calls[0].contains(b));
            EXPECT_EQ(queue_index_of(rig, b), -1);
            EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/own/B%1/B%1.rpp").arg(n)));
        }();
    }
}

// A row that fails takes back what it made: the converter's report and temporary, the media
// copies made for it and the folders made for them. Copies another row converted with stay.
TEST(RunFolders, AFailedRowLeavesNothingItMade) {
    struct Case {
        const char* what;
        bool shared;  // the two rows share one copy of the audio folder
    };
    for (const Case& c : {Case{"copies of its own", false}, Case{"a copy shared with a converted row", true}}) {
        SCOPED_TRACE(c.what);
        const QString root = home() + (c.shared ? QStringLiteral("/shared-case") : QStringLiteral("/own-case"));
        const QString dest = root + QStringLiteral("/out");
        QDir().mkpath(dest);
        write_file(dest + QStringLiteral("/before.txt"), "the user's own\n");
        const QString conv = install_fake_converter(root + QStringLiteral("/tool"));
        Rig rig;
        rig.setConverter(conv);
        rig.queue.doc.settings.media_mode = 1;
        rig.queue.doc.settings.share_audio = c.shared;
        rig.queue.doc.settings.dest_mode = 2;
        rig.queue.doc.settings.dest_path = u(dest);
        // Both sessions in one folder: one audio folder.
        const QString folder = root + QStringLiteral("/sessions/S");
        const QString full = folder + QStringLiteral("/Full.ptx");
        const QString ok = folder + QStringLiteral("/Fine.ptx");
        write_file(full, fake_session_bytes(QStringLiteral("full")));
        write_file(ok, fake_session_bytes(QStringLiteral("ok")));
        write_file(folder + QStringLiteral("/Audio Files/take.wav"), QByteArray(256 * 1024, 't'));
        rig.queue.add(full);
        if (c.shared) rig.queue.add(ok);
        ASSERT_TRUE(run_to_end(rig));

        const int row = queue_index_of(rig, full);
        ASSERT_GE(row, 0);
        EXPECT_EQ(rig.queue.doc.rows[std::size_t(row)].state, int(vadodo::RowState::failed));
        ASSERT_EQ(fake_conversion_calls(conv).size(), c.shared ? 2 : 1) << "the converters ran after the copy";
        const auto sha = [](const QByteArray& bytes) {
            return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        };
        const QStringList left = tree_of(dest);
        EXPECT_TRUE(left.contains(QStringLiteral("/before.txt = ") + sha("the user's own\n")));
        EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/Full"))) << u(left.join(u'\n'));
        if (c.shared) {
            EXPECT_TRUE(left.contains(QStringLiteral("/Converted Audio/take.wav = ") + sha(QByteArray(256 * 1024, 't'))));
            EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("/Fine/Fine.rpp")));
        } else {
            EXPECT_EQ(left.size(), 1) << u(left.join(u'\n'));
        }
    }
}

// A project folder swapped for a link after its check, while the converter writes: what was
// written through the link counts for nothing, and the row says its folder was replaced.
TEST(RunFolders, AFolderReplacedWhileConvertingIsNotRecorded) {
    const QString conv = install_fake_converter(fake_dir());
    Rig rig;
    rig.setConverter(conv);
    const QString dest = home() + QStringLiteral("/out");
    QDir().mkpath(dest);
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("S"), QStringLiteral("swap"));
    rig.queue.add(session);
    rig.queue.doc.rows[0].dest_override = u(dest);
    ASSERT_TRUE(run_to_end(rig));

    ASSERT_TRUE(QFileInfo(dest + QStringLiteral("/S")).isSymLink()) << "the converter did not swap the folder";
    const int row = queue_index_of(rig, session);
    ASSERT_GE(row, 0) << "the row was recorded as converted";
    EXPECT_EQ(rig.queue.doc.rows[std::size_t(row)].state, int(vadodo::RowState::failed));
    EXPECT_TRUE(q(rig.queue.doc.rows[std::size_t(row)].note)
                    .startsWith(QStringLiteral("The project folder \u201cS\u201d was replaced while the converter wrote")))
        << rig.queue.doc.rows[std::size_t(row)].note;
    EXPECT_TRUE(rig.history.records.empty());
    EXPECT_EQ(rig.runs.lastRunMade(), 0);
}

// The project folder swapped for a link after the run's check and before the real converter
// writes: the converter, started through a stand-in that makes the swap first (the only thing
// the stand-in does), opens the folder again by handle below the chosen one and refuses it.
// Nothing reaches the other folder, nothing is left in the folder checked, and the row says
// the folder is a link.
TEST(RunFolders, AFolderSwappedBeforeTheConverterWritesIsRefusedByTheConverter) {
    if (!converter_runs()) GTEST_SKIP() << kNoConverterRuns;
    const QString root = home() + QStringLiteral("/swap-case");
    const QString dest = root + QStringLiteral("/shared");
    const QString other = root + QStringLiteral("/private");
    QDir().mkpath(dest);
    write_file(other + QStringLiteral("/keep.txt"), "the other folder's own file\n");
    const QStringList other_before = tree_of(other);

    const QString sessions = root + QStringLiteral("/sessions/S");
    QProcess demo;
    demo.setStandardOutputFile(QProcess::nullDevice());
    demo.start(make_demo_session_path(), {sessions});
    ASSERT_TRUE(demo.waitForFinished(60000));
    ASSERT_EQ(demo.exitCode(), 0);
    const QString session = sessions + QStringLiteral("/S.ptx");
    ASSERT_TRUE(QFile::rename(sessions + QStringLiteral("/Demo.ptx"), session));

    const QString level = dest + QStringLiteral("/S");
    const QString aside = dest + QStringLiteral("/S.aside");
    const QString stand_in = root + QStringLiteral("/tool/sesquin");
    const auto quoted = [](const QString& s) { return u'\'' + s + u'\''; };
    write_file(stand_in, (QStringLiteral("#!/bin/sh\n"
                                         "case \"$1\" in --help|--version) exec %1 \"$@\";; esac\n"
                                         "mv %2 %3 && ln -s %4 %2 || exit 99\n"
                                         "exec %1 \"$@\"\n")
                              .arg(quoted(sesquin_path()), quoted(level), quoted(aside), quoted(other)))
                             .toUtf8());
    QFile::setPermissions(stand_in, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Rig rig;
    rig.setConverter(stand_in);
    rig.queue.add(session);
    rig.queue.doc.rows[0].dest_override = u(dest);
    ASSERT_TRUE(run_to_end(rig));

    ASSERT_TRUE(QFileInfo(level).isSymLink()) << "the stand-in did not swap the folder";
    const int row = queue_index_of(rig, session);
    ASSERT_GE(row, 0) << "the row was recorded as converted";
    EXPECT_EQ(rig.queue.doc.rows[std::size_t(row)].state, int(vadodo::RowState::failed));
    EXPECT_TRUE(q(rig.queue.doc.rows[std::size_t(row)].note)
                    .startsWith(QStringLiteral("The project folder \u201cS\u201d is a link to another place.")))
        << rig.queue.doc.rows[std::size_t(row)].note;
    EXPECT_EQ(tree_of(other), other_before);
    EXPECT_EQ(tree_of(aside), QStringList());
    EXPECT_TRUE(rig.history.records.empty());
}

// A media copy made in a folder held by handle: a level swapped for a link after the walk does
// not take the new file elsewhere, and whatever is at the name (a link, a file) is never
// written through or over.
TEST(RunFolders, AFileMadeByTheFoldersHandleStaysInTheFolderChecked) {
    struct Case {
        const char* what;
        const char* planted;  // "swap" (the level becomes a link), "link" or "file" at the name
        bool made;
    };
    const Case cases[] = {
        {"a level swapped for a link after the walk", "swap", true},
        {"a link at the file's name", "link", false},
        {"a file at the file's name", "file", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString root = home() + QStringLiteral("/made-by-handle%1").arg(++n);
        const QString chosen = root + QStringLiteral("/shared");
        const QString media = chosen + QStringLiteral("/A/A-Media");
        const QString other = root + QStringLiteral("/private");
        QDir().mkpath(media);
        write_file(other + QStringLiteral("/keep.txt"), "the other folder's own file\n");
        const QString planted = QString::fromLatin1(c.planted);
        if (planted == QStringLiteral("link")) ASSERT_TRUE(QFile::link(other + QStringLiteral("/keep.txt"), media + QStringLiteral("/take.wav")));
        if (planted == QStringLiteral("file")) write_file(media + QStringLiteral("/take.wav"), "already here\n");
        const QStringList other_before = tree_of(other);

        const run_folders::Opened opened = run_folders::open_below(u(chosen), {"A", "A-Media"}, false);
        ASSERT_TRUE(opened.ok() && opened.held);
        if (planted == QStringLiteral("swap")) {
            ASSERT_TRUE(QDir().rename(chosen + QStringLiteral("/A"), chosen + QStringLiteral("/A.aside")));
            ASSERT_TRUE(QFile::link(other, chosen + QStringLiteral("/A")));
        }
        bool exists = false;
        std::string error;
        std::FILE* f = run_folders::create_in(opened, "take.wav", 0644, exists, error);
        EXPECT_EQ(f != nullptr, c.made) << error;
        EXPECT_EQ(exists, !c.made);
        if (f) {
            std::fputs("copied\n", f);
            EXPECT_EQ(std::fclose(f), 0);
        }
        EXPECT_EQ(tree_of(other), other_before);
        if (planted == QStringLiteral("swap"))
            EXPECT_EQ(read_file(chosen + QStringLiteral("/A.aside/A-Media/take.wav")), QByteArray("copied\n"));
        if (planted == QStringLiteral("file"))
            EXPECT_EQ(read_file(media + QStringLiteral("/take.wav")), QByteArray("already here\n"));
    }
}

// A file moved from one held folder into another: never over anything at the new name (a file or
// a link there stays as it is), never a link at the old name, and into the folder held even when
// a level of its path was swapped for a link after the hold. Across file systems it is copied.
TEST(RunFolders, AMoveBetweenHeldFoldersNeverReplacesNorFollows) {
    struct Case {
        const char* what;
        const char* planted;  // "", "file" or "link" at the new name, "source-link" at the old one,
                              // "swap" (the target's level becomes a link), "device" (another file system)
        bool moved;
        bool taken;
    };
    const Case cases[] = {
        {"a plain move", "", true, false},
        {"the new name taken by a file", "file", false, true},
        {"a link at the new name", "link", false, true},
        {"a link at the old name", "source-link", false, false},
        {"the target's level swapped for a link after the hold", "swap", true, false},
        {"another file system", "device", true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString planted = QString::fromLatin1(c.planted);
        QString root = home() + QStringLiteral("/move-between%1").arg(++n);
        QString target_root = root;
        if (planted == QStringLiteral("device")) {
            // A tmpfs of its own where the system has one; else the case has nothing to show.
            target_root = QStringLiteral("/dev/shm/vantrel-move-%1-%2").arg(::getpid()).arg(n);
            QDir().mkpath(target_root);
            struct stat a {}, b {};
            if (::stat(QFile::encodeName(home()).constData(), &a) != 0 ||
                ::stat(QFile::encodeName(target_root).constData(), &b) != 0 || a.st_dev == b.st_dev) {
                QDir(target_root).removeRecursively();
                std::printf("[  SKIPPED ] %s: no second file system at hand\n", c.what);
                continue;
            }
        }
        const QString from = root + QStringLiteral("/project");
        const QString to = target_root + QStringLiteral("/reports/in");
        const QString other = root + QStringLiteral("/private");
        QDir().mkpath(from);
        QDir().mkpath(to);
        write_file(other + QStringLiteral("/keep.txt"), "the other folder's own file\n");
        if (planted == QStringLiteral("source-link")) {
            ASSERT_TRUE(QFile::link(other + QStringLiteral("/keep.txt"), from + QStringLiteral("/r.txt")));
        } else {
            write_file(from + QStringLiteral("/r.txt"), "the report\n");
        }
        if (planted == QStringLiteral("file")) write_file(to + QStringLiteral("/r.txt"), "already here\n");
        if (planted == QStringLiteral("link")) {
            ASSERT_TRUE(QFile::link(other + QStringLiteral("/keep.txt"), to + QStringLiteral("/r.txt")));
        }
        const QStringList other_before = tree_of(other);

        const run_folders::Opened held_from = run_folders::open_below(u(root), {"project"}, false);
        const run_folders::Opened held_to = run_folders::open_below(u(target_root), {"reports", "in"}, false);
        ASSERT_TRUE(held_from.ok() && held_from.held && held_to.ok() && held_to.held);
        if (planted == QStringLiteral("swap")) {
            ASSERT_TRUE(QDir().rename(target_root + QStringLiteral("/reports"), target_root + QStringLiteral("/reports.aside")));
            ASSERT_TRUE(QFile::link(other, target_root + QStringLiteral("/reports")));
        }
        bool taken = false;
        std::string error;
        EXPECT_EQ(run_folders::move_between(held_from, "r.txt", held_to, "r.txt", taken, error), c.moved) << error;
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(tree_of(other), other_before);
        const QString landed = planted == QStringLiteral("swap") ? target_root + QStringLiteral("/reports.aside/in/r.txt")
                                                                  : to + QStringLiteral("/r.txt");
        if (c.moved) {
            EXPECT_EQ(read_file(landed), QByteArray("the report\n"));
            EXPECT_FALSE(QFileInfo(from + QStringLiteral("/r.txt")).exists());
        } else {
            EXPECT_TRUE(QFileInfo(from + QStringLiteral("/r.txt")).exists() ||
                        QFileInfo(from + QStringLiteral("/r.txt")).isSymLink());
        }
        if (planted == QStringLiteral("file")) {
            EXPECT_EQ(read_file(to + QStringLiteral("/r.txt")), QByteArray("already here\n"));
        }
        if (planted == QStringLiteral("link")) {
            EXPECT_TRUE(QFileInfo(to + QStringLiteral("/r.txt")).isSymLink());
        }
        if (target_root != root) QDir(target_root).removeRecursively();
    }
}

// A copy over a file already at a media name sets that file aside and puts it back or drops it
// through the held media folder's handle: with the folder swapped for a link after the check, the
// other folder's file of that name is never moved, and the copy fails saying the folder was
// replaced; a link at the name is never set aside nor written through.
TEST(RunFolders, AFileSetAsideInTheMediaFolderStaysInTheFolderChecked) {
    struct Case {
        const char* what;
        const char* planted;  // "file" at the name, "link" at the name, "swap" (the media folder becomes a link)
        bool ok;
        const char* error;  // the start of the placement's error
    };
    const Case cases[] = {
        {"a file at the name, the folder as checked", "file", true, ""},
        {"a link at the name", "link", false, "copy failed: "},
        {"the media folder swapped for a link after the check", "swap", false, "copy failed: "},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString planted = QString::fromLatin1(c.planted);
        const QString root = home() + QStringLiteral("/set-aside%1").arg(++n);
        const QString chosen = root + QStringLiteral("/shared");
        const QString media = chosen + QStringLiteral("/A/A-Media");
        const QString other = root + QStringLiteral("/private");
        QDir().mkpath(media);
        const QString source = write_file(root + QStringLiteral("/audio/take.wav"), "the new take\n");
        write_file(other + QStringLiteral("/take.wav"), "the other folder's take\n");
        if (planted == QStringLiteral("file")) write_file(media + QStringLiteral("/take.wav"), "an older take\n");
        if (planted == QStringLiteral("link")) {
            ASSERT_TRUE(QFile::link(other + QStringLiteral("/take.wav"), media + QStringLiteral("/take.wav")));
        }
        const QStringList other_before = tree_of(other);

        auto folder = std::make_shared<MediaFolder>();
        folder->chosen = u(chosen);
        folder->levels = {"A", "A-Media"};
        folder->path = u(media);
        folder->opened = run_folders::open_below(folder->chosen, folder->levels, false);
        ASSERT_TRUE(folder->opened.ok() && folder->opened.held);
        // The copy over the file at the name, as an approved overwrite plans it.
        vadodo::MediaPlan plan = vadodo::plan_media({vadodo::MediaItem{u(source), "take.wav", 13, true}}, u(media),
                                                    vadodo::PlacementMode::copy, {{"take.wav", 1}});
        ASSERT_TRUE(plan.has_conflicts);
        vadodo::resolve_conflict(plan, 0, true);
        if (planted == QStringLiteral("swap")) {
            ASSERT_TRUE(QDir().rename(chosen + QStringLiteral("/A/A-Media"), chosen + QStringLiteral("/A/A-Media.aside")));
            ASSERT_TRUE(QFile::link(other, media));
        }
        std::atomic<bool> abort{false};
        MediaCopyOps ops(&abort, folder);
        if (planted == QStringLiteral("swap")) {
            // The set-aside itself, by the name the path now leads to through the link.
            EXPECT_FALSE(ops.move_file(u(media + QStringLiteral("/take.wav")), u(media + QStringLiteral("/take.wav.vantrel-old"))));
            EXPECT_EQ(tree_of(other), other_before);
        }
        const vadodo::PlaceResult result = vadodo::place_media(plan, ops, nullptr);
        EXPECT_EQ(result.ok, c.ok) << result.error;
        EXPECT_TRUE(q(result.error).startsWith(QString::fromLatin1(c.error))) << result.error;
        if (planted == QStringLiteral("swap")) {
            EXPECT_TRUE(q(result.error).endsWith(QStringLiteral("(the media folder was replaced)"))) << result.error;
        }
        EXPECT_EQ(tree_of(other), other_before);
        if (planted == QStringLiteral("file")) {
            EXPECT_EQ(read_file(media + QStringLiteral("/take.wav")), QByteArray("the new take\n"));
            EXPECT_EQ(QDir(media).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(), 1);
        }
        if (planted == QStringLiteral("link")) {
            EXPECT_TRUE(QFileInfo(media + QStringLiteral("/take.wav")).isSymLink());
            EXPECT_EQ(QDir(media).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(), 1);
        }
        if (planted == QStringLiteral("swap")) {
            EXPECT_EQ(tree_of(chosen + QStringLiteral("/A/A-Media.aside")), QStringList());
        }
    }
}
