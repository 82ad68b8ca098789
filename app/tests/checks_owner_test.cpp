// The background checks built alone over a queue and stand-ins: the rows waiting and the
// sweep, one check at a time with rows in view first, the verdicts, report previews with their
// cache and reports saved into a folder, with the fake converter of support/.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <utility>

#include "platform/private_files.h"
#include "platform.h"
#include "support/checks_stand_in.h"
#include "support/fake_converter.h"
#include "support/qt_text.h"
#include "support/queue_edit.h"
#include "support/test_env.h"
#include "queue.h"

using namespace vantrel_test;

namespace {

QString nat(const QString& s) { return QDir::toNativeSeparators(s); }

constexpr int kPending = 0, kChecking = 1, kReady = 2, kAttention = 3, kFailed = 5;
const QString kNoReport = QStringLiteral("The check did not produce a report");
const QString kNotStarted = QStringLiteral("The converter could not be started, so this session was not checked");
const QString kFakeCounts = QStringLiteral("1 track \u00b7 0 plug-ins, 0 with settings");

const vadodo::QueueRow& row(ChecksRig& b, int i) { return b.row(i); }
int state(ChecksRig& b, int i) { return row(b, i).state; }
bool settled(ChecksRig& b, int i) { return state(b, i) != kChecking; }

QString out_dir() { return home() + QStringLiteral("/out"); }

// Rewrites a fake session with another mode word; its size changes with the word, and its
// time is moved on so the change shows on any file system.
void rewrite_session(const QString& session, const QString& mode) {
    write_file(session, fake_session_bytes(mode));
    QFile f(session);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(20), QFileDevice::FileModificationTime);
}

QString value_after(const QStringList& call, const QString& flag) {
    const int at = int(call.indexOf(flag));
    return at < 0 ? QString() : call.value(at + 1);
}

// ---- Background checks ----

