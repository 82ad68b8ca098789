// Sessions entering the queue through its intake: drops, folders by the library's rules,
// pastes and hand-overs, what is refused and named, and the save before an add returns.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "common/run_lock.h"
#include "common/undo_history.h"
#include "library/library_state.h"
#include "queue/queue_intake.h"
#include "support/queue_stand_in.h"
#include "support/test_env.h"

using vantrel_test::read_file;

using vantrel_test::write_home_file;
using vantrel_test::home_path;
using vantrel_test::kSessionHead;

namespace {

// Writes a file at a path relative to the test's home with the contents the helper gives by
// default, and returns its path. Tests that care about the bytes call write_home_file with their
// own.
QString session(const QString& rel) { return write_home_file(rel); }

// queue.tsv in a data folder of the test's home.
std::string queue_file() {
    // The path is the same for each Intake of a test, so two of them in one test write to one
    // queue.tsv. mkpath also succeeds when the folder is already there, so calling this again does
    // no harm.
    const QString dir = home_path(QStringLiteral("data"));
    QDir().mkpath(dir);
    return (dir + QStringLiteral("/queue.tsv")).toStdString();
}

// The queue's intake over a queue alone (each starts empty), folders opened by the library's
// rules.
struct Intake {
    Intake() : undo(lock), alone(queue_file()), intake(*alone.queue, undo, lock, &sessions_in_folder) {}
    SessionQueue& queue() { return *alone.queue; }
    // A live view of the rows, not a copy: it shows what a later add did, and references taken
    // from it must not be kept across a change of the queue.
    const vadodo::Queue& queueForTest() const { return alone.queue->queue(); }
    std::uint32_t queueRev() const { return alone.queue->rev(); }
    const UndoState& undoStateForTest() const { return undo.state(); }
    // Must name the same folder as queue_file() above, since
    // EveryRoadSavesTheQueueBeforeTheAddReturns looks there for queue.tsv.
    std::string dataDir() const { return home_path(QStringLiteral("data")).toStdString(); }
    void addPaths(const QStringList& p) { intake.addPaths(p); }
    void addUrls(const QList<QUrl>& u) { intake.addUrls(u); }
    void addHandedOver(const QStringList& p) { intake.addHandedOver(p); }
    void pasteFromClipboard() { intake.pasteFromClipboard(); }
    bool allQueued(const QStringList& p) const { return intake.allQueued(p); }

    // The order of these four counts. Members are built as declared, not as the constructor lists
    // them: undo needs lock, and intake is given the queue inside alone as well as undo and lock.
    // Moving intake up would hand it objects not yet built; being last, it is also destroyed
    // first.
    RunLock lock;
    UndoHistory undo;
    vantrel_test::StandAloneQueue alone;
    QueueIntake intake;
};

// Full paths, for tests where the folder or the exact spelling matters; queued_stems is the
// shorter form for tests about order and choice alone.
std::vector<std::string> queued_paths(Intake& b) {
    std::vector<std::string> out;
    for (const vadodo::QueueRow& r : b.queueForTest().rows) out.push_back(r.path);
    return out;
}

std::vector<std::string> queued_stems(Intake& b) {
    std::vector<std::string> out;
    for (const vadodo::QueueRow& r : b.queueForTest().rows) out.push_back(r.stem);
    return out;
}

// Local paths as a drop delivers them. fromLocalFile takes care of characters such as spaces,
// which a URL parsed from the bare text would treat differently.
QList<QUrl> urls(const QStringList& paths) {
    QList<QUrl> out;
    for (const QString& p : paths) out << QUrl::fromLocalFile(p);
    return out;
}

}  // namespace

TEST(Adding, FolderDropTakesItsSessionsAndSkipsBackupsAndOlderFormats) {
    session(QStringLiteral("drop/a.ptx"));
    // The extension counts in any case, so this one is a session like a.ptx.
    session(QStringLiteral("drop/B.PTX"));
    session(QStringLiteral("drop/a.ptf"));
    session(QStringLiteral("drop/a.bak.001.ptx"));
    session(QStringLiteral("drop/Session File Backups/a.ptx"));
    write_home_file(QStringLiteral("drop/notes.txt"), "hello");
    Intake b;
    QSignalSpy changed(&b.queue(), &SessionQueue::queueChanged);
    QSignalSpy older(&b.intake, &QueueIntake::olderSessionsRefused);
    // Only the folder itself is dropped, so which files count is decided by the folder rules and
    // not by the list of URLs.
    b.addUrls(urls({home_path(QStringLiteral("drop"))}));
    const std::string dir = home_path(QStringLiteral("drop")).toStdString();
    // a.ptx before B.PTX shows that case is ignored in the order: by plain byte values the capital
    // B would come first.
    EXPECT_EQ(queued_paths(b), (std::vector<std::string>{dir + "/a.ptx", dir + "/B.PTX"}));
    EXPECT_GE(changed.count(), 1);  // the undo step announces itself too
    // a.ptf lies in the folder but was not picked by name, so it is passed over in silence.
    // OlderSessionsAreNamedOnceAfterTheQueueChanged covers the same format given directly, where
    // it is named.
    EXPECT_EQ(older.count(), 0);
    for (const vadodo::QueueRow& r : b.queueForTest().rows) EXPECT_TRUE(r.checked);
}

