// Background checks, report previews and saved reports through the whole application (a
// verdict kept over a restart, what a check touches of the queue's model, the real converter),
// and the media copies of a run. The checks' own cases build the checks alone
// (checks_owner_test.cpp).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "backend/backend.h"
#include "checks/checks.h"
#include "common/session_look.h"
#include "support/whole_app.h"
#include "runs/runs.h"
#include "queue/queue_model.h"
#include "platform/private_files.h"
#include "platform.h"
#include "support/fake_converter.h"
#include "support/qt_text.h"
#include "support/queue_rows.h"
#include "support/test_env.h"
#include "queue.h"

using namespace vantrel_test;

namespace {

QString nat(const QString& s) { return QDir::toNativeSeparators(s); }

constexpr int kPending = 0, kChecking = 1, kReady = 2, kAttention = 3, kFailed = 5;
const QString kNoReport = QStringLiteral("The check did not produce a report");
const QString kDemoCounts = QStringLiteral("1 track \u00b7 0 plug-ins, 0 with settings");
const QString kFakeCounts = QStringLiteral("1 track \u00b7 0 plug-ins, 0 with settings");

const vadodo::QueueRow& row(vantrel_test::WholeApp& b, int i) { return b.queueForTest().rows.at(std::size_t(i)); }
int state(vantrel_test::WholeApp& b, int i) { return row(b, i).state; }
bool settled(vantrel_test::WholeApp& b, int i) { return state(b, i) != kChecking; }

QString out_dir() { return home() + QStringLiteral("/out"); }

// A folder holding three sessions that share its "Audio Files" folder.
QStringList make_shared_sessions(const QString& folder) {
    QStringList out;
    for (const char* name : {"A", "B", "C"}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".ptx");
        write_file(path, fake_session_bytes(QStringLiteral("ok")));
        out << path;
    }
    return out;
}

void copy_media_into(vantrel_test::WholeApp& b, const QString& dest, bool share) {
    vadodo::QueueSettings s = b.queueForTest().settings;
    s.media_mode = 1;
    s.share_audio = share;
    s.dest_mode = 2;
    s.dest_path = u(dest);
    b.sessionQueue().setSettings(s);
}

QString value_after(const QStringList& call, const QString& flag) {
    const int at = int(call.indexOf(flag));
    return at < 0 ? QString() : call.value(at + 1);
}

// ---- Background checks ----

// A finished check changes its own row's verdict and nothing else: no other row is announced,
// the model is never reset, and the collisions of the queue (read on every change, as the
// window does) are not walked again, since no output moved.
TEST(BackgroundCheck, AFinishedCheckTouchesOnlyItsRowAndWalksNoCollisions) {
    const struct {
        const char* what;
        bool look;          // the converter's report needs a look
        bool sessionGone;   // the session file is removed before its turn
        int verdict;
    } cases[] = {
        {"ready", false, false, kReady},
        {"needs a look", true, false, kAttention},
        {"session gone", false, true, kFailed},
    };
    const QString base = home();
    for (const auto& c : cases) {
        set_private_home(base + QLatin1Char('/') + QLatin1String(c.what));  // no queue saved by an earlier case
        const QString conv = c.look ? install_look_converter(fake_dir()) : install_fake_converter(fake_dir());
        vantrel_test::WholeApp b;
        set_converter(b, conv);
        for (int i = 0; i < 40; ++i)
            add_row(b, make_fake_session(sessions_dir(), QStringLiteral("T%1").arg(i), QStringLiteral("ok")));
        add_row(b, q(row(b, 3).path));  // a second row of one session: one collision
        const int checked = 7;
        if (c.sessionGone) QFile::remove(q(row(b, checked).path));
        ASSERT_EQ(b.countCollisions(), 1) << c.what;

        QueueModel* m = b.queueModel();
        QSignalSpy resets(m, &QAbstractItemModel::modelReset);
        QSignalSpy layouts(m, &QAbstractItemModel::layoutChanged);
        QList<int> announced;
        QObject::connect(m, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
            for (int r = from.row(); r <= to.row(); ++r) announced << r;
        });
        QObject::connect(&b, &Backend::queueChanged, [&] {
            (void)b.countCollisions();
            (void)b.collisionRowCount();
            (void)m->data(m->index(3), QueueModel::CollidesRole);
        });
        const int walks = b.collisionWalksForTest();
        b.schedulePreflight(checked);
        ASSERT_TRUE(wait_until([&] { return settled(b, checked); })) << c.what;

        EXPECT_EQ(state(b, checked), c.verdict) << c.what;
        EXPECT_EQ(b.collisionWalksForTest(), walks) << c.what;
        EXPECT_EQ(resets.count(), 0) << c.what;
        EXPECT_EQ(layouts.count(), 0) << c.what;
        EXPECT_FALSE(announced.isEmpty()) << c.what;
        for (int r : announced) EXPECT_EQ(r, checked) << c.what;
        EXPECT_EQ(b.countCollisions(), int(b.queueForTest().collisions().size())) << c.what;
        EXPECT_TRUE(b.rowCollides(3)) << c.what;
        EXPECT_TRUE(b.rowCollides(40)) << c.what;
    }
}