TEST(BackgroundCheck, RunsBelowNormalPriorityInAPrivateScratchFolderWithCheckThenReportLast) {
    const QString conv = install_fake_converter(fake_dir());
    ChecksRig b;
    b.program = conv;
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
    b.addRow(session);
    b.queue.wantCheck(0);
    EXPECT_EQ(state(b, 0), kChecking);
    EXPECT_EQ(b.checks.pending(), 1);
    ASSERT_TRUE(wait_until([&] { return settled(b, 0); }));

    EXPECT_EQ(state(b, 0), kReady);
    EXPECT_EQ(b.queue.stateText(0), kFakeCounts);
    long long size = -1, mtime = -1;
    ASSERT_TRUE(vadodo::file_stat(u(session), size, mtime));
    EXPECT_EQ(row(b, 0).session_size, size);
    EXPECT_EQ(row(b, 0).session_mtime, mtime);

    const QList<QStringList> calls = fake_conversion_calls(conv);
    ASSERT_EQ(calls.size(), 1);
    const QStringList& c = calls[0];
    EXPECT_EQ(c.value(0), QStringLiteral("nice=10"));
    EXPECT_EQ(c.value(1), QStringLiteral("merged=1"));
    EXPECT_EQ(c.value(2), nat(session));
    EXPECT_EQ(c.mid(c.size() - 2), (QStringList{QStringLiteral("--check"), QStringLiteral("--report")}));
    EXPECT_FALSE(c.contains(QStringLiteral("--progress")));
    EXPECT_FALSE(c.contains(QStringLiteral("--usage-json")));

    // The project goes into a folder of this check's own, not one whose name others can
    // predict, and the folder goes once the check has ended (removed beside the interface).
    const QFileInfo project(value_after(c, QStringLiteral("-o")));
    EXPECT_EQ(project.fileName(), QStringLiteral("A.rpp"));
    const QString scratch = project.absolutePath();
    // In this user's private folder, where no one else can make or replace a name.
    const QString temp = private_files::private_root();
    EXPECT_EQ(QFileInfo(scratch).absolutePath(), temp);
    EXPECT_TRUE(QFileInfo(scratch).fileName().startsWith(QStringLiteral("sesquin-check-")));
    EXPECT_NE(QFileInfo(scratch).fileName(),
              QStringLiteral("sesquin-check-%1").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(wait_until([&] { return !QFileInfo::exists(scratch); }));
}

TEST(BackgroundCheck, PendingCountsDownAsTheSweepGoes) {
    const QString conv = install_fake_converter(fake_dir());
    ChecksRig b;
    b.program = conv;
    for (const char* n : {"A", "B", "C"}) b.addRow(make_fake_session(sessions_dir(), QLatin1String(n), "ok"));

    QList<std::pair<int, int>> seen;  // (pending, total) each time it changed
    QObject::connect(&b.queue, &SessionQueue::queueChanged, [&] {
        const std::pair<int, int> now{b.checks.pending(), b.checks.sweepTotal()};
        if (seen.isEmpty() || seen.last() != now) seen.append(now);
    });
    {
        SessionQueue::Batch batch(b.queue);  // the rows come in one change, as an add makes them
        for (int i = 0; i < 3; ++i) b.queue.wantCheck(i);
    }
    EXPECT_EQ(b.checks.pending(), 3);
    ASSERT_TRUE(wait_until([&] { return !seen.isEmpty() && seen.last() == std::pair<int, int>{0, 0}; }));

    const QList<std::pair<int, int>> expected = {{3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 0}};
    EXPECT_EQ(seen, expected);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(state(b, i), kReady);
    EXPECT_EQ(fake_conversion_calls(conv).size(), 3);
}

TEST(BackgroundCheck, RowsInViewAreCheckedFirst) {
    const QString conv = install_fake_converter(fake_dir());
    ChecksRig b;
    b.program = conv;
    for (int i = 0; i < 60; ++i)
        b.addRow(make_fake_session(sessions_dir(), QStringLiteral("S%1").arg(i), QStringLiteral("ok")));
    for (int i = 0; i < 40; ++i) b.queue.wantCheck(i);
    b.queue.wantCheck(45);
    b.viewFirst = 40;
    b.viewLast = 52;
    ASSERT_TRUE(wait_until([&] { return !fake_conversion_calls(conv).isEmpty(); }));
    EXPECT_EQ(fake_conversion_calls(conv).first().value(2), nat(q(row(b, 45).path)));
}

TEST(BackgroundCheck, ACheckWithoutAReportIsNeverReady) {
    // Each row was checked ready before; then its session changes so that the next check
    // leaves no report. The row needs a look, without the old counts, and is not stamped.
    struct Case {
        const char* name;
        const char* mode;
        bool break_converter;  // the converter file stops being a program
        const QString& note;
    } cases[] = {
        {"exits without a report", "silent", false, kNoReport},
        {"crashes", "crash", false, kNoReport},
        {"cannot be started", "ok", true, kNotStarted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = home() + QLatin1Char('/') + QLatin1String(c.mode) + (c.break_converter ? "-x" : "");
        const QString conv = install_fake_converter(dir + QStringLiteral("/tool"));
        ChecksRig b;
        b.program = conv;
        const QString session = make_fake_session(dir, QStringLiteral("A"), QStringLiteral("ok"));
        b.addRow(session);
        b.queue.wantCheck(0);
        ASSERT_TRUE(wait_until([&] { return settled(b, 0); }));
        ASSERT_EQ(b.queue.stateText(0), kFakeCounts);

        rewrite_session(session, QLatin1String(c.mode));
        if (c.break_converter) QFile::setPermissions(conv, QFile::ReadOwner | QFile::WriteOwner);
        b.queue.wantCheck(0);
        ASSERT_TRUE(wait_until([&] { return settled(b, 0); }));
        EXPECT_EQ(state(b, 0), kAttention);
        EXPECT_EQ(q(row(b, 0).note), c.note);
        EXPECT_EQ(b.queue.stateText(0), c.note);
        EXPECT_EQ(row(b, 0).session_mtime, 0);
        EXPECT_FALSE(b.checks.checkRunningForTest());
    }
}

// The converter found at the first check is gone by the next ("Refresh queue" after it was
// moved or deleted): no row claims it was checked, and a preview says what happened. With the
// converter back the rows are checked as before.
TEST(BackgroundCheck, AConverterGoneSinceTheLastCheckIsToldAndNoCheckIsClaimed) {
    const QString conv = install_fake_converter(fake_dir());
    ChecksRig b;
    b.program = conv;
    b.addRow(make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok")));
    b.queue.wantCheck(0);
    ASSERT_TRUE(wait_until([&] { return settled(b, 0); }));
    ASSERT_EQ(state(b, 0), kReady);

    const QString moved = conv + QStringLiteral(".moved");
    ASSERT_TRUE(QFile::rename(conv, moved));
    b.checks.checkQueueAgain();
    ASSERT_TRUE(wait_until([&] { return settled(b, 0) && b.checks.sweepTotal() == 0; }));
    EXPECT_EQ(state(b, 0), kAttention);
    EXPECT_EQ(b.queue.stateText(0), kNotStarted);
    EXPECT_EQ(row(b, 0).session_mtime, 0);

    QSignalSpy ready(&b.checks, &Checks::reportReady);
    b.checks.previewReport(0);
    ASSERT_TRUE(wait_until([&] { return ready.count() == 1; }));
    EXPECT_EQ(ready[0][3].toString(),
              QStringLiteral("The converter could not be started, so no report was made for this session."));

    ASSERT_TRUE(QFile::rename(moved, conv));
    b.checks.checkQueueAgain();
    ASSERT_TRUE(wait_until([&] { return settled(b, 0) && b.checks.sweepTotal() == 0; }));
    EXPECT_EQ(state(b, 0), kReady);
    EXPECT_EQ(b.queue.stateText(0), kFakeCounts);
}

TEST(BackgroundCheck, AHangingCheckIsStoppedAtTheLimitAndTheNextRowIsChecked) {
    const QString conv = install_fake_converter(fake_dir());
    ChecksRig b;
    b.program = conv;
    // Long enough for the ok row on a loaded machine, short enough for the test.
    b.checks.setLimitForTest(2500);
    b.addRow(make_fake_session(sessions_dir(), QStringLiteral("H"), QStringLiteral("hang")));
    b.addRow(make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok")));
    b.queue.wantCheck(0);
    b.queue.wantCheck(1);
    ASSERT_TRUE(wait_until([&] { return settled(b, 0) && settled(b, 1); }, 20000));
    EXPECT_EQ(state(b, 0), kAttention);
    EXPECT_EQ(q(row(b, 0).note), kNoReport);
    EXPECT_EQ(state(b, 1), kReady);
}

TEST(BackgroundCheck, ReportThatNeedsALookGivesAttentionWithTheFirstProblem) {
    const QString conv = install_look_converter(fake_dir());
    ChecksRig b;
    b.program = conv;
    b.addRow(make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok")));
    b.queue.wantCheck(0);
    ASSERT_TRUE(wait_until([&] { return settled(b, 0); }));
    EXPECT_EQ(state(b, 0), kAttention) << "the exit code 3 does not matter: the report is there";
    EXPECT_EQ(q(row(b, 0).note), QStringLiteral("Tempo map simplified"));
    EXPECT_NE(row(b, 0).session_mtime, 0);
}

TEST(BackgroundCheck, WithoutAConverterRowsStayPending) {
    ChecksRig b;  // no converter found
    b.addRow(make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok")));
    b.queue.wantCheck(0);
    ASSERT_TRUE(wait_until([&] { return settled(b, 0); }));
    EXPECT_EQ(state(b, 0), kPending);
    EXPECT_EQ(b.queue.stateText(0), QString());
    EXPECT_EQ(b.checks.pending(), 0);
    EXPECT_FALSE(b.checks.checkRunningForTest());
}

TEST(BackgroundCheck, MissingSessionFailsAndRefreshKeepsItFailed) {
    const QString conv = install_fake_converter(fake_dir());
    ChecksRig b;
    b.program = conv;
    b.addRow(make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok")));
    b.addRow(sessions_dir() + QStringLiteral("/Gone/Gone.ptx"));
    b.queue.wantCheck(0);
    b.queue.wantCheck(1);
    ASSERT_TRUE(wait_until([&] { return settled(b, 0) && settled(b, 1); }));
    const QString gone = QStringLiteral(
        "The session file was not found. The file may have been moved, renamed or deleted, or its drive is "
        "not connected.");
    EXPECT_EQ(state(b, 0), kReady);
    EXPECT_EQ(state(b, 1), kFailed);
    EXPECT_EQ(q(row(b, 1).note), gone);
    EXPECT_EQ(fake_conversion_calls(conv).size(), 1);

    // "Refresh queue" checks the ready row again despite its cached report; the failed row
    // keeps its state and message.
    b.checks.checkQueueAgain();
    EXPECT_EQ(state(b, 0), kChecking);
    EXPECT_EQ(state(b, 1), kFailed);
    ASSERT_TRUE(wait_until([&] { return settled(b, 0) && b.checks.sweepTotal() == 0; }));
    EXPECT_EQ(state(b, 0), kReady);
    EXPECT_EQ(q(row(b, 1).note), gone);
    EXPECT_EQ(fake_conversion_calls(conv).size(), 2);
}

// A FIFO or a folder under a session's name is there but is no file: the row says so, and no
// converter is started on it (a FIFO would hold it waiting for a writer).
TEST(BackgroundCheck, WhatIsNoRegularFileIsToldSo) {
    const QString conv = install_fake_converter(fake_dir());
    ChecksRig b;
    b.program = conv;
    QDir().mkpath(sessions_dir() + QStringLiteral("/F"));
    const QString fifo = sessions_dir() + QStringLiteral("/F/Pipe.ptx");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = sessions_dir() + QStringLiteral("/F/Folder.ptx");
    QDir().mkpath(folder);
    b.addRow(fifo);
    b.addRow(folder);
    b.queue.wantCheck(0);
    b.queue.wantCheck(1);
    ASSERT_TRUE(wait_until([&] { return settled(b, 0) && settled(b, 1); }));
    const QString not_a_file =
        QStringLiteral("The session file is not a regular file, so it cannot be read. Choose the session file itself.");
    for (int i : {0, 1}) {
        EXPECT_EQ(state(b, i), kFailed);
        EXPECT_EQ(q(row(b, i).note), not_a_file);
    }
    EXPECT_TRUE(fake_conversion_calls(conv).isEmpty());
}

// ---- Report previews and saved reports ----

TEST(ReportPreview, RunsOnceThenAnswersFromTheCacheAtOnce) {
    const QString conv = install_fake_converter(fake_dir());
    ChecksRig b;
    b.program = conv;
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
    b.addRow(session);
    vantrel_test::QueueEdit(b.queue).doc().settings.dest_mode = 2;
    vantrel_test::QueueEdit(b.queue).settings.dest_path = u(out_dir());
    QSignalSpy ready(&b.checks, &Checks::reportReady);

    b.checks.previewReport(-1);
    b.checks.previewReport(1);
    EXPECT_EQ(ready.count(), 0);
    EXPECT_FALSE(b.checks.reportBusy());

    b.checks.previewReport(0);
    EXPECT_TRUE(b.checks.reportBusy());
    EXPECT_EQ(ready.count(), 0);
    ASSERT_TRUE(wait_until([&] { return ready.count() == 1; }));
    EXPECT_FALSE(b.checks.reportBusy());
    const QList<QVariant> first = ready.takeFirst();
    EXPECT_EQ(first.at(0).toInt(), 0);
    EXPECT_EQ(first.at(1).toString(), QStringLiteral("A"));
    // The project goes into its own folder inside the destination, and the preview names it.
    const QString folder = QDir::toNativeSeparators(out_dir() + QStringLiteral("/A"));
    EXPECT_EQ(first.at(2).toString(), folder);
    const QString text = first.at(3).toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("PREVIEW. Nothing has been converted.\n"
                                               "This report shows the result of converting with the "
                                               "current settings.\n")))
        << u(text);
    EXPECT_TRUE(text.contains(QStringLiteral("The file will be written to:\n\n    ") + folder +
                              QStringLiteral("\n\n") + QString(8, QChar(0x2500)) + QStringLiteral("\n\nsource   ")));
    const int runs = int(fake_conversion_calls(conv).size());
    ASSERT_EQ(runs, 1);
    const QStringList call = fake_conversion_calls(conv).first();
    EXPECT_EQ(call.mid(call.size() - 2), (QStringList{QStringLiteral("--check"), QStringLiteral("--report")}));

    b.checks.previewReport(0);
    ASSERT_EQ(ready.count(), 1) << "a cached preview answers before previewReport returns";
    EXPECT_EQ(ready.takeFirst().at(3).toString(), text);
    EXPECT_FALSE(b.checks.reportBusy());
    EXPECT_EQ(fake_conversion_calls(conv).size(), runs);

    // A changed session file is a new key.
    rewrite_session(session, QStringLiteral("ok"));
    b.checks.previewReport(0);
    EXPECT_TRUE(b.checks.reportBusy());
    ASSERT_TRUE(wait_until([&] { return ready.count() == 1; }));
    EXPECT_EQ(fake_conversion_calls(conv).size(), runs + 1);
}

TEST(ReportPreview, NoReportShowsWhatTheConverterPrinted) {
    const QString conv = install_fake_converter(fake_dir());
    ChecksRig b;
    b.program = conv;
    b.addRow(make_fake_session(sessions_dir(), QStringLiteral("F"), QStringLiteral("fail")));
    b.addRow(make_fake_session(sessions_dir(), QStringLiteral("C"), QStringLiteral("crash")));
    QSignalSpy ready(&b.checks, &Checks::reportReady);
    const QString head = QStringLiteral("The converter did not produce a report for this session.\n\nWhat it printed:\n\n");
    for (int i : {0, 1}) {
        b.checks.previewReport(i);
        ASSERT_TRUE(wait_until([&] { return ready.count() == 1; }));
        const QString text = ready.takeFirst().at(3).toString();
        EXPECT_TRUE(text.startsWith(head)) << u(text);
        if (i == 0) {
            EXPECT_TRUE(text.contains(QStringLiteral("Could not write "))) << u(text);
        }
    }
}

TEST(ReportPreview, ReportThatNeedsALookTurnsAReadyRowIntoAttention) {
    const QString conv = install_look_converter(fake_dir());
    ChecksRig b;
    b.program = conv;
    b.addRow(make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok")));
    b.addRow(make_fake_session(sessions_dir(), QStringLiteral("B"), QStringLiteral("ok")));
    b.queue.setRowState(0, vadodo::RowState::ready);
    QSignalSpy ready(&b.checks, &Checks::reportReady);
    for (int i : {0, 1}) {
        b.checks.previewReport(i);
        ASSERT_TRUE(wait_until([&] { return ready.count() == 1; }));
        EXPECT_TRUE(ready.takeFirst().at(3).toString().contains(QStringLiteral("NEEDS A LOOK")));
    }
    EXPECT_EQ(state(b, 0), kAttention);
    EXPECT_EQ(q(row(b, 0).note), QStringLiteral("Tempo map simplified"));
    EXPECT_EQ(row(b, 0).session_mtime, 0) << "a preview does not stamp the row";
    EXPECT_EQ(state(b, 1), kPending);
}

TEST(ReportPreview, TheCacheHoldsAtMost61Texts) {
    // A converter that only writes a report, so 62 runs stay quick.
    QDir().mkpath(fake_dir());
    const QString conv = fake_dir() + QStringLiteral("/quick");
    write_file(conv,
               "#!/bin/sh\ncase \"$1\" in --help|--version) exit 0 ;; esac\n"
               "prev=; for a in \"$@\"; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n"
               "echo '1 tracks (1 audio/aux, 0 instrument)' >\"${out%.*}-vantrel-report.txt\"\n");
    QFile::setPermissions(conv, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ChecksRig b;
    b.program = conv;
    for (int i = 0; i < 62; ++i)
        b.addRow(make_fake_session(sessions_dir(), QStringLiteral("S%1").arg(i), QStringLiteral("ok")));
    QSignalSpy ready(&b.checks, &Checks::reportReady);
    for (int i = 0; i < 62; ++i) {
        b.checks.previewReport(i);
        ASSERT_TRUE(wait_until([&] { return ready.count() == i + 1; })) << i;
        EXPECT_EQ(b.checks.previewCacheSizeForTest(), i < 61 ? std::size_t(i + 1) : 1u) << i;
    }
}

TEST(SavedReports, MarkedRowsFirstInQueueOrderElseTickedRows) {
    const QString conv = install_fake_converter(fake_dir());
    ChecksRig b;
    b.program = conv;
    for (const char* n : {"A", "B", "C"}) b.addRow(make_fake_session(sessions_dir(), QLatin1String(n), "ok"));
    const QString folder = home() + QStringLiteral("/reports");
    QDir().mkpath(folder);
    QSignalSpy finished(&b.checks, &Checks::reportsFinished);

    b.checks.saveReports(QString());
    EXPECT_FALSE(b.checks.reportBusy());

    b.marks = {2, 0};
    EXPECT_EQ(b.checks.reportableCount(), 2);
    b.checks.saveReports(folder);
    EXPECT_TRUE(b.checks.reportBusy());
    EXPECT_EQ(b.checks.reportTotal(), 2);
    ASSERT_TRUE(wait_until([&] { return finished.count() == 1; }));
    const QList<QVariant> args = finished.takeFirst();
    EXPECT_EQ(args.at(0).toInt(), 2);
    EXPECT_EQ(args.at(1).toString(), nat(folder));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{QStringLiteral("A-vantrel-report.txt"), QStringLiteral("C-vantrel-report.txt")}));
    EXPECT_EQ(b.checks.reportTotal(), 0);
    EXPECT_EQ(b.checks.reportDone(), 2);
    const QList<QStringList> calls = fake_conversion_calls(conv);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].value(2), nat(q(row(b, 0).path)));
    EXPECT_EQ(calls[1].value(2), nat(q(row(b, 2).path)));
    // Started as a check is: below normal priority, and ending with the window.
    EXPECT_EQ(calls[0].value(0), QStringLiteral("nice=10"));

    // Nothing marked: the ticked rows; nothing ticked either: nothing at all.
    b.marks.clear();
    for (auto& r : vantrel_test::QueueEdit(b.queue).rows) r.checked = false;
    EXPECT_EQ(b.checks.reportableCount(), 0);
    b.checks.saveReports(folder);
    EXPECT_FALSE(b.checks.reportBusy());
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 0);
}

// Rows whose report was not saved are named with the reason, whether the batch ended early (no
// converter) or a row left the queue while it ran; the count told is what was written.
TEST(SavedReports, RowsNotSavedAreNamedWithTheReason) {
    struct Case {
        const char* what;
        bool converter;
        bool removeLast;  // the last row leaves the queue once the batch has started
        int written;
        const char* unsaved;  // the notice after "<folder> ("
        bool gone = false;    // the converter found before is no longer there
        const char* sessionGone = nullptr;  // the row whose session file is no longer there
    };
    const Case cases[] = {
        {"no converter", false, false, 0, "the converter was not found): A, B, C."},
        {"a row gone meanwhile", true, true, 2, "the session left the queue): C."},
        {"a converter gone since it was found", true, false, 0, "the converter could not be started): A, B, C.", true},
        {"a session file gone since it was queued", true, false, 2, "the session file was not found): B.", false, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString conv = install_fake_converter(fake_dir());
        ChecksRig b;
        if (c.converter) b.program = conv;
        if (c.gone) {
            ASSERT_TRUE(QFile::remove(conv));
        }
        for (const char* n : {"A", "B", "C"}) {
            const QString session = make_fake_session(sessions_dir(), QLatin1String(n), "ok");
            b.addRow(session);
            if (c.sessionGone && QLatin1String(n) == QLatin1String(c.sessionGone)) ASSERT_TRUE(QFile::remove(session));
        }
        const QString folder = home() + QStringLiteral("/reports");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QSignalSpy finished(&b.checks, &Checks::reportsFinished);

        b.checks.saveReports(folder);
        if (c.removeLast) vantrel_test::QueueEdit(b.queue).rows.pop_back();
        ASSERT_TRUE(wait_until([&] { return finished.count() == 1; }));

        EXPECT_EQ(finished[0][0].toInt(), c.written);
        EXPECT_EQ(int(QDir(folder).entryList(QDir::Files).size()), c.written);
        const int n = 3 - c.written;
        EXPECT_EQ(b.checks.saveNotice(),
                  QStringLiteral("%1 could not be saved in %2 (")
                          .arg(n == 1 ? QStringLiteral("1 report") : QStringLiteral("%1 reports").arg(n), nat(folder)) +
                      QString::fromUtf8(c.unsaved));
    }
}

}  // namespace