TEST(Adding, FolderThatCannotBeListedAddsNothing) {
    Intake b;
    b.addUrls(urls({home_path(QStringLiteral("no such folder"))}));
    // A URL that is not a local file has no path to queue, even though it ends in .ptx.
    b.addUrls({QUrl(QStringLiteral("https://example.invalid/a.ptx"))});
    EXPECT_TRUE(b.queueForTest().rows.empty());
}

TEST(Adding, DroppedFilesAreQueuedInNaturalOrder) {
    // Numbers in names compare by value and letters without case: 9 comes before 9b and 10, where
    // plain text order would put "Take 10" first. With equal values the one without the leading
    // zero goes first, Mix2 before Mix02. Folders are compared before file names: "song 2" holds a
    // and y, so both come before x of "song 10", although x sorts before y by name.
    struct Case {
        QStringList files;  // in the order they are dropped
        std::vector<std::string> stems;
    } cases[] = {
        {{"n/Take 10.ptx", "n/take 9b.ptx", "n/Take 9.ptx"}, {"Take 9", "take 9b", "Take 10"}},
        {{"m/Mix02.ptx", "m/Mix2.ptx"}, {"Mix2", "Mix02"}},
        {{"song 10/x.ptx", "song 2/y.ptx", "song 2/a.ptx"}, {"a", "y", "x"}},
    };
    for (const Case& c : cases) {
        Intake b;
        QStringList paths;
        for (const QString& f : c.files) paths << session(f);
        b.addUrls(urls(paths));
        EXPECT_EQ(queued_stems(b), c.stems) << c.files.join(QLatin1Char(',')).toStdString();
        b.queue().clearRows();
    }
}

TEST(Adding, OlderSessionsAreNamedOnceAfterTheQueueChanged) {
    const QString old_one = session(QStringLiteral("o/old.pts"));
    const QString fresh = session(QStringLiteral("o/new.ptx"));
    const QString older_too = session(QStringLiteral("o/Older.PTF"));
    Intake b;
    // Both handlers append to this one list, which is how the order between signals of two
    // different objects can be checked; two separate spies would only give counts.
    QStringList order;
    QStringList names;
    QObject::connect(&b.queue(), &SessionQueue::queueChanged, [&] { order << QStringLiteral("queueChanged"); });
    QObject::connect(&b.intake, &QueueIntake::olderSessionsRefused, [&](const QStringList& n) {
        order << QStringLiteral("older");
        names = n;
    });
    b.addPaths({old_one, fresh, older_too});
    EXPECT_EQ(queued_stems(b), std::vector<std::string>{"new"});
    // The undo step and the change are announced first; the older sessions once, at the end.
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.count(QStringLiteral("older")), 1);
    EXPECT_EQ(order.last(), QStringLiteral("older"));
    EXPECT_EQ(order[order.size() - 2], QStringLiteral("queueChanged"));
    // Bare file names here, both in one signal, whereas sessionsRefused carries full paths.
    EXPECT_EQ(names, (QStringList{QStringLiteral("old.pts"), QStringLiteral("Older.PTF")}));
}