// A whole application that queues `session`, has `conv` check it ready and saves the queue,
// then goes: the next one restores that verdict.
void save_checked_verdict(const QString& conv, const QString& session) {
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    add_row(b, session);
    b.schedulePreflight(0);
    ASSERT_TRUE(wait_until([&] { return settled(b, 0); }));
    ASSERT_EQ(state(b, 0), kReady);
    b.saveQueue();
}

TEST(BackgroundCheck, VerdictSurvivesARestartUntilTheSessionChanges) {
    const QString conv = install_fake_converter(fake_dir());
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
    ASSERT_NO_FATAL_FAILURE(save_checked_verdict(conv, session));
    ASSERT_EQ(fake_conversion_calls(conv).size(), 1);

    vantrel_test::WholeApp again;
    ASSERT_EQ(again.queueForTest().rows.size(), 1u);
    EXPECT_EQ(state(again, 0), kReady);
    EXPECT_EQ(again.stateText(0), kFakeCounts);
    EXPECT_EQ(again.preflightPending(), 0);
    QTest::qWait(900);  // two pacing ticks
    EXPECT_EQ(fake_conversion_calls(conv).size(), 1) << "an unchanged session is not checked again";

    QFile f(session);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime));
    f.close();
    again.schedulePreflight(0);
    EXPECT_EQ(state(again, 0), kChecking);
    EXPECT_EQ(again.preflightPending(), 1);
    ASSERT_TRUE(wait_until([&] { return settled(again, 0); }));
    EXPECT_EQ(state(again, 0), kReady);
    EXPECT_EQ(fake_conversion_calls(conv).size(), 2);
}

