// Conversion runs through the converter: the real one on a built session, and the fake one of
// support/ for crashes, hangs, failures, pauses and cancels.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "common/failure_reason.h"
#include "converter_args.h"
#include "platform/private_files.h"
#include "queue/session_queue.h"
#include "support/fake_converter.h"
#include "support/qt_text.h"
#include "support/queue_rows.h"
#include "support/test_env.h"

using namespace vantrel_test;

namespace {

bool run_to_end(vantrel_test::WholeApp& b) {
    b.convert();
    return wait_until([&] { return !b.converting(); });
}

const RowOutcome* outcome_of(vantrel_test::WholeApp& b, const QString& session) {
    for (const RowOutcome& o : b.runStateForTest().outcomes)
        if (o.session == u(session)) return &o;
    return nullptr;
}

QString value_after(const QStringList& call, const QString& flag) {
    const int at = int(call.indexOf(flag));
    return at < 0 ? QString() : call.value(at + 1);
}

int queue_index_of(vantrel_test::WholeApp& b, const QString& session) {
    const auto& rows = b.queueForTest().rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].path == u(session)) return int(i);
    return -1;
}

// ---- The real converter ----

TEST(RealConverter, BuiltSessionBecomesAProjectAndLeavesTheQueue) {
    const QString folder = sessions_dir() + QStringLiteral("/Demo");
    ASSERT_EQ(QProcess::execute(vantrel_test::make_demo_session_path(), {folder}), 0);
    const QString session = folder + QStringLiteral("/Demo.ptx");
    ASSERT_TRUE(QFileInfo::exists(session));

    vantrel_test::WholeApp b;
    set_converter(b, vantrel_test::sesquin_path());
    add_row(b, session);
    const std::string out = b.queueForTest().resolve_out(0);
    QSignalSpy finished(&b, &Backend::conversionsFinished);
    ASSERT_TRUE(run_to_end(b));

    QFile project(q(out));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly)) << out;
    EXPECT_TRUE(project.readAll().startsWith("<REAPER_PROJECT"));
    EXPECT_TRUE(QFileInfo::exists(q(vadodo::report_path_for(out))));
    EXPECT_TRUE(b.queueForTest().rows.empty());
    EXPECT_EQ(b.progressText(), QStringLiteral("1 converted"));
    EXPECT_EQ(b.lastRunMade(), 1);
    EXPECT_DOUBLE_EQ(b.progress(), 1.0);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(b.converterFactsForTest().build, 308);
    EXPECT_TRUE(b.missingFlags().isEmpty());
    // The folder that holds the run's project folders.
    EXPECT_EQ(b.revealTarget(), QDir::toNativeSeparators(folder));
}

// A converter killed with its window leaves the empty file that held the project's name and
// its temporary: the next run's converter takes both over and writes the project there, and
// the window records it as converted. An empty file of that name alone is someone's own: it
// stays, and the project takes the next free name.
TEST(RealConverter, AKilledConvertersLeftoverClaimIsTakenOverAndRecorded) {
    const QString folder = sessions_dir() + QStringLiteral("/Demo");
    ASSERT_EQ(QProcess::execute(vantrel_test::make_demo_session_path(), {folder}), 0);
    const QString session = folder + QStringLiteral("/Demo.ptx");
    for (const bool with_temporary : {true, false}) {
        SCOPED_TRACE(with_temporary ? "claim and temporary" : "empty file alone");
        vantrel_test::WholeApp b;
        set_converter(b, vantrel_test::sesquin_path());
        add_row(b, session);
        const QString out = q(b.queueForTest().resolve_out(0));
        const QString numbered = QFileInfo(out).path() + QStringLiteral("/Demo (1).rpp");
        QDir(QFileInfo(out).path()).removeRecursively();
        write_file(out, "");
        if (with_temporary) write_file(out + QStringLiteral(".tmp"), "<REAPER_PROJECT 0.1 \"7.0\"\n  <TRA");
        ASSERT_TRUE(run_to_end(b));
        const QString made = with_temporary ? out : numbered;
        EXPECT_TRUE(read_file(made).startsWith("<REAPER_PROJECT")) << made.toStdString();
        EXPECT_EQ(QFileInfo::exists(numbered), !with_temporary);
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".tmp")));
        if (!with_temporary) EXPECT_EQ(QFileInfo(out).size(), 0);
        EXPECT_TRUE(b.queueForTest().rows.empty());
        EXPECT_EQ(b.lastRunMade(), 1);
        const auto records = b.conversionsModel()->records();
        EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                                [&](const Conversion& c) { return c.ok && c.output == made; }));
    }
}