// The table holds two rules apart. A .ptx is refused only when it is empty, too short or
// recognised as something else, so text of no known format still gets its row and is left for
// later steps to judge. A file with another extension, such as image.png, is ignored without any
// refusal being named.
TEST(Adding, OnlyFilesThatMayBeSessionsAreQueuedAndARefusedSessionIsNamed) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool queued;
        const char* why;  // the refusal named, "" for none
    } cases[] = {
        {"session.ptx", kSessionHead, true, ""},
        {"text.ptx", "just some text that matches no known format", true, ""},
        {"image.ptx", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(20, '\0'), false, "notSession"},
        {"one byte.ptx", "x", false, "notSession"},
        {"empty.ptx", "", false, "empty"},
        {"empty.PTX", "", false, "empty"},
        {"project.ptx", "<REAPER_PROJECT 0.1", false, "notSession"},
        {"image.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(20, '\0'), false, ""},
    };
    for (const Case& c : cases) {
        Intake b;
        QSignalSpy refused(&b.intake, &QueueIntake::sessionsRefused);
        const QString path = write_home_file(QString::fromLatin1(c.name), c.bytes);
        b.addPaths({path});
        EXPECT_EQ(b.queueForTest().rows.size(), c.queued ? 1u : 0u) << c.name;
        if (*c.why == '\0') {
            EXPECT_EQ(refused.count(), 0) << c.name;
            continue;
        }
        // The signal carries the full paths first and the reason second; one refused file must
        // give exactly one signal.
        ASSERT_EQ(refused.count(), 1) << c.name;
        EXPECT_EQ(refused[0][0].toStringList(), QStringList{path}) << c.name;
        EXPECT_EQ(refused[0][1].toString(), QString::fromLatin1(c.why)) << c.name;
    }
    // A path that is not there, or that is relative (it means nothing to this process), is
    // named as not found.
    Intake b;
    QSignalSpy refused(&b.intake, &QueueIntake::sessionsRefused);
    const QString missing = home_path(QStringLiteral("missing.ptx"));
    session(QStringLiteral("here.ptx"));
    const QString was = QDir::currentPath();
    // here.ptx does exist in the home, so from this working folder the relative path would open.
    // Its refusal below therefore comes from being relative, not from a file that is absent.
    ASSERT_TRUE(QDir::setCurrent(vantrel_test::home()));
    b.addPaths({missing, QStringLiteral("here.ptx")});
    // The working folder belongs to the whole process, so it is put back before any assertion can
    // leave the test early.
    QDir::setCurrent(was);
    EXPECT_TRUE(b.queueForTest().rows.empty());
    ASSERT_EQ(refused.count(), 1);
    // Two files refused for the same reason share one signal, in the order they were given.
    EXPECT_EQ(refused[0][0].toStringList(), (QStringList{missing, QStringLiteral("here.ptx")}));
    EXPECT_EQ(refused[0][1].toString(), QStringLiteral("missing"));
}

// Whichever road a session comes by (launch arguments and the pickers through addPaths, a drop
// or a picker's URLs, a hand-over), queue.tsv holds it when the call returns: no timer stands
// between an add and the disk.
TEST(Adding, EveryRoadSavesTheQueueBeforeTheAddReturns) {
    // Each road is a label, used in the file name and in failure messages, with the call that adds
    // one path that way.
    const std::vector<std::pair<const char*, std::function<void(Intake&, const QString&)>>> roads = {
        {"paths", [](Intake& b, const QString& p) { b.addPaths({p}); }},
        {"urls", [](Intake& b, const QString& p) { b.addUrls(urls({p})); }},
        {"handed over", [](Intake& b, const QString& p) { b.addHandedOver({p}); }},
    };
    for (const auto& [road, add] : roads) {
        Intake b;
        const QString queue = QString::fromStdString(b.dataDir()) + QStringLiteral("/queue.tsv");
        // Removed after the Intake is built, so whatever is read below was written by the add
        // itself and not by an earlier round of this loop.
        QFile::remove(queue);
        // The real tab in the name tests the escaping as well: queue.tsv separates its fields by
        // tabs, so a raw one would split the path in two.
        const QString path = session(QStringLiteral("road/") + QString::fromLatin1(road) + QStringLiteral("\tname.ptx"));
        add(b, path);
        // Read straight after the call, with no event loop turn between them, so a save left to a
        // timer would not have happened yet.
        const QByteArray saved = read_file(queue);
        // The expected start of the row: for the first road the name is stored as paths\tname.ptx
        // with a backslash and a t, and the real tab after it ends the field.
        const QByteArray line = path.toUtf8().replace('\t', "\\t") + '\t';
        // The path must open a line, either the first of the file or one after a line break; found
        // in the middle of a row it would not count.
        EXPECT_TRUE(saved.startsWith(line) || saved.contains('\n' + line)) << road << ": " << saved.toStdString();
    }
}

TEST(Adding, AnUnreadableSessionIsNamed) {
    // A file its user may not read (root reads every file, so there it is a FIFO named like a
    // session, which must never block the window either).
    const QString locked = home_path(QStringLiteral("locked.ptx"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkfifo(locked.toLocal8Bit().constData(), 0600), 0);
    } else {
        session(QStringLiteral("locked.ptx"));
        // Write permission alone: the file exists and is a regular one, so the refusal can only
        // come from failing to read it.
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::WriteOwner));
    }
    Intake b;
    QSignalSpy refused(&b.intake, &QueueIntake::sessionsRefused);
    b.addPaths({locked});
    EXPECT_TRUE(b.queueForTest().rows.empty());
    ASSERT_EQ(refused.count(), 1);
    // The reason follows the branch taken above, since the FIFO used for root is turned down for
    // its kind and not for its permissions.
    EXPECT_EQ(refused[0][1].toString(), ::geteuid() == 0 ? QStringLiteral("notRegular") : QStringLiteral("unreadable"));
}