// The converter is asked for its build while the start reads its files: a verdict of another
// build is checked again, one of this build stands, and a start asks the converter once.
TEST(BackgroundCheck, AVerdictHoldsOnlyForTheBuildTheStartFindsAndTheConverterIsAskedOnce) {
    const QString conv = install_fake_converter(fake_dir());
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
    ASSERT_NO_FATAL_FAILURE(save_checked_verdict(conv, session));
    const auto version_asks = [&] {
        int n = 0;
        for (const QStringList& c : fake_converter_calls(conv)) n += c.size() > 2 && c[2] == QLatin1String("--version");
        return n;
    };
    struct Case {
        const char* what;
        const char* build;  // what the converter's --version says at the start
        bool kept;
    } cases[] = {
        {"the same build", "308", true},
        {"another build", "309", false},
    };
    for (const Case& c : cases) {
        QFile script(conv);
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        QByteArray text = script.readAll();
        script.close();
        const int at = text.indexOf("(build ") + 7;
        ASSERT_GT(at, 7);
        text.replace(at, 3, c.build);
        QFile::remove(conv);
        write_file(conv, text);
        QFile::setPermissions(conv, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const int asked_before = version_asks();

        vantrel_test::WholeApp again;
        ASSERT_EQ(again.queueForTest().rows.size(), 1u) << c.what;
        EXPECT_EQ(version_asks() - asked_before, 1) << c.what;
        if (c.kept) {
            EXPECT_EQ(state(again, 0), kReady) << c.what;
            EXPECT_EQ(again.preflightPending(), 0) << c.what;
        } else {
            EXPECT_NE(state(again, 0), kReady) << c.what;
            const int checks = int(fake_conversion_calls(conv).size());
            ASSERT_TRUE(wait_until([&] { return int(fake_conversion_calls(conv).size()) > checks && settled(again, 0); }))
                << c.what;
            EXPECT_EQ(state(again, 0), kReady) << c.what;
        }
        again.saveQueue();
    }
}

// ---- The converter's look-up ----

namespace {

// The n-th case of a table in a home of its own below `base`, with the fake converter there.
QString case_with_fake_converter(const QString& base, int n) {
    set_private_home(base + QStringLiteral("/case") + QString::number(n));
    return install_fake_converter(fake_dir());
}

int help_asks(const QString& conv) {
    int asks = 0;
    for (const QStringList& call : fake_converter_calls(conv)) asks += call.value(2) == QLatin1String("--help");
    return asks;
}

// The converter replaced in place: another file of that name, whose --help holds until
// let_help_answer.
void replace_with_held_help(const QString& conv) {
    write_file(fake_dir() + QStringLiteral("/helphold"), "");
    QFile script(conv);
    ASSERT_TRUE(script.open(QIODevice::Append));
    script.write("# replaced\n");
}

void let_help_answer() { write_file(fake_dir() + QStringLiteral("/help.go"), ""); }

}  // namespace

// A converter replaced while the window is open is asked for its help again before the next
// check or run, and the window's thread does not wait for it: while its --help holds, the
// event loop turns and nothing is converted or checked; once it answers, the check or run goes
// on with the switches it lists. One whose --help never answers is stopped at the look-up's
// time limit, and the run goes on without the optional switches.
TEST(ConverterLookUp, AReplacedConverterIsAskedAgainWhileTheWindowGoesOn) {
    struct Case {
        const char* what;
        bool run;      // a run, else a background check
        bool answers;  // --help answers once let go, else never
    } cases[] = {
        {"a check", false, true},
        {"a run", true, true},
        {"a run, the converter never answering", true, false},
    };
    const QString base = home();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString conv = case_with_fake_converter(base, n++);
        const QString session = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
        vantrel_test::WholeApp b;
        ASSERT_NO_FATAL_FAILURE(set_converter(b, conv));
        vadodo::Config cfg = b.configForTest();
        cfg.set("color.no_track", "1");  // a switch given only where the help lists it
        ASSERT_TRUE(cfg.save(b.dataDir() + "/vantrel.cfg"));
        b.loadConfig();
        b.owners().runs->setProbeLimitsForTest(c.answers ? 60000 : 300, c.answers ? 60000 : 300);
        add_row(b, session);
        if (c.run) {
            b.schedulePreflight(0);
            ASSERT_TRUE(wait_until([&] { return state(b, 0) == kReady; }));
        }
        const int asked = help_asks(conv);
        const auto conversions = fake_conversion_calls(conv).size();
        ASSERT_NO_FATAL_FAILURE(replace_with_held_help(conv));

        if (c.run) {
            b.convert();
            EXPECT_TRUE(b.converting());
        } else {
            b.schedulePreflight(0);
        }
        ASSERT_TRUE(wait_until([&] { return help_asks(conv) > asked; })) << "the new converter was not asked";
        bool turned = false;
        QTimer::singleShot(0, [&] { turned = true; });
        ASSERT_TRUE(wait_until([&] { return turned; })) << "the window's thread waited for the look-up";
        // (The look-up that never answers may be past its short limit by now on a busy machine.)
        if (c.answers) {
            EXPECT_EQ(fake_conversion_calls(conv).size(), conversions) << "nothing starts before the answer";
            if (c.run)
                EXPECT_FALSE(b.runStateForTest().rowJob);
            else
                EXPECT_EQ(state(b, 0), kChecking);
        }

        if (c.answers) let_help_answer();
        ASSERT_TRUE(wait_until([&] { return fake_conversion_calls(conv).size() > conversions; }));
        const QStringList call = fake_conversion_calls(conv).last();
        EXPECT_EQ(call.contains(QStringLiteral("--check")), !c.run);
        EXPECT_EQ(call.contains(QStringLiteral("--no-track-colors")), c.answers)
            << "the switches are those the answer listed";
        if (c.run)
            ASSERT_TRUE(wait_until([&] { return !b.converting(); }));
        else
            ASSERT_TRUE(wait_until([&] { return settled(b, 0); }));
        EXPECT_EQ(help_asks(conv), asked + 1) << "the replaced converter is asked once";
    }
}

// A run that waits for the look-up of a replaced converter can be cancelled or paused then: the
// answer starts nothing after a cancel, and after a pause nothing until the run goes on.
TEST(ConverterLookUp, ARunWaitingForTheLookUpCanBeCancelledOrPaused) {
    const QString base = home();
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "paused");
        set_private_home(base + (cancel ? QStringLiteral("/cancel") : QStringLiteral("/pause")));
        const QString conv = install_fake_converter(fake_dir());
        vantrel_test::WholeApp b;
        ASSERT_NO_FATAL_FAILURE(set_converter(b, conv));
        add_row(b, make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok")));
        const int asked = help_asks(conv);
        ASSERT_NO_FATAL_FAILURE(replace_with_held_help(conv));
        b.convert();
        ASSERT_TRUE(wait_until([&] { return help_asks(conv) > asked; }));
        if (cancel) {
            b.cancel();
            EXPECT_FALSE(b.converting());
        } else {
            b.togglePause();
        }
        let_help_answer();
        Runs& runs = *b.owners().runs;
        ASSERT_TRUE(wait_until([&] { return runs.converterKnown(); }));
        bool turned = false;  // what the answer set going has had its turn
        QTimer::singleShot(0, [&] { turned = true; });
        ASSERT_TRUE(wait_until([&] { return turned; }));
        EXPECT_TRUE(fake_conversion_calls(conv).isEmpty());
        EXPECT_EQ(b.converting(), !cancel);
        ASSERT_EQ(b.queueForTest().rows.size(), 1u);
        if (cancel) continue;
        b.togglePause();
        ASSERT_TRUE(wait_until([&] { return !b.converting(); }));
        EXPECT_EQ(fake_conversion_calls(conv).size(), 1);
        EXPECT_TRUE(b.queueForTest().rows.empty()) << "converted";
    }
}