// ---- What each row comes to ----

// The run's end tells the rows left as changed, so the list keeps its place and its rows
// instead of being made again from the top.
TEST(FakeConverter, ARunsEndKeepsTheQueueListInPlace) {
    const QString conv = install_fake_converter(fake_dir());
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    for (const auto& [name, mode] : {std::pair{"A", "ok"}, {"B", "fail"}, {"C", "ok"}})
        add_row(b, make_fake_session(sessions_dir(), QLatin1String(name), QLatin1String(mode)));
    QSignalSpy resets(b.queueModel(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(b.queueModel(), &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(run_to_end(b));

    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(b.queueModel()->rowCount(), 1) << "the failed row stays";
    const QModelIndex left = b.queueModel()->index(0);
    EXPECT_EQ(b.queueModel()->data(left, QueueModel::StateRole).toInt(), int(vadodo::RowState::failed));
    EXPECT_FALSE(b.queueModel()->data(left, QueueModel::NoteRole).toString().isEmpty());
    ASSERT_FALSE(changed.isEmpty());
    const QList<QVariant> last = changed.constLast();
    EXPECT_EQ(last.at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(last.at(1).value<QModelIndex>().row(), 0);
}

// ---- Hang limit, pause, cancel ----

TEST(RunControl, PauseHoldsAfterTheRowAndResumeNeverStartsASecondConverter) {
    const QString conv = install_fake_converter(fake_dir());
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    QStringList s;
    // B's converter ends only when the test lets it, so the pause lands while B converts
    // however slow or quick the machine is.
    for (const char* n : {"A", "B", "C", "D"}) {
        s.append(make_fake_session(sessions_dir(), QLatin1String(n),
                                   n[0] == 'B' ? QStringLiteral("gate") : QStringLiteral("ok")));
        add_row(b, s.back(), n[0] != 'D');
    }

    bool acted = false;
    std::uint64_t during = 0;
    std::uint64_t afterResume = 0;
    QString pausedSub;
    QObject::connect(&b, &Backend::convertChanged, [&] {
        if (acted || !b.progressText().startsWith(QStringLiteral("Converting 2 of 3"))) return;
        acted = true;
        during = b.runStateForTest().rowJob;
        b.togglePause();
        pausedSub = b.progressSub();
        b.togglePause();  // resume while row 2 is still being written
        afterResume = b.runStateForTest().rowJob;
        b.togglePause();
        vantrel_test::write_file(s[1] + QStringLiteral(".go"), "go");
    });
    b.convert();
    ASSERT_TRUE(wait_until([&] {
        return b.paused() && !b.runStateForTest().rowJob && b.progressText() == QStringLiteral("Paused");
    }));
    ASSERT_NE(during, 0u);
    EXPECT_EQ(afterResume, during);
    EXPECT_EQ(pausedSub, QStringLiteral("Finishing the project being written, then holding"));
    EXPECT_EQ(fake_conversion_calls(conv).size(), 2);
    EXPECT_EQ(queue_index_of(b, s[1]), -1);  // row 2 finished and converted
    EXPECT_TRUE(b.converting());
    EXPECT_FALSE(b.queueLocked());
    EXPECT_TRUE(b.settingsLocked());

    // While holding: untick C, tick D; the resumed run converts D instead.
    b.editQueueForTest().rows[std::size_t(queue_index_of(b, s[2]))].checked = false;
    b.editQueueForTest().rows[std::size_t(queue_index_of(b, s[3]))].checked = true;
    b.sessionQueue().announce();
    QTest::qWait(50);
    EXPECT_EQ(fake_conversion_calls(conv).size(), 2);
    b.togglePause();
    ASSERT_TRUE(wait_until([&] { return !b.converting(); }));
    EXPECT_EQ(b.progressText(), QStringLiteral("3 converted"));
    const QList<QStringList> calls = fake_conversion_calls(conv);
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2][2], s[3]);
    EXPECT_GE(queue_index_of(b, s[2]), 0);
}

// A run hands the rows after the running one to the relay ahead of their turn; a row renamed,
// given its own folder or a pin meanwhile is converted as it now stands, not as it was handed.
TEST(RunControl, ARowEditedWhileTheRunGoesOnIsConvertedAsItNowStands) {
    const QString conv = install_fake_converter(fake_dir());
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    QStringList s;
    for (const char* n : {"A", "B", "C", "D"}) {
        s.append(make_fake_session(sessions_dir(), QLatin1String(n), n[0] == 'A' ? QStringLiteral("gate") : QStringLiteral("ok")));
        add_row(b, s.back());
    }
    const QString elsewhere = home() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    bool acted = false;
    QObject::connect(&b, &Backend::convertChanged, [&] {
        if (acted || !b.runStateForTest().rowJob || b.runStateForTest().handed.size() < 4) return;
        acted = true;
        ASSERT_FALSE(b.paused());
        b.setRowName(queue_index_of(b, s[1]), QStringLiteral("B renamed"));
        b.setRowDestination(queue_index_of(b, s[2]), elsewhere);
        b.setRowOverride(queue_index_of(b, s[3]), QStringLiteral("fades.plain"), QStringLiteral("1"));
        // Let A end once the edits have been taken up.
        QMetaObject::invokeMethod(&b, [&] { vantrel_test::write_file(s[0] + QStringLiteral(".go"), "go"); },
                                  Qt::QueuedConnection);
    });
    ASSERT_TRUE(run_to_end(b));
    ASSERT_TRUE(acted);
    EXPECT_EQ(b.progressText(), QStringLiteral("4 converted"));
    QMap<QString, QStringList> by_session;
    for (const QStringList& call : fake_conversion_calls(conv))
        for (const QString& session : s)
            if (call.contains(session)) by_session[session] = call;
    ASSERT_EQ(by_session.size(), 4);
    const auto project = [&](int i) { return QFileInfo(value_after(by_session[s[i]], QStringLiteral("-o"))); };
    EXPECT_EQ(project(1).completeBaseName(), QStringLiteral("B renamed"));
    EXPECT_TRUE(QDir::cleanPath(project(2).absoluteFilePath()).startsWith(QDir::cleanPath(elsewhere) + u'/'))
        << project(2).absoluteFilePath().toStdString();
    EXPECT_TRUE(project(2).exists());
    EXPECT_FALSE(by_session[s[1]].contains(QStringLiteral("--plain-fades")));
    EXPECT_TRUE(by_session[s[3]].contains(QStringLiteral("--plain-fades")));
}

TEST(RunControl, QueueEditDuringThePauseKeepsTheResultOnTheRunningRow) {
    const QString conv = install_fake_converter(fake_dir());
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    const QString a = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
    const QString f = make_fake_session(sessions_dir(), QStringLiteral("F"), QStringLiteral("fail"));
    add_row(b, a);
    const QString front = make_fake_session(sessions_dir(), QStringLiteral("Front"), QStringLiteral("ok"));
    bool acted = false;
    QObject::connect(&b, &Backend::convertChanged, [&] {
        if (acted || !b.runStateForTest().rowJob) return;
        acted = true;
        b.togglePause();
        // A new ticked row above the one being written.
        vadodo::QueueRow r;
        r.path = u(front);
        r.stem = "Front";
        r.checked = true;
        {
            auto edit = b.editQueueForTest();
            edit.rows.insert(edit.rows.begin(), r);
        }
        b.sessionQueue().announce();
    });
    add_row(b, f);
    b.convert();
    ASSERT_TRUE(wait_until([&] { return b.paused() && !b.runStateForTest().rowJob; }));
    // A converted and left; Front is untouched and waits.
    EXPECT_EQ(queue_index_of(b, a), -1);
    ASSERT_EQ(queue_index_of(b, front), 0);
    EXPECT_EQ(b.queueForTest().rows[0].state, int(vadodo::RowState::pending));
    b.togglePause();
    ASSERT_TRUE(wait_until([&] { return !b.converting(); }));
    EXPECT_EQ(b.progressText(), QStringLiteral("2 converted \u00b7 1 failed"));
    EXPECT_EQ(queue_index_of(b, front), -1);
    ASSERT_EQ(b.queueForTest().rows.size(), 1u);
    EXPECT_EQ(b.queueForTest().rows[0].state, int(vadodo::RowState::failed));
}

TEST(RunControl, CancelRemovesOnlyWhatTheRunWrote) {
    enum Case { NewFolder, OlderFiles, SessionFolder };
    for (Case c : {NewFolder, OlderFiles, SessionFolder}) {
        SCOPED_TRACE(int(c));
        const QString base = sessions_dir() + QString::number(int(c));
        const QString conv = install_fake_converter(fake_dir());
        vantrel_test::WholeApp b;
        set_converter(b, conv);
        const QString session = make_fake_session(base, QStringLiteral("Song"), QStringLiteral("hang"));
        add_row(b, session);
        if (c == SessionFolder) b.sessionQueue().setRowDestinations({0}, u(base));
        const QString out = q(b.queueForTest().resolve_out(0));
        const QString project_dir = QFileInfo(out).absolutePath();
        const QString old_file = project_dir + QStringLiteral("/older.txt");
        if (c == OlderFiles) {
            QDir().mkpath(project_dir);
            QFile f(old_file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept");
            f.close();
            QTest::qWait(30);
        }
        b.convert();
        ASSERT_TRUE(wait_until([&] { return QFileInfo(out).size() > 0; }));
        const QString later = project_dir + QStringLiteral("/new-beside.txt");
        if (c == SessionFolder) {
            QFile f(later);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        b.cancel();
        EXPECT_FALSE(b.converting());
        EXPECT_FALSE(b.cancelling());
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_EQ(b.queueForTest().rows.at(0).state, int(vadodo::RowState::ready));
        EXPECT_TRUE(QFileInfo::exists(session));
        switch (c) {
        case NewFolder:
            EXPECT_FALSE(QFileInfo::exists(project_dir));
            break;
        case OlderFiles:
            EXPECT_TRUE(QFileInfo::exists(old_file));
            break;
        case SessionFolder:
            EXPECT_EQ(project_dir, QFileInfo(session).absolutePath());
            EXPECT_TRUE(QFileInfo::exists(later));
            break;
        }
        QSignalSpy finished(&b, &Backend::conversionsFinished);
        QTest::qWait(50);
        EXPECT_EQ(finished.count(), 0);
    }
}

// While the converter has written nothing yet, the user saves into the row's project folder: a
// project under the very name the converter would write, a take in a media folder and a note.
// Cancel takes nothing the user made for good: the project under the converter's name is in
// doubt and goes to the trash; the rest stays.
TEST(RunControl, CancelKeepsWhatTheUserSavedDuringTheRun) {
    const QString conv = install_fake_converter(fake_dir());
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    QStringList trashed;
    b.setTrashMoverForTest([&](const QString& path) {
        trashed << path;
        const QString to = home() + QStringLiteral("/bin-") + QString::number(trashed.size());
        trash_platform::Move m;
        m.outcome = QFile::rename(path, to) ? trash_platform::Outcome::Moved : trash_platform::Outcome::Locked;
        m.trashPath = to;
        return m;
    });
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("TestPTX"), QStringLiteral("stall"));
    add_row(b, session);
    const QString out = q(b.queueForTest().resolve_out(0));
    const QString project_dir = QFileInfo(out).absolutePath();
    const QString older = project_dir + QStringLiteral("/older.rpp");
    write_file(older, "older");
    b.convert();
    ASSERT_TRUE(wait_until([&] { return b.progressSub() == QStringLiteral("Reading session"); }));
    const QString take = project_dir + QStringLiteral("/Media/take2.wav");
    const QString notes = project_dir + QStringLiteral("/notes.txt");
    write_file(out, "<REAPER_PROJECT the user's own");
    write_file(take, "RIFF");
    write_file(notes, "notes");
    b.cancel();
    EXPECT_FALSE(b.converting());
    EXPECT_EQ(trashed, QStringList{out});
    EXPECT_EQ(read_file(home() + QStringLiteral("/bin-1")), QByteArray("<REAPER_PROJECT the user's own"));
    EXPECT_EQ(read_file(take), QByteArray("RIFF"));
    EXPECT_EQ(read_file(notes), QByteArray("notes"));
    EXPECT_EQ(read_file(older), QByteArray("older"));
}

// A "Wrote:" line counts only for a project the run created in the row's project folder.
TEST(RunControl, WroteLineNamingAnotherFileIsNoProject) {
    const QString conv = install_fake_converter(fake_dir());
    const QString elsewhere = home() + QStringLiteral("/Documents/Song.rpp");
    write_file(elsewhere, "<REAPER_PROJECT someone else's");
    // A converter that names a file it did not write.
    const QString liar = fake_dir() + QStringLiteral("/liar");
    write_file(liar, "#!/bin/sh\nfor a; do case $a in --help|--version) exec \"" + conv.toUtf8() +
                         "\" \"$a\";; esac; done\necho \"  Wrote: " + elsewhere.toUtf8() + "\"\nexit 0\n");
    QFile::setPermissions(liar, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    vantrel_test::WholeApp b;
    set_converter(b, liar);
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
    add_row(b, session);
    ASSERT_TRUE(run_to_end(b));
    ASSERT_EQ(b.queueForTest().rows.size(), 1u);
    EXPECT_EQ(b.queueForTest().rows[0].state, int(vadodo::RowState::failed));
    for (const Conversion& c : b.conversionsModel()->records()) EXPECT_NE(c.output, elsewhere);
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
}

// A row that fails leaves no empty folders behind: the folders the run made for its project
// (and the parents it made for them) go again; a folder that holds anything stays.
TEST(RunControl, AFailedRowLeavesNoEmptyFoldersItMade) {
    for (const char* mode : {"fail", "crash", "silent"}) {
        SCOPED_TRACE(mode);
        const QString conv = install_fake_converter(fake_dir());
        const QString out = home() + QStringLiteral("/out-") + QString::fromLatin1(mode);
        vantrel_test::WholeApp b;
        set_converter(b, conv);
        vadodo::QueueSettings s = b.queueForTest().settings;
        s.dest_mode = 2;
        s.dest_path = u(out + QStringLiteral("/deep"));
        b.sessionQueue().setSettings(s);
        const QString session = make_fake_session(sessions_dir(), QString::fromLatin1(mode), QString::fromLatin1(mode));
        add_row(b, session);
        ASSERT_TRUE(run_to_end(b));
        ASSERT_EQ(b.queueForTest().rows.size(), 1u);
        EXPECT_EQ(b.queueForTest().rows[0].state, int(vadodo::RowState::failed));
        EXPECT_FALSE(QFileInfo::exists(out)) << out.toStdString();
    }
    // A folder the user put something in meanwhile is kept.
    const QString conv = install_fake_converter(fake_dir());
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    const QString out = home() + QStringLiteral("/kept");
    b.editQueueForTest().doc().settings.dest_mode = 2;
    b.editQueueForTest().settings.dest_path = u(out);
    write_file(out + QStringLiteral("/notes.txt"), "mine");
    add_row(b, make_fake_session(sessions_dir(), QStringLiteral("K"), QStringLiteral("fail")));
    ASSERT_TRUE(run_to_end(b));
    EXPECT_EQ(read_file(out + QStringLiteral("/notes.txt")), QByteArray("mine"));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/K")));
}

// A FIFO under a media name in the session's audio folder is never read: the copy takes the
// plain files, and the run ends.
TEST(MediaCopy, FifoAmongTheAudioIsLeftOut) {
    const QString conv = install_fake_converter(fake_dir());
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("F"), QStringLiteral("ok"));
    const QString audio = QFileInfo(session).absolutePath() + QStringLiteral("/Audio Files");
    write_file(audio + QStringLiteral("/take.wav"), QByteArray(4096, 'a'));
    ASSERT_EQ(::mkfifo(QFile::encodeName(audio + QStringLiteral("/pipe.wav")).constData(), 0600), 0);
    vadodo::QueueSettings s = b.queueForTest().settings;
    s.media_mode = 1;
    s.dest_mode = 2;
    s.dest_path = u(home() + QStringLiteral("/out"));
    b.sessionQueue().setSettings(s);
    add_row(b, session);
    ASSERT_TRUE(run_to_end(b));
    const QString media = home() + QStringLiteral("/out/F/F-Media");
    EXPECT_EQ(read_file(media + QStringLiteral("/take.wav")).size(), 4096);
    EXPECT_FALSE(QFileInfo::exists(media + QStringLiteral("/pipe.wav")));
    EXPECT_EQ(b.lastRunMade(), 1);
}

// A converter that prints without end on one line: what is kept stays small, and the row's
// message is a few short lines.
TEST(RunControl, FloodOfOutputIsCutAndTheMessageStaysShort) {
    const QString flood = fake_dir() + QStringLiteral("/flood");
    const QString conv = install_fake_converter(fake_dir());
    write_file(flood, "#!/bin/sh\nfor a; do case $a in --help|--version) exec \"" + conv.toUtf8() +
                          "\" \"$a\";; esac; done\nprintf 'Could not write '\nhead -c 8000000 /dev/zero | tr '\\0' 'x'\n"
                          "printf '\\nline two\\nline three\\nline four\\n'\nhead -c 3000000 /dev/zero | tr '\\0' '\\n'\nexit 1\n");
    QFile::setPermissions(flood, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    vantrel_test::WholeApp b;
    set_converter(b, flood);
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
    add_row(b, session);
    std::size_t most = 0;
    QObject::connect(&b, &Backend::convertChanged, [&] { most = std::max(most, b.runStateForTest().procOutput.size()); });
    ASSERT_TRUE(run_to_end(b));
    EXPECT_LE(most, 3u * 1048576u);
    EXPECT_LE(b.runStateForTest().procOutput.size(), 3u * 1048576u);
    const RowOutcome* o = outcome_of(b, session);
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->converted);
    EXPECT_LE(o->message.size(), 400);
    EXPECT_TRUE(o->message.startsWith(QStringLiteral("Could not write xxx"))) << o->message.left(80).toStdString();
}

// Each converter starts as the one before it ends, not when the window's thread comes round.
TEST(RunControl, TheNextRowStartsWhileTheWindowIsBusy) {
    const QString conv = install_fake_converter(fake_dir());
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    QStringList s;
    for (const char* n : {"A", "B", "C"}) {
        s.append(make_fake_session(sessions_dir(), QLatin1String(n), QStringLiteral("ok")));
        add_row(b, s.back());
    }
    bool held = false;
    bool all_started = false;
    QObject::connect(&b, &Backend::convertChanged, [&] {
        if (held || !b.converting() || !b.progressText().startsWith(QStringLiteral("Converting"))) return;
        held = true;
        all_started = poll_until([&] { return fake_conversion_calls(conv).size() == 3; }, 30000);
    });
    ASSERT_TRUE(run_to_end(b));
    EXPECT_TRUE(all_started);
    EXPECT_EQ(b.progressText(), QStringLiteral("3 converted"));
    EXPECT_TRUE(b.queueForTest().rows.empty());
    EXPECT_EQ(b.runStateForTest().outcomes.size(), 3u);
    for (const QString& session : s) EXPECT_NE(outcome_of(b, session), nullptr);
}

// The window still shows the first row converting while it has ended and the second has
// started: a cancel then keeps the first row's project and stops only the second.
TEST(RunControl, CancelKeepsTheRowsThatEndedBeforeTheWindowHeard) {
    const QString conv = install_fake_converter(fake_dir());
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    const QString a = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
    const QString h = make_fake_session(sessions_dir(), QStringLiteral("H"), QStringLiteral("hang"));
    add_row(b, a);
    add_row(b, h);
    const QString hung_out = q(b.queueForTest().resolve_out(1));
    bool acted = false;
    QObject::connect(&b, &Backend::convertChanged, [&] {
        if (acted || !b.converting() || !b.progressText().startsWith(QStringLiteral("Converting 1 of 2"))) return;
        acted = true;
        // The window's thread is held here while the relay goes on.
        ASSERT_TRUE(poll_until([&] { return QFileInfo(hung_out).size() > 0; }, 30000));
        b.cancel();
    });
    b.convert();
    ASSERT_TRUE(wait_until([&] { return acted && !b.converting() && !b.cancelling(); }));
    ASSERT_NE(outcome_of(b, a), nullptr);
    EXPECT_TRUE(outcome_of(b, a)->converted);
    EXPECT_TRUE(QFileInfo::exists(q(outcome_of(b, a)->written)));
    EXPECT_EQ(queue_index_of(b, a), -1);
    ASSERT_EQ(queue_index_of(b, h), 0);
    EXPECT_EQ(b.queueForTest().rows[0].state, int(vadodo::RowState::ready));
    EXPECT_FALSE(QFileInfo::exists(hung_out));
    EXPECT_EQ(fake_conversion_calls(conv).size(), 2);
}

}  // namespace