TEST(Adding, AFifoNamedLikeASessionIsRefusedWithoutBlocking) {
    const QString pipe = home_path(QStringLiteral("pipe.ptx"));
    // Opening a FIFO to read normally waits until something opens it to write. Nothing does here,
    // so an intake that simply opened the file would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    Intake b;
    QSignalSpy refused(&b.intake, &QueueIntake::sessionsRefused);
    b.addPaths({pipe});
    EXPECT_TRUE(b.queueForTest().rows.empty());
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused[0][1].toString(), QStringLiteral("notRegular"));
}

// A backslash is a character of a name here, not a separator: such a session is queued as it is.
TEST(Adding, ABackslashInANameIsPartOfTheName) {
    // In C++ source each doubled backslash is a single one in the name, so this is the file
    // "Song\2.ptx" in the folder "Mix\Final". Compare
    // PathsAlreadyQueuedAreSkippedButTheQueueStillAnnouncesTheCall, where backslashes stand for
    // separators in a path that names no file as spelled.
    const QString path = session(QStringLiteral("Mix\\Final/Song\\2.ptx"));
    Intake b;
    QSignalSpy refused(&b.intake, &QueueIntake::sessionsRefused);
    b.addPaths({path});
    EXPECT_EQ(refused.count(), 0);
    ASSERT_EQ(b.queueForTest().rows.size(), 1u);
    EXPECT_EQ(QString::fromStdString(b.queueForTest().rows[0].path), path);
}

TEST(Adding, AFolderHandedOverQueuesItsSessionsByTheLibrarysRules) {
    // A folder of sessions and a session's own folder, as a second launch or the command
    // line hands them: backups, older formats and resource forks are left out.
    const QString songs = home_path(QStringLiteral("songs"));
    // Song 10 is written before Song 2, so the order expected below cannot come from the order of
    // creation.
    session(QStringLiteral("songs/Song 10/Song 10.ptx"));
    session(QStringLiteral("songs/Song 2/Song 2.ptx"));
    session(QStringLiteral("songs/Song 2/Song 2.bak.001.ptx"));
    session(QStringLiteral("songs/Song 2/Session File Backups/Song 2.ptx"));
    session(QStringLiteral("songs/Song 2/._Song 2.ptx"));
    session(QStringLiteral("songs/Old/Old.ptf"));
    Intake b;
    QSignalSpy refused(&b.intake, &QueueIntake::sessionsRefused);
    QSignalSpy older(&b.intake, &QueueIntake::olderSessionsRefused);
    b.addPaths({songs});
    EXPECT_EQ(queued_stems(b), (std::vector<std::string>{"Song 2", "Song 10"}));
    EXPECT_EQ(refused.count(), 0);
    EXPECT_EQ(older.count(), 0);

    // The folder given is now the session's own, with the .ptx directly inside it; the backup
    // copies and the "._" file beside it must still be left out.
    Intake own;
    own.addPaths({songs + QStringLiteral("/Song 2")});
    EXPECT_EQ(queued_stems(own), std::vector<std::string>{"Song 2"});
}

TEST(Adding, AFolderWithoutSessionsIsNamedWhicheverWayItCame) {
    write_home_file(QStringLiteral("bare/notes.txt"), "hello");
    // The only session lies in a backup folder, which the rules skip, so the folder counts as
    // having none.
    session(QStringLiteral("bare/Session File Backups/x.ptx"));
    const QString bare = home_path(QStringLiteral("bare"));
    for (int way = 0; way < 2; ++way) {
        Intake b;
        QSignalSpy refused(&b.intake, &QueueIntake::sessionsRefused);
        if (way == 0)
            b.addPaths({bare});
        else
            b.addUrls(urls({bare}));
        EXPECT_TRUE(b.queueForTest().rows.empty()) << way;
        ASSERT_EQ(refused.count(), 1) << way;
        EXPECT_EQ(refused[0][0].toStringList(), QStringList{bare}) << way;
        EXPECT_EQ(refused[0][1].toString(), QStringLiteral("noSessions")) << way;
    }
}