// ---- The session file looked at beside the window ----

namespace {

// Session looks that hold the one of a given number (1 is the first) until let go, as a
// session on a share that stopped answering holds a look at it.
struct HeldLooks {
    std::mutex lock;
    std::condition_variable changed;
    int looks = 0;
    int held = 0;  // the look held, 0 for none
    bool holding = false;
    bool go = false;

    Checks::SessionLooker looker(const std::shared_ptr<HeldLooks>& self) {
        return [self](const std::string& path) {
            std::unique_lock<std::mutex> hold(self->lock);
            if (++self->looks == self->held) {
                self->holding = true;
                self->changed.notify_all();
                self->changed.wait(hold, [&] { return self->go; });
            }
            hold.unlock();
            return look_at_session(path);
        };
    }
    bool isHolding() {
        const std::lock_guard<std::mutex> hold(lock);
        return holding;
    }
    void letGo() {
        const std::lock_guard<std::mutex> hold(lock);
        go = true;
        changed.notify_all();
    }
};

}  // namespace

// A row's session file is looked at on a worker before its check and again after it (the stamp
// its verdict holds for). While a look does not answer, the window goes on and no other row
// takes a turn; once it answers, the row it was for is found where it is now, or has left.
TEST(SessionLook, ALookThatDoesNotAnswerHoldsOnlyItsRowsTurn) {
    struct Case {
        const char* what;
        int held;              // the look held: 1 before the row's check, 2 after it
        bool removedMeanwhile; // the row is taken out of the queue while its look is held
    } cases[] = {
        {"before its check", 1, false},
        {"after its check", 2, false},
        {"before its check, the row taken out meanwhile", 1, true},
    };
    const QString base = home();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString conv = case_with_fake_converter(base, n++);
        const QString a = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
        const QString other = make_fake_session(sessions_dir(), QStringLiteral("B"), QStringLiteral("ok"));
        vantrel_test::WholeApp b;
        ASSERT_NO_FATAL_FAILURE(set_converter(b, conv));
        auto held = std::make_shared<HeldLooks>();
        held->held = c.held;
        b.owners().checks->setSessionLookForTest(held->looker(held));
        // Let go however the case ends: a look left holding would hold its worker to the end.
        const std::unique_ptr<HeldLooks, void (*)(HeldLooks*)> letGo(held.get(), [](HeldLooks* h) { h->letGo(); });
        add_row(b, a);
        b.schedulePreflight(0);
        if (c.removedMeanwhile) {
            add_row(b, other);
            b.schedulePreflight(1);
        }

        ASSERT_TRUE(wait_until([&] { return held->isHolding(); }));
        bool turned = false;
        QTimer::singleShot(0, [&] { turned = true; });
        ASSERT_TRUE(wait_until([&] { return turned; })) << "the window's thread waited for the look";
        EXPECT_TRUE(b.owners().checks->lookingForTest());
        EXPECT_EQ(state(b, 0), kChecking);
        EXPECT_EQ(fake_conversion_calls(conv).size(), c.held == 1 ? 0 : 1) << "one check, and only once looked at";

        if (c.removedMeanwhile) {
            // Its file goes too: the look's answer ("not there") is not the next row's.
            b.removeRow(0);
            ASSERT_TRUE(QFile::remove(a));
        }
        held->letGo();
        if (c.removedMeanwhile) {
            ASSERT_EQ(b.queueForTest().rows.size(), 1u);
            ASSERT_TRUE(wait_until([&] { return state(b, 0) == kReady; }))
                << state(b, 0) << " " << row(b, 0).note << " " << row(b, 0).path;
            for (const QStringList& call : fake_conversion_calls(conv))
                EXPECT_TRUE(call.contains(nat(other))) << "the row taken out was not checked: " << u(call.join(QLatin1Char(' ')));
            continue;
        }
        ASSERT_TRUE(wait_until([&] { return state(b, 0) == kReady; }));
        EXPECT_EQ(fake_conversion_calls(conv).size(), 1);
        EXPECT_EQ(row(b, 0).session_size, QFileInfo(a).size()) << "the verdict is stamped with what the look found";
        EXPECT_FALSE(b.owners().checks->lookingForTest());
    }
}

// ---- Report previews and saved reports ----

