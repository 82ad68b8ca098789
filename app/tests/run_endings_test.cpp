// How runs end: the saved queue at a quit straight after a row finished, a history record for
// every ending (also of a row removed while it converted), what a failed or cancelled row says,
// Convert with no destination that can be written, and the folder opened at the end. The real
// converter wherever it can give the ending: a built session converts, an empty one is refused,
// and one that cannot be decrypted fails with a problem; the fake one only to hang.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QDirIterator>
#include <QFileInfo>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "editing/queue_editing.h"
#include "common/failure_reason.h"
#include "platform/desktop_platform.h"
#include "platform/trash_platform.h"
#include "support/built_sessions.h"
#include "support/fake_converter.h"
#include "support/qt_text.h"
#include "support/queue_rows.h"
#include "support/test_env.h"
#include "queue.h"

using namespace vantrel_test;

namespace {

constexpr int kPending = 0, kChecking = 1, kReady = 2, kAttention = 3, kFailed = 5;

// A built session in a folder of its own: `<sessions>/<name>/<name>.ptx`.
QString demo_session(const QString& name) { return demo_session_in(sessions_dir(), name); }

QString session_with(const QString& name, const QByteArray& bytes) {
    const QString session = sessions_dir() + QLatin1Char('/') + name + QLatin1Char('/') + name +
                            QStringLiteral(".ptx");
    write_file(session, bytes);
    return session;
}

int index_of(vantrel_test::WholeApp& b, const QString& session) { return queue_row_of(b, session); }

// The history records of a session.
std::vector<Conversion> records_of(vantrel_test::WholeApp& b, const QString& session) {
    std::vector<Conversion> out;
    for (const Conversion& c : b.conversionsModel()->records())
        if (c.source == session) out.push_back(c);
    return out;
}

int projects_in(const QString& folder) {
    int n = 0;
    QDirIterator it(folder, {QStringLiteral("*.rpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

std::unique_ptr<vantrel_test::WholeApp> real_backend() {
    auto b = std::make_unique<vantrel_test::WholeApp>();
    set_converter(*b, sesquin_path());
    return b;
}

}  // namespace

// ---- A quit straight after a row finished ----

// Two rows; the first converts and, within the same turn of the event loop, the user quits:
// once through "Stop and quit" (a cancel of the run, then the window's close) and once through
// the window's close after the run. The next start has the converted row gone for good, its
// history record, the other row with the verdict it was given, and converting again writes
// no second project.
TEST(QuitSave, AQuitRightAfterARowConvertedNeverBringsItBack) {
    enum Way { StopAndQuit, CloseAfterTheRun };
    for (Way way : {StopAndQuit, CloseAfterTheRun}) {
        SCOPED_TRACE(int(way));
        set_private_home(home() + QStringLiteral("/way") + QString::number(int(way)));
        const QString first = demo_session(QStringLiteral("First"));
        const QString second = demo_session(QStringLiteral("Second"));
        std::string first_out;
        {
            std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
            add_row(*b, first);
            add_row(*b, second, way == StopAndQuit);
            b->saveQueue();  // the saved queue holds both rows before the run
            first_out = b->queueForTest().resolve_out(0);
            bool quit = false;
            QObject::connect(b.get(), &Backend::queueChanged, b.get(), [&] {
                if (quit || way != StopAndQuit || index_of(*b, first) >= 0) return;
                quit = true;
                // The second row goes on, and is stopped as it starts.
                b->togglePause();
                b->cancel();
                b->saveBeforeQuit();
            });
            b->convert();
            // Held until the first row's end is heard, so the second is still to come when it
            // is, however busy the machine.
            if (way == StopAndQuit) b->togglePause();
            ASSERT_TRUE(wait_until([&] { return !b->converting() && !b->cancelling(); }));
            ASSERT_EQ(index_of(*b, first), -1);
            if (way == CloseAfterTheRun) b->saveBeforeQuit();
            ASSERT_EQ(b->queueForTest().rows.size(), 1u);
        }
        ASSERT_TRUE(QFileInfo::exists(q(first_out)));

        std::unique_ptr<vantrel_test::WholeApp> again = real_backend();
        EXPECT_EQ(index_of(*again, first), -1) << "the converted row stays gone";
        ASSERT_EQ(index_of(*again, second), 0);
        EXPECT_EQ(records_of(*again, first).size(), 1u);
        for (vadodo::QueueRow& r : again->editQueueForTest().rows) r.checked = true;
        again->convert();
        ASSERT_TRUE(wait_until([&] { return !again->converting(); }));
        EXPECT_EQ(projects_in(QFileInfo(first).absolutePath()), 1) << "no second project of the first";
        EXPECT_TRUE(again->queueForTest().rows.empty());
    }
}

// ---- A stop that lands as a row's converter ends ----

// "Stop and quit" (a cancel, then the window's close) and the quit the system asks for (a
// session's end, a signal) stop a run whose converter stands at one of two places: it has ended
// by itself with its project written and the stop reaches the relay before the relay heard of
// that end (the relay holds the end until the stop: the order is the test's, not the machine's);
// or it is still writing. A converter that finished is recorded and its row leaves the queue;
// one stopped mid-write leaves no project and its row stays, also where there is no trash to
// take its files. The next start has each session once, queued or recorded, and converting it
// again makes no second project.
TEST(StopAtTheEnd, AConverterThatFinishedIsRecordedOneStoppedMidWriteLeavesNoProject) {
    struct Case {
        const char* name;
        const char* mode;   // the fake converter's: "gate" ends once let go, "hang" never
        bool systemQuit;    // the system's quit, else "Stop and quit"
        bool finished;      // the converter ended by itself before the stop
        bool bin;           // a trash takes files, else it refuses them all
    };
    const Case cases[] = {
        {"EndedThenStopped", "gate", false, true, true},
        {"EndedThenSystemQuit", "gate", true, true, false},
        {"WritingThenStopped", "hang", false, false, true},
        {"WritingThenSystemQuit", "hang", true, false, false},
    };
    const QString conv = install_fake_converter(fake_dir());
    const QString base = home();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_private_home(base + QLatin1Char('/') + QLatin1String(c.name));
        const QString session = make_fake_session(sessions_dir(), QLatin1String(c.name), QLatin1String(c.mode));
        const QString folder = QFileInfo(session).absolutePath();
        {
            auto b = std::make_unique<vantrel_test::WholeApp>();
            set_converter(*b, conv);
            if (!c.bin) b->setTrashMoverForTest([](const QString&) { return trash_platform::Move{}; });
            add_row(*b, session);
            b->saveQueue();
            const QString project = q(b->queueForTest().resolve_out(0));
            b->runRelayForTest().holdEndsUntilStopForTest(true);
            b->convert();
            ASSERT_TRUE(b->runStateForTest().rowJob);
            if (c.finished) {
                write_file(session + QStringLiteral(".go"), "");
                ASSERT_TRUE(wait_until([&] { return b->runRelayForTest().endHeldForTest(); }));
                ASSERT_GT(QFileInfo(project).size(), 0) << "the project is written when the converter ends";
            } else {
                ASSERT_TRUE(wait_until([&] { return QFileInfo(project).size() > 0; }));
            }
            if (c.systemQuit) {
                b->prepareQuit();
            } else {
                b->cancel();
                b->saveBeforeQuit();
            }
            ASSERT_FALSE(b->converting());
            EXPECT_EQ(records_of(*b, session).size(), c.finished ? 1u : 0u);
            EXPECT_EQ(index_of(*b, session) >= 0, !c.finished);
            EXPECT_EQ(projects_in(folder), c.finished ? 1 : 0);
            if (c.finished) {
                ASSERT_EQ(records_of(*b, session).size(), 1u);
                EXPECT_EQ(QDir::cleanPath(records_of(*b, session)[0].output), QDir::cleanPath(project));
                EXPECT_TRUE(records_of(*b, session)[0].ok);
            }
        }
        // The next start: as saved, and a second run makes no second project.
        write_file(session, fake_session_bytes(QStringLiteral("ok")));
        auto again = std::make_unique<vantrel_test::WholeApp>();
        set_converter(*again, conv);
        EXPECT_EQ(records_of(*again, session).size(), c.finished ? 1u : 0u);
        ASSERT_EQ(index_of(*again, session) >= 0, !c.finished);
        if (!c.finished) {
            again->convert();
            ASSERT_TRUE(wait_until([&] { return !again->converting(); }));
            EXPECT_EQ(records_of(*again, session).size(), 1u);
            EXPECT_EQ(index_of(*again, session), -1);
        }
        EXPECT_EQ(projects_in(folder), 1) << "one project, never a second";
    }
}

// A check's verdict that lands just before the quit is in the saved queue.
TEST(QuitSave, AVerdictOfTheLastMomentIsKept) {
    const QString session = demo_session(QStringLiteral("Checked"));
    {
        std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
        add_row(*b, session);
        b->saveQueue();
        b->schedulePreflight(0);
        const auto settled = [&] {
            const int s = b->queueForTest().rows.at(0).state;
            return s == kReady || s == kAttention;
        };
        ASSERT_TRUE(wait_until(settled));
        b->saveBeforeQuit();
    }
    std::unique_ptr<vantrel_test::WholeApp> again = real_backend();
    ASSERT_EQ(again->queueForTest().rows.size(), 1u);
    const int s = again->queueForTest().rows[0].state;
    EXPECT_TRUE(s == kReady || s == kAttention) << s;
    EXPECT_NE(s, kPending);
    EXPECT_NE(s, kChecking);
}

// ---- A row removed while it converted ----

// The run is paused while the row converts and the row is removed; the converter still ends
// the row, and its history record is made from what the row held when it started.
TEST(RemovedRow, EveryEndingStillGetsItsHistoryRecord) {
    struct Case {
        const char* name;
        bool converted;
        const char* message;  // in the record's summary, after U+001F
        const char* problem;  // the record's problem text begins so
    };
    const Case cases[] = {
        {"Good", true, "", ""},
        {"Empty", false, "the session file is empty", ""},
        {"Scrambled", false, "could not be decrypted", "unreadable: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        QString session;
        if (name == QLatin1String("Good"))
            session = demo_session(name);
        else if (name == QLatin1String("Empty"))
            session = session_with(name, QByteArray());
        else
            session = session_with(name, QByteArray(4096, '\x5a'));

        std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
        add_row(*b, session);
        const QString name_at_start = q(b->queueForTest().project_name(0));
        b->convert();
        ASSERT_TRUE(b->runStateForTest().rowJob);
        b->togglePause();
        b->removeRow(0);
        ASSERT_TRUE(b->queueForTest().rows.empty());
        ASSERT_TRUE(wait_until([&] { return !b->runStateForTest().rowJob; }));

        const std::vector<Conversion> got = records_of(*b, session);
        ASSERT_EQ(got.size(), 1u);
        const Conversion& r = got[0];
        EXPECT_EQ(r.name, name_at_start);
        EXPECT_EQ(r.ok, c.converted);
        if (c.converted) {
            EXPECT_TRUE(QFileInfo::exists(r.output)) << u(r.output);
            EXPECT_TRUE(r.reportExists);
        } else {
            EXPECT_TRUE(r.summary.contains(QLatin1String(c.message))) << u(r.summary);
            // Its row is gone, so the record does not send the user back to the queue.
            const QString text = b->reportTextFor(&r);
            EXPECT_TRUE(text.contains(QLatin1String("no longer in the queue"))) << u(text);
        }
        if (*c.problem)
            EXPECT_TRUE(r.problem.startsWith(QLatin1String(c.problem))) << u(r.problem);
        else
            EXPECT_TRUE(r.problem.isEmpty()) << u(r.problem);
        EXPECT_EQ(r.problemId.isEmpty(), QByteArray(c.problem).isEmpty());

        // The record is in the saved history too.
        b.reset();
        std::unique_ptr<vantrel_test::WholeApp> again = real_backend();
        EXPECT_EQ(records_of(*again, session).size(), 1u);
    }
}

// ---- What a failed or cancelled row says ----

TEST(RowMessage, TheConvertersOwnReasonAndTheReportNoteOnlyWhereItAsks) {
    struct Case {
        const char* console;
        const char* failure;
        const char* text;
        bool asks;
    };
    const Case cases[] = {
        {"\n  Could not read: /s/X.ptx\n  Reason: that session could not be decrypted - is this really a "
         "Pro Tools session file?.  (code -1)\n  Decryption: FAILED\n\n  vantrel will offer to send this as a "
         "problem report.\n",
         "vantrel will offer to send this as a problem report.",
         "That session could not be decrypted - is this really a Pro Tools session file?", true},
        {"  Reason: that session has no readable version marker.  (code -2)\r\n\r\n  Please send this text "
         "and the .ptx file to someone.\r\n",
         "Please send this text and the .ptx file to someone.", "That session has no readable version marker.", true},
        {"\n  Not converted: the session file is empty (0 bytes), so there is no session to convert.\n",
         "Not converted: the session file is empty (0 bytes), so there is no session to convert.",
         "Not converted: the session file is empty (0 bytes), so there is no session to convert.", false},
        {"Could not write /o/A.rpp\n", "Could not write /o/A.rpp", "Could not write /o/A.rpp", false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        const FailureReason why = failure_reason(c.console, c.failure);
        EXPECT_EQ(why.text, QString::fromUtf8(c.text));
        EXPECT_EQ(why.asksForReport, c.asks);
    }
}

// The check and the run of a session the converter cannot decrypt both show its reason; the
// run adds that a problem report is offered. A refused empty session shows the refusal alone.
TEST(RowMessage, AFailedRowShowsTheConvertersReason) {
    const QString scrambled = session_with(QStringLiteral("Scrambled"), QByteArray(4096, '\x5a'));
    const QString empty = session_with(QStringLiteral("Empty"), QByteArray());
    std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
    add_row(*b, scrambled);
    b->schedulePreflight(0);
    ASSERT_TRUE(wait_until([&] { return b->queueForTest().rows.at(0).state == kAttention; }));
    const QString reason =
        QStringLiteral("That session could not be decrypted - is this really a Pro Tools session file?");
    EXPECT_EQ(q(b->queueForTest().rows[0].note), reason);

    add_row(*b, empty);
    b->convert();
    ASSERT_TRUE(wait_until([&] { return !b->converting(); }));
    ASSERT_EQ(b->queueForTest().rows.size(), 2u);
    EXPECT_EQ(b->queueForTest().rows[0].state, kFailed);
    EXPECT_EQ(q(b->queueForTest().rows[0].note), reason + QLatin1Char(' ') + QLatin1String(kReportNote));
    EXPECT_EQ(b->queueForTest().rows[1].state, kFailed);
    EXPECT_EQ(q(b->queueForTest().rows[1].note),
              QStringLiteral("Not converted: the session file is empty (0 bytes), so there is no session to convert."));
}

// A session whose file was swapped for a folder while it waited is no missing file: the run
// says what stands there in the check's words, and nothing is written for it.
TEST(RowMessage, ASessionSwappedForAFolderIsNamedAsNoFile) {
    const QString session = demo_session(QStringLiteral("Swapped"));
    std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
    add_row(*b, session);
    ASSERT_TRUE(QFile::remove(session));
    ASSERT_TRUE(QDir().mkpath(session));
    b->convert();
    ASSERT_TRUE(wait_until([&] { return !b->converting(); }));
    ASSERT_EQ(b->queueForTest().rows.size(), 1u);
    EXPECT_EQ(b->queueForTest().rows[0].state, kFailed);
    EXPECT_EQ(q(b->queueForTest().rows[0].note), QString::fromUtf8(kSessionNotAFile));
    EXPECT_EQ(projects_in(QFileInfo(session).path()), 0);
}

TEST(RowMessage, ACancelledRowKeepsItsVerdict) {
    const QString conv = install_fake_converter(fake_dir());
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("Slow"), QStringLiteral("hang"));
    add_row(b, session);
    b.sessionQueue().setVerdict(0, {vadodo::RowState::attention, "Tempo map simplified - ramps became steps", 0, 0});
    b.convert();
    ASSERT_TRUE(b.runStateForTest().rowJob);
    b.cancel();
    EXPECT_EQ(b.queueForTest().rows.at(0).state, kAttention);
    EXPECT_EQ(b.queueForTest().rows[0].note, "Tempo map simplified - ramps became steps");
    EXPECT_EQ(b.stateText(0), QStringLiteral("Tempo map simplified - ramps became steps"));
}

// ---- Convert when no destination can be written ----

TEST(ConvertKey, GreyWithTheReasonWhenNoTickedRowCanBeWritten) {
    std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
    const QString a = demo_session(QStringLiteral("A"));
    const QString c = demo_session(QStringLiteral("C"));
    add_row(*b, a);
    add_row(*b, c);
    // Destinations below a folder nobody can write into, root included.
    for (vadodo::QueueRow& r : b->editQueueForTest().rows) r.dest_override = "/proc/vantrel-nowhere";
    b->checkDestinations();
    EXPECT_EQ(b->unwritableWhy(),
              QStringLiteral("The folder proc is write-protected. Choose another folder beside "
                             "\u201cProjects go\u201d."));
    b->convert();
    EXPECT_FALSE(b->converting()) << "nothing starts";
    EXPECT_EQ(b->queueForTest().rows.size(), 2u);

    // One ticked row that can be written is enough.
    b->editQueueForTest().rows[1].dest_override.clear();
    b->retryFailedRows();
    b->checkDestinations();
    EXPECT_EQ(b->unwritableWhy(), QString());
    // An unticked row does not count either way.
    b->sessionQueue().setTicked({1}, false);
    b->checkDestinations();
    EXPECT_FALSE(b->unwritableWhy().isEmpty());
}

// Convert's test of the first destination folder is waited for a moment at most: a folder that
// refuses in time holds the run back with the reason, and one that does not answer (a share
// that stopped answering) does not hold the window; the run starts, and the test ends alone.
TEST(ConvertKey, AFolderThatDoesNotAnswerItsWriteTestDoesNotHoldConvert) {
    struct Case {
        const char* what;
        bool answers;  // the folder's test answers at once, else only when let go
        bool starts;
    } cases[] = {
        {"refused at once", true, false},
        {"no answer", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
        add_row(*b, demo_session(QStringLiteral("A")));
        std::mutex lock;
        std::condition_variable told;
        bool let_go = false, ended = false;
        QueueEditing& editing = b->queueEditing();
        editing.setWriteTestWaitForTest(c.answers ? 60000 : 0);
        editing.setFolderTestForTest([&, answers = c.answers](const QString&) {
            std::unique_lock<std::mutex> hold(lock);
            if (!answers) told.wait(hold, [&] { return let_go; });
            ended = true;
            told.notify_all();
            return false;
        });
        b->convert();
        EXPECT_EQ(b->converting(), c.starts);
        if (!c.starts)
            EXPECT_FALSE(b->unwritableWhy().isEmpty());
        {
            std::unique_lock<std::mutex> hold(lock);
            EXPECT_EQ(ended, c.answers) << "the test that does not answer is still waiting";
            let_go = true;
            told.notify_all();
            told.wait(hold, [&] { return ended; });
        }
        ASSERT_TRUE(wait_until([&] { return !b->converting(); }));
    }
}

// Picking a folder puts the destination there and moves no other switch, as one step.
TEST(ConvertKey, ChoosingAFolderLeavesCopyMediaAsItIs) {
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        QFile::remove(home() + QStringLiteral("/.config/vantrel/vantrel.cfg"));
        vantrel_test::WholeApp b;
        // The folder mode remembers the other choice.
        b.setDestMode(2);
        b.setCopyMedia(!copy);
        b.setDestMode(1);
        b.setCopyMedia(copy);
        const std::size_t steps = b.undoStateForTest().undoStack.size();
        const QString folder = home() + QStringLiteral("/projects");
        QDir().mkpath(folder);
        b.chooseDestFolder(folder);
        EXPECT_EQ(b.destMode(), 2);
        EXPECT_EQ(b.destPath(), folder);
        EXPECT_EQ(b.copyMedia(), copy);
        EXPECT_EQ(b.undoStateForTest().undoStack.size(), steps + 1);
        b.undo();
        EXPECT_EQ(b.destMode(), 1);
        EXPECT_EQ(b.copyMedia(), copy);
    }
}

// ---- The end of a run on the desktop ----

TEST(RunEnd, OpenFolderWhenDoneOpensTheRunsFolderOnce) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        const QString session = demo_session(on ? QStringLiteral("On") : QStringLiteral("Off"));
        std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
        QList<desktop_platform::DesktopCall> calls;
        b->setDesktopOpenerForTest([&](const desktop_platform::DesktopCall& c) {
            calls.append(c);
            return true;
        });
        b->setRevealFolder(on);
        add_row(*b, session);
        b->convert();
        ASSERT_TRUE(wait_until([&] { return !b->converting(); }));
        ASSERT_FALSE(b->revealTarget().isEmpty());
        if (!on) {
            EXPECT_TRUE(calls.isEmpty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].url, QUrl::fromLocalFile(QDir::fromNativeSeparators(b->revealTarget())));
    }
}

// A desktop that refuses to open the run's folder: the window is told which folder, once.
TEST(RunEnd, OpenFolderWhenDoneThatTheDesktopRefusesIsTold) {
    const QString session = demo_session(QStringLiteral("Refused"));
    std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
    int calls = 0;
    b->setDesktopOpenerForTest([&](const desktop_platform::DesktopCall&) {
        ++calls;
        return false;
    });
    QSignalSpy refused(b.get(), &Backend::openRefused);
    b->setRevealFolder(true);
    add_row(*b, session);
    b->convert();
    ASSERT_TRUE(wait_until([&] { return !b->converting(); }));
    ASSERT_FALSE(b->revealTarget().isEmpty());
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(refused.at(0).at(0).toString())),
              QDir::cleanPath(QDir::fromNativeSeparators(b->revealTarget())));
}

TEST(RunEnd, OpenInReaperSaysWhenReaperIsNotThere) {
    if (QFileInfo::exists(QStringLiteral("/opt/REAPER/reaper"))) GTEST_SKIP() << "REAPER is installed here";
    const QByteArray path = qgetenv("PATH");
    const QString tools = home() + QStringLiteral("/bin");
    QDir().mkpath(tools);
    qputenv("PATH", tools.toLocal8Bit());
    vantrel_test::WholeApp b;
    QList<desktop_platform::DesktopCall> calls;
    b.setDesktopOpenerForTest([&](const desktop_platform::DesktopCall& c) {
        calls.append(c);
        return true;
    });
    const QString project = home() + QStringLiteral("/A/A.rpp");
    EXPECT_EQ(b.openInReaper(project), QStringLiteral("REAPER was not found on this computer."));
    EXPECT_TRUE(calls.isEmpty());

    write_file(tools + QStringLiteral("/reaper"), "#!/bin/sh\n");
    QFile::setPermissions(tools + QStringLiteral("/reaper"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(b.openInReaper(project), QString());
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].program, tools + QStringLiteral("/reaper"));
    EXPECT_EQ(calls[0].programArguments, QStringList{project});
    qputenv("PATH", path);
}