TEST(Adding, SessionsHandedOverShowTheirFirstRow) {
    const QString one = session(QStringLiteral("h/One.ptx"));
    const QString two = session(QStringLiteral("h/Two.ptx"));
    Intake b;
    b.addPaths({one});
    QSignalSpy shown(&b.intake, &QueueIntake::handedOverShown);
    b.addHandedOver({two});
    ASSERT_EQ(shown.count(), 1);
    // The signal carries a row index: One took row 0 before, so Two is row 1.
    EXPECT_EQ(shown[0][0].toInt(), 1);
    // Nothing new, nothing shown.
    b.addHandedOver({two, home_path(QStringLiteral("h/none.ptx"))});
    EXPECT_EQ(shown.count(), 1);
}

TEST(Adding, PathsAlreadyQueuedAreSkippedButTheQueueStillAnnouncesTheCall) {
    const QString a = session(QStringLiteral("d/Song.ptx"));
    Intake b;
    b.addPaths({a, a});
    ASSERT_EQ(b.queueForTest().rows.size(), 1u);
    // Backslashes and doubled separators reach the queue as single "/".
    QString other_case = a;
    // Differs from the queued path in two ways at once, a doubled separator and the case of the
    // name; neither may make it a second row.
    other_case.replace(QStringLiteral("/Song.ptx"), QStringLiteral("//SONG.ptx"));
    // The spy, the revision and the step count are all taken after the first add, so the checks
    // below concern the second call alone.
    QSignalSpy changed(&b.queue(), &SessionQueue::queueChanged);
    const std::uint32_t rev = b.queueRev();
    const std::size_t steps = b.undoStateForTest().undoStack.size();
    b.addPaths({other_case, QString(other_case).replace(QLatin1Char('/'), QLatin1Char('\\'))});
    EXPECT_EQ(b.queueForTest().rows.size(), 1u);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(b.undoStateForTest().undoStack.size(), steps) << "no step for nothing added";
    // The announcement does not mean a change: the revision stays where it was, as no row was
    // added.
    EXPECT_EQ(b.queueRev(), rev);

    Intake fresh;
    fresh.addPaths({QString(a).replace(QStringLiteral("/Song.ptx"), QStringLiteral("//Song.ptx"))
                        .replace(QLatin1Char('/'), QLatin1Char('\\'))});
    EXPECT_EQ(queued_paths(fresh), std::vector<std::string>{a.toStdString()});
}

TEST(Adding, PastedTextWithQuotesUrlsAndCrLfGivesCleanPaths) {
    const QString a = session(QStringLiteral("p/First Song.ptx"));
    const QString c = session(QStringLiteral("p/Third.ptx"));
    const QString d = session(QStringLiteral("p/Fourth.ptx"));
    Intake b;
    // Each line has its own trouble: a quoted path, an empty line, leading spaces before a file
    // URL, a doubled carriage return, and a plain path with a line break at the end.
    QGuiApplication::clipboard()->setText(QLatin1Char('"') + a + QStringLiteral("\"\r\n\r\n  ") +
                                          QUrl::fromLocalFile(c).toString() + QStringLiteral("\r\r\n") + d +
                                          QStringLiteral("\n"));
    b.pasteFromClipboard();
    // A paste keeps the order of its text. Sorted as a drop is, Fourth would come before Third.
    EXPECT_EQ(queued_stems(b), (std::vector<std::string>{"First Song", "Third", "Fourth"}));

    // White space alone adds nothing and announces nothing.
    QSignalSpy changed(&b.queue(), &SessionQueue::queueChanged);
    QGuiApplication::clipboard()->setText(QStringLiteral(" \r\n\t"));
    b.pasteFromClipboard();
    EXPECT_EQ(changed.count(), 0);
}

TEST(Adding, AllQueuedAnswersOnlyWhenEveryPathIsAQueuedFile) {
    const QString a = session(QStringLiteral("q/A.ptx"));
    const QString c = session(QStringLiteral("q/C.ptx"));
    Intake b;
    b.addPaths({a, c});
    // An empty list answers false, although "every path is queued" would hold for it in the strict
    // sense.
    EXPECT_FALSE(b.allQueued({}));
    // A folder is not a queued file, even when both sessions inside it have rows.
    EXPECT_FALSE(b.allQueued({a, home_path(QStringLiteral("q"))}));
    EXPECT_FALSE(b.allQueued({a, home_path(QStringLiteral("q/B.ptx"))}));
    // The comparison treats backslashes as separators and ignores case, so these spellings match
    // their rows although no file is named that way on a disk that tells case apart.
    EXPECT_TRUE(b.allQueued({QString(a).replace(QLatin1Char('/'), QLatin1Char('\\')),
                             QString(c).replace(QLatin1Char('/'), QLatin1Char('\\')).toLower()}));
}