// Every report of a batch gets a file of its own and no file is ever replaced: three
// sessions of one name saved into a folder that already holds a report of that name (with the
// user's note in it) give four files, the old one byte for byte as it was; the numbered names
// are told with the folder.
TEST(SavedReports, SameNamedSessionsAndAnEarlierReportEachKeepAFileOfTheirOwn) {
    vantrel_test::WholeApp b;
    set_converter(b, sesquin_path());
    QStringList sessions;
    for (const char* d : {"/one", "/two", "/three"}) {
        const QString folder = sessions_dir() + QLatin1String(d);
        ASSERT_EQ(QProcess::execute(make_demo_session_path(), {folder}), 0);
        sessions << folder + QStringLiteral("/Demo.ptx");
        add_row(b, sessions.back());
    }
    const QString folder = home() + QStringLiteral("/reports");
    const QByteArray old = "vantrel conversion report\nan older one\nmy note: the bass needs a look\n";
    write_file(folder + QStringLiteral("/Demo-vantrel-report.txt"), old);
    const auto text = [&](const QString& name) {
        QFile f(folder + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QSignalSpy finished(&b, &Backend::reportsFinished);

    b.saveReports(folder);
    ASSERT_TRUE(wait_until([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.takeFirst().at(0).toInt(), 3);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Demo (1)-vantrel-report.txt"), QStringLiteral("Demo (2)-vantrel-report.txt"),
                           QStringLiteral("Demo (3)-vantrel-report.txt"), QStringLiteral("Demo-vantrel-report.txt")}));
    EXPECT_EQ(read_file(folder + QStringLiteral("/Demo-vantrel-report.txt")), old);
    // Each session's own report, in the queue's order.
    for (int i = 0; i < 3; ++i) {
        const QString report = text(QStringLiteral("Demo (%1)-vantrel-report.txt").arg(i + 1));
        EXPECT_TRUE(report.contains(QStringLiteral("source   ") + nat(sessions[i]))) << i << u(report.left(400));
    }
    const QString notice = b.saveNotice();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Saved under numbered names\n\n3 reports were saved under a numbered name")))
        << u(notice);
    EXPECT_TRUE(notice.contains(nat(folder))) << u(notice);
    EXPECT_TRUE(notice.contains(QStringLiteral("Demo (1)-vantrel-report.txt, Demo (2)-vantrel-report.txt, "
                                               "Demo (3)-vantrel-report.txt.")))
        << u(notice);
    b.dismissSaveNotice();
    const QString demo = text(QStringLiteral("Demo-vantrel-report.txt"));

    // A write that fails replaces nothing and leaves no hidden part behind.
    b.setReportWriterForTest([](const std::string&, const std::string&) { return false; });
    b.saveReports(folder);
    ASSERT_TRUE(wait_until([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.takeFirst().at(0).toInt(), 0);
    EXPECT_EQ(text(QStringLiteral("Demo-vantrel-report.txt")), demo);
    EXPECT_TRUE(b.saveNotice().startsWith(QStringLiteral("3 reports could not be saved in "))) << u(b.saveNotice());
    EXPECT_TRUE(b.saveNotice().endsWith(QStringLiteral("(write failed): Demo, Demo, Demo."))) << u(b.saveNotice());
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*report-part*")}, QDir::Files | QDir::Hidden).isEmpty());
    b.setReportWriterForTest({});

    // A "folder" that is a plain file takes nothing: no report is counted and no hidden
    // part is left beside it.
    const QString plain = home() + QStringLiteral("/plain");
    write_file(plain, "not a folder");
    b.saveReports(plain);
    ASSERT_TRUE(wait_until([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.takeFirst().at(0).toInt(), 0);
    EXPECT_TRUE(QDir(home()).entryList({QStringLiteral("*report-part*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// ---- Media copies ----

TEST(MediaCopy, OneRowCopiesIntoItsOwnMediaFolderAndConvertsFromIt) {
    const QString conv = install_fake_converter(fake_dir());
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
    const QString project = QFileInfo(session).absolutePath();
    write_file(project + QStringLiteral("/Audio Files/kick.wav"), QByteArray(3000, 'k'));
    write_file(project + QStringLiteral("/Audio Files/Fades/fade.wav"), QByteArray(20, 'f'));
    write_file(project + QStringLiteral("/Video Files/picture.mov"), QByteArray(500, 'v'));
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    copy_media_into(b, out_dir(), false);
    add_row(b, session);
    b.convert();
    EXPECT_TRUE(b.copying());
    EXPECT_EQ(b.progressText(), QStringLiteral("Copying media for A\u2026"));
    EXPECT_EQ(b.progressSub(), QStringLiteral(" of 3 KB copied"));
    ASSERT_TRUE(wait_until([&] { return !b.converting(); }));

    const QString media = out_dir() + QStringLiteral("/A/A-Media");
    EXPECT_EQ(QFileInfo(media + QStringLiteral("/kick.wav")).size(), 3000);
    EXPECT_EQ(QFileInfo(media + QStringLiteral("/fade.wav")).size(), 20);
    EXPECT_EQ(QFileInfo(media + QStringLiteral("/picture.mov")).size(), 500);
    EXPECT_DOUBLE_EQ(b.copyProgress(), 1.0);
    EXPECT_FALSE(b.copying());
    const QList<QStringList> calls = fake_conversion_calls(conv);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(value_after(calls[0], QStringLiteral("--audio-dir")), nat(media));
    EXPECT_EQ(b.progressText(), QStringLiteral("1 converted"));
}

TEST(MediaCopy, PauseAndResumeDuringACopyStartNoConversionBeforeItEnds) {
    const QString conv = install_fake_converter(fake_dir());
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
    write_file(QFileInfo(session).absolutePath() + QStringLiteral("/Audio Files/kick.wav"), QByteArray(3000, 'k'));
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    copy_media_into(b, out_dir(), false);
    add_row(b, session);
    b.convert();
    ASSERT_TRUE(b.copying());
    b.togglePause();
    b.togglePause();
    EXPECT_TRUE(b.copying());
    EXPECT_EQ(b.runStateForTest().rowJob, 0u);
    EXPECT_EQ(b.progressText(), QStringLiteral("Copying media for A\u2026"));
    ASSERT_TRUE(wait_until([&] { return !b.converting(); }));
    const QList<QStringList> calls = fake_conversion_calls(conv);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(value_after(calls[0], QStringLiteral("--audio-dir")), nat(out_dir() + QStringLiteral("/A/A-Media")));
}

TEST(MediaCopy, ThreeRowsSharingAudioCopyOnceIntoConvertedAudio) {
    const QString conv = install_fake_converter(fake_dir());
    const QString folder = sessions_dir() + QStringLiteral("/Shared");
    const QStringList sessions = make_shared_sessions(folder);
    write_file(folder + QStringLiteral("/Audio Files/take.wav"), QByteArray(2048, 't'));
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    copy_media_into(b, out_dir(), true);
    for (const QString& s : sessions) add_row(b, s);
    b.convert();
    EXPECT_TRUE(b.copying());
    EXPECT_EQ(b.progressText(), QStringLiteral("Copying media for A and 2 more\u2026"));
    ASSERT_TRUE(wait_until([&] { return !b.converting(); }));

    const QString shared = out_dir() + QStringLiteral("/Converted Audio");
    EXPECT_EQ(QFileInfo(shared + QStringLiteral("/take.wav")).size(), 2048);
    const QList<QStringList> calls = fake_conversion_calls(conv);
    ASSERT_EQ(calls.size(), 3);
    for (const QStringList& c : calls) EXPECT_EQ(value_after(c, QStringLiteral("--audio-dir")), nat(shared));
}

TEST(MediaCopy, AFileOfThatNameInTheMediaFolderIsKeptOrFailsTheGroup) {
    // As in the planner's own cases: the same name in another case with the same size is
    // already in place; with another size it is a conflict and nothing is overwritten.
    struct Case {
        qint64 existing_size;
        bool conflict;
    } cases[] = {{100, false}, {101, true}};
    std::string data_dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing_size);
        if (!data_dir.empty()) QFile::remove(q(data_dir) + QStringLiteral("/queue.tsv"));
        const QString base = home() + QStringLiteral("/case%1").arg(c.existing_size);
        const QString conv = install_fake_converter(base + QStringLiteral("/tool"));
        const QString session = make_fake_session(base, QStringLiteral("A"), QStringLiteral("ok"));
        write_file(QFileInfo(session).absolutePath() + QStringLiteral("/Audio Files/a.wav"), QByteArray(100, 'a'));
        const QString out = base + QStringLiteral("/out");
        const QString media = out + QStringLiteral("/A/A-Media");
        write_file(media + QStringLiteral("/A.WAV"), QByteArray(int(c.existing_size), 'x'));

        vantrel_test::WholeApp b;
        data_dir = b.dataDir();
        set_converter(b, conv);
        copy_media_into(b, out, false);
        add_row(b, session);
        bool copied = false;
        QObject::connect(&b, &Backend::convertChanged, [&] { copied = copied || b.copying(); });
        b.convert();
        ASSERT_TRUE(wait_until([&] { return !b.converting(); }));

        EXPECT_FALSE(copied) << "no copy thread either way";
        EXPECT_EQ(QDir(media).entryList(QDir::Files), QStringList{QStringLiteral("A.WAV")});
        QFile kept(media + QStringLiteral("/A.WAV"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray(int(c.existing_size), 'x'));
        const QList<QStringList> calls = fake_conversion_calls(conv);
        if (c.conflict) {
            ASSERT_EQ(b.queueForTest().rows.size(), 1u);
            EXPECT_EQ(state(b, 0), kFailed);
            EXPECT_EQ(q(row(b, 0).note),
                      QStringLiteral("The media folder already contains a different a.wav. Nothing was overwritten. "
                                     "Choose another destination, or empty that folder."));
            EXPECT_TRUE(calls.isEmpty());
            EXPECT_EQ(b.progressText(), QStringLiteral("0 converted \u00b7 1 failed"));
        } else {
            ASSERT_EQ(calls.size(), 1);
            EXPECT_EQ(value_after(calls[0], QStringLiteral("--audio-dir")), nat(media));
            EXPECT_TRUE(b.queueForTest().rows.empty());
        }
    }
}

TEST(MediaCopy, AFailedPlacementFailsTheGroupsRows) {
    const QString conv = install_fake_converter(fake_dir());
    const QString session = make_fake_session(sessions_dir(), QStringLiteral("A"), QStringLiteral("ok"));
    write_file(QFileInfo(session).absolutePath() + QStringLiteral("/Audio Files/a.wav"), QByteArray(100, 'a'));
    // A file where the project's folder would be: the media folder cannot be made.
    write_file(out_dir() + QStringLiteral("/A"), "in the way");
    vantrel_test::WholeApp b;
    set_converter(b, conv);
    copy_media_into(b, out_dir(), false);
    add_row(b, session);
    b.convert();
    ASSERT_TRUE(wait_until([&] { return !b.converting(); }));
    ASSERT_EQ(b.queueForTest().rows.size(), 1u);
    EXPECT_EQ(state(b, 0), kFailed);
    EXPECT_EQ(q(row(b, 0).note), QStringLiteral("Copying the media failed: could not create the media folder: ") +
                                     out_dir() + QStringLiteral("/A/A-Media. No partial files were left."));
    EXPECT_TRUE(fake_conversion_calls(conv).isEmpty());
}

// A session whose audio folder holds one large sparse file, copied into out_dir().
struct LargeCopy {
    QString conv = install_fake_converter(fake_dir());
    QString session = make_fake_session(sessions_dir(), QStringLiteral("Big"), QStringLiteral("ok"));
    QString target = out_dir() + QStringLiteral("/Big/Big-Media/big.wav");
    std::unique_ptr<vantrel_test::WholeApp> b = std::make_unique<vantrel_test::WholeApp>();

    LargeCopy() {
        QFile big(QFileInfo(session).absolutePath() + QStringLiteral("/Audio Files/big.wav"));
        QDir().mkpath(QFileInfo(big).absolutePath());
        if (!big.open(QIODevice::WriteOnly) || !big.resize(qint64(3) << 30)) ADD_FAILURE() << "no sparse file";
        set_converter(*b, conv);
        copy_media_into(*b, out_dir(), false);
        add_row(*b, session);
    }
};

TEST(MediaCopy, CancelDuringACopyRemovesThePartialFile) {
    LargeCopy run;
    vantrel_test::WholeApp& b = *run.b;
    b.convert();
    ASSERT_TRUE(b.copying());
    ASSERT_TRUE(wait_until([&] { return b.copyProgress() > 0; }));
    EXPECT_TRUE(QFileInfo::exists(run.target));
    EXPECT_TRUE(b.progressSub().endsWith(QStringLiteral(" of 3.0 GB copied"))) << u(b.progressSub());
    b.cancel();
    EXPECT_TRUE(b.cancelling());
    ASSERT_TRUE(wait_until([&] { return !b.cancelling(); }));
    EXPECT_FALSE(b.copying());
    EXPECT_FALSE(QFileInfo::exists(run.target));
    EXPECT_TRUE(wait_until([&] { return !b.copyThreadForTest(); }));
    EXPECT_TRUE(fake_conversion_calls(run.conv).isEmpty());
}

TEST(MediaCopy, QuittingDuringACopyStopsAndJoinsTheThread) {
    LargeCopy run;
    run.b->convert();
    ASSERT_TRUE(run.b->copying());
    ASSERT_TRUE(wait_until([&] { return QFileInfo::exists(run.target); }));
    run.b.reset();
    // The thread has ended before Backend went: its partial file is already rolled back.
    EXPECT_FALSE(QFileInfo::exists(run.target));
}

// ---- The real converter ----

TEST(RealConverter, DemoSessionCheckIsReadyWithItsCounts) {
    const QString folder = sessions_dir() + QStringLiteral("/Demo");
    ASSERT_EQ(QProcess::execute(vantrel_test::make_demo_session_path(), {folder}), 0);
    vantrel_test::WholeApp b;
    set_converter(b, vantrel_test::sesquin_path());
    add_row(b, folder + QStringLiteral("/Demo.ptx"));
    b.schedulePreflight(0);
    ASSERT_TRUE(wait_until([&] { return settled(b, 0); }));
    EXPECT_EQ(state(b, 0), kReady);
    EXPECT_EQ(b.stateText(0), kDemoCounts);
}

// A project name so long that "<name>-vantrel-report.txt" would pass 255 bytes: the report
// takes a shortened name, and the check and the saved report find it.
TEST(RealConverter, AReportNamePast255BytesIsShortenedAndFound) {
    const QString folder = sessions_dir() + QStringLiteral("/Demo");
    ASSERT_EQ(QProcess::execute(vantrel_test::make_demo_session_path(), {folder}), 0);
    vantrel_test::WholeApp b;
    set_converter(b, vantrel_test::sesquin_path());
    add_row(b, folder + QStringLiteral("/Demo.ptx"));
    const std::string long_name(245, 'L');  // "<name>.rpp" fits; "<name>-vantrel-report.txt" does not
    b.sessionQueue().setRowName(0, long_name);
    b.schedulePreflight(0);
    ASSERT_TRUE(wait_until([&] { return settled(b, 0); }));
    EXPECT_EQ(state(b, 0), kReady) << row(b, 0).note;
    EXPECT_EQ(b.stateText(0), kDemoCounts);

    QSignalSpy finished(&b, &Backend::reportsFinished);
    const QString reports = home() + QStringLiteral("/reports");
    QDir().mkpath(reports);
    b.saveReports(reports);
    ASSERT_TRUE(wait_until([&] { return finished.count() == 1; }));
    const int written = finished.takeFirst().at(0).toInt();
    EXPECT_EQ(written, 1) << b.saveNotice().toStdString();
    const QStringList saved = QDir(reports).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0], QString::fromStdString(long_name.substr(0, 236)) + QStringLiteral("-vantrel-report.txt"));
    EXPECT_TRUE(read_file(reports + u'/' + saved[0]).startsWith("vantrel conversion report"));
}

// The preview's banner says what the report under it says: where the project would go, and
// that the check wrote nothing.
TEST(RealConverter, DemoSessionPreviewNamesItsProjectFolderAndTheCheckOutputLine) {
    const QString folder = sessions_dir() + QStringLiteral("/Demo");
    ASSERT_EQ(QProcess::execute(vantrel_test::make_demo_session_path(), {folder}), 0);
    vantrel_test::WholeApp b;
    set_converter(b, vantrel_test::sesquin_path());
    add_row(b, folder + QStringLiteral("/Demo.ptx"));
    QSignalSpy ready(&b, &Backend::reportReady);
    b.previewReport(0);
    ASSERT_TRUE(wait_until([&] { return ready.count() == 1; }));
    const QList<QVariant> got = ready.takeFirst();
    const QString text = got.at(3).toString();
    const QString project = QDir::toNativeSeparators(QFileInfo(q(b.queueForTest().resolve_out(0))).path());
    EXPECT_EQ(project, QDir::toNativeSeparators(folder + QStringLiteral("/Demo")));
    EXPECT_EQ(got.at(2).toString(), project);
    EXPECT_TRUE(text.contains(QStringLiteral("The file will be written to:\n\n    ") + project + QStringLiteral("\n\n")))
        << u(text);
    const QString said = QStringLiteral("(not written: this was a check)");
    EXPECT_TRUE(text.contains(QStringLiteral("The output line below reads \"") + said + QStringLiteral("\". ")))
        << u(text);
    EXPECT_FALSE(text.contains(QStringLiteral("temporary"))) << u(text);
    bool outputLine = false;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("output "))) outputLine = line.endsWith(said);
    EXPECT_TRUE(outputLine) << "the report's own output line: " << u(text);
}

TEST(RealConverter, DemoSessionWithCopyMediaReadsItsAudioFromTheCopy) {
    const QString folder = sessions_dir() + QStringLiteral("/Demo");
    ASSERT_EQ(QProcess::execute(vantrel_test::make_demo_session_path(), {folder}), 0);
    vantrel_test::WholeApp b;
    set_converter(b, vantrel_test::sesquin_path());
    copy_media_into(b, out_dir(), false);
    add_row(b, folder + QStringLiteral("/Demo.ptx"));
    const std::string out = b.queueForTest().resolve_out(0);
    b.convert();
    ASSERT_TRUE(wait_until([&] { return !b.converting(); }));

    const QString media = out_dir() + QStringLiteral("/Demo/Demo-Media");
    EXPECT_TRUE(QFileInfo::exists(media + QStringLiteral("/Demo Tone.wav")));
    QFile project(q(out));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly)) << out;
    int files = 0;
    for (const QByteArray& line : project.readAll().split('\n')) {
        const QByteArray t = line.trimmed();
        if (!t.startsWith("FILE ")) continue;
        ++files;
        EXPECT_TRUE(t.startsWith("FILE \"" + media.toUtf8() + "/")) << t.toStdString();
    }
    EXPECT_GE(files, 1);
}

}  // namespace
