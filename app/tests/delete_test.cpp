// Deleting marked conversions: the plan texts, what goes to the trash (whole project folders
// or only project and report), putting trashed items back, and items the trash cannot take.
// The history owner over a stand-in host; the undo of a delete is with the undo tests.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <functional>

#include "history/history.h"
#include "support/delete_fixture.h"
#include "support/history_stand_in.h"
#include "support/test_env.h"

using vantrel_test::read_file;

namespace {

using vantrel_test::exists;
using vantrel_test::HistoryStandIn;
using vantrel_test::record;
using vantrel_test::write_file;

// The suite adds nothing of its own: root, trash, safe(), beside(), holdingSession() and load()
// come from the fixture. root is the Music folder inside the test's home, as the paths relative to
// home further down show.
class Delete : public vantrel_test::DeleteFixture {};

// One History and one set of three records serve the whole table; only the marks change between
// cases, so each plan has to follow from the current marks alone.
TEST_F(Delete, PlanTexts) {
    struct Case {
        const char* what;
        QList<int> marks;
        QString plan;
    };
    // The wording differs between one kept folder and several, so both forms are spelled out. They
    // are appended to the size line after a blank line.
    const QString keptOne = QStringLiteral(
        "\n\nOne project is in a folder that contains a Pro Tools session. That folder is kept; "
        "only the project file and report are deleted.");
    const QString keptTwo = QStringLiteral(
        "\n\n2 projects are in folders that contain Pro Tools sessions. Those folders are kept; "
        "only the project files and reports are deleted.");
    // The rows are 0 to 2, so -1 and 3 lie just past either end and must give the same empty plan
    // as no marks. The sizes add up: 4 KB for Alpha's whole folder and 2 KB each for Beta and
    // Gamma, whose folders stay, make 8 KB with 2 kept folders.
    const Case cases[] = {
        {"nothing marked", {}, QString()},
        {"marks outside the list", {-1, 3}, QString()},
        {"a safe folder, counted whole", {0}, QStringLiteral("1 conversion, 4 KB on disk.")},
        {"beside its session", {1}, QStringLiteral("1 conversion, 2 KB on disk.") + keptOne},
        {"all three", {0, 1, 2}, QStringLiteral("3 conversions, 8 KB on disk.") + keptTwo},
    };
    // The host is declared before the History built over it, so it is destroyed after it.
    HistoryStandIn host;
    History b(host, host.reports, host.undo);
    // The order matters, because marks are row numbers: Alpha is 0, Beta 1 and Gamma 2. Nothing is
    // marked at first.
    load(b.model(), {safe(QStringLiteral("Alpha")), beside(QStringLiteral("Beta")),
             holdingSession(QStringLiteral("Gamma"))}, {});
    for (const Case& c : cases) {
        // Marks replace the earlier ones instead of adding to them; otherwise the case {1} would
        // still count Alpha from the case {0} before it.
        b.model().setMarks(c.marks);
        EXPECT_EQ(b.deletePlan(), c.plan) << c.what;
    }
    // A report the run moved into the row's report folder counts with its project's folder.
    Conversion apart = safe(QStringLiteral("Delta"));
    // The report inside the folder goes first, so the expected total, still 4 KB, has to include
    // the 1024 bytes now lying in Reports.
    QFile::remove(apart.report);
    apart.report = write_file(root + QStringLiteral("/Reports/Delta-vantrel-report.txt"), 1024);
    load(b.model(), {apart}, {0});
    EXPECT_EQ(b.deletePlan(), QStringLiteral("1 conversion, 4 KB on disk."));
}

// Both notes are worked out from the marks and from what is on disk at the time of the call, so
// the test changes one or the other and asks again.
TEST_F(Delete, LastCopyAndSharedAudioNotes) {
    HistoryStandIn host;
    History b(host, host.reports, host.undo);
    Conversion a = safe(QStringLiteral("Alpha"));
    Conversion c = safe(QStringLiteral("Gamma"));
    // Without the session's Audio Files folder, the audio beside Gamma's project is the only copy
    // left.
    QDir(QFileInfo(c.source).absolutePath() + QStringLiteral("/Audio Files")).removeRecursively();
    // Gamma is loaded but not marked, so its last copy must not be counted yet.
    load(b.model(), {a, beside(QStringLiteral("Beta")), c}, {0, 1});
    EXPECT_EQ(b.deleteLastCopyCount(), 0);
    EXPECT_EQ(b.firstLastCopyFolder(), QString());
    EXPECT_EQ(b.deleteSharedNote(), QString());

    // This folder lies beside the folders of Alpha and Gamma, which makes it audio that other
    // projects may share.
    QDir().mkpath(root + QStringLiteral("/Projects/Converted Audio"));
    // The marks are out of row order on purpose: Gamma, row 2, is the one last copy among the
    // three whichever place it has in the list.
    b.model().setMarks({2, 0, 1});
    EXPECT_EQ(b.deleteLastCopyCount(), 1);
    EXPECT_EQ(b.firstLastCopyFolder(), root + QStringLiteral("/Projects/Gamma"));
    EXPECT_EQ(b.deleteSharedNote(),
              QStringLiteral("Audio shared with other projects stays where it is, in ") + root +
                  QStringLiteral("/Projects/Converted Audio."));
    // With a second shared folder there is no longer one path to name, so the note turns to its
    // general wording. The marks are not set again, which shows that the note is not kept from the
    // earlier call.
    QDir().mkpath(root + QStringLiteral("/Converted Audio"));  // beside Beta's folder
    EXPECT_EQ(b.deleteSharedNote(), QStringLiteral(
        "Audio shared with other projects stays where it is, in the folders beside these."));
}

// The files differ in size (100, 7 and 5 bytes), so a size is enough to tell which of them lies at
// a path.
TEST_F(Delete, PutBackNeverReplacesWhatIsThere) {
    HistoryStandIn host;
    History b(host, host.reports, host.undo);
    const QString file = write_file(root + QStringLiteral("/Song/Song.rpp"), 100);
    TrashedFile t;
    ASSERT_TRUE(b.sendToTrash(file, t));
    write_file(file, 7);  // a new project under the old name
    // restoreFromTrash() changes the items it is given. It works on a copy here, so t keeps the
    // original trash path to compare with.
    std::vector<TrashedFile> items{t};
    EXPECT_FALSE(History::restoreFromTrash(items));
    EXPECT_EQ(read_file(file).size(), 7);
    // A refused item keeps its trash path. If it were cleared, the file would still be in the
    // trash but could no longer be put back by the second try below.
    EXPECT_EQ(items[0].trashPath, t.trashPath);
    EXPECT_TRUE(exists(t.trashPath));
    QFile::remove(file);
    EXPECT_TRUE(History::restoreFromTrash(items));
    EXPECT_EQ(read_file(file).size(), 100);
    // An empty trash path marks an item as put back, and that is why the next call finds nothing
    // to do and returns false.
    EXPECT_TRUE(items[0].trashPath.isEmpty());
    EXPECT_FALSE(History::restoreFromTrash(items));  // nothing left to put back
    // Same names in the trash get their own places.
    TrashedFile second, third;
    // The 100 byte file was put back above, so it goes to the trash first and the 5 byte one
    // follows under the same name. Sharing a place would lose one of them.
    ASSERT_TRUE(b.sendToTrash(file, second));
    write_file(file, 5);
    ASSERT_TRUE(b.sendToTrash(file, third));
    EXPECT_NE(second.trashPath, third.trashPath);
    EXPECT_EQ(read_file(second.trashPath).size(), 100);
    EXPECT_EQ(read_file(third.trashPath).size(), 5);
    // Nothing at the path is no failure and moves nothing.
    TrashedFile none;
    // A path with no file counts as success. The item still records the path asked for, and its
    // empty trash path tells that nothing was moved.
    EXPECT_TRUE(b.sendToTrash(root + QStringLiteral("/gone.rpp"), none));
    EXPECT_EQ(none.path, root + QStringLiteral("/gone.rpp"));
    EXPECT_TRUE(none.trashPath.isEmpty());
}

TEST_F(Delete, TrashThatCannotTakeTheFolderKeepsIt) {
    HistoryStandIn host;
    History b(host, host.reports, host.undo);
    const Conversion a = safe(QStringLiteral("Alpha"));
    load(b.model(), {a}, {0});
    // The trash cannot be made: its data folder is a file.
    write_file(vantrel_test::home() + QStringLiteral("/blocked"), 1);
    // The desktop trash lives under XDG_DATA_HOME. With a plain file there, no folder can be made
    // below it, whichever user runs the test.
    qputenv("XDG_DATA_HOME", (vantrel_test::home() + QStringLiteral("/blocked")).toLocal8Bit());
    // A spy records only what is emitted after it is made, so it has to exist before
    // deleteMarked() is called.
    QSignalSpy deleted(&b, &History::conversionsDeleted);

    b.deleteMarked();

    // No event loop runs in between, so the signal must have been emitted by the time
    // deleteMarked() returns.
    ASSERT_EQ(deleted.count(), 1);
    // The first argument is the number of conversions that went, the second the text about
    // trouble.
    EXPECT_EQ(deleted[0][0].toInt(), 0);
    EXPECT_EQ(deleted[0][1].toString(),
              QStringLiteral("Alpha could not be moved to the trash, so it was kept. Delete it "
                             "manually if you no longer need it."));
    EXPECT_TRUE(exists(a.output));
    EXPECT_TRUE(exists(root + QStringLiteral("/Projects/Alpha/Alpha-Media/a.WAV")));
    EXPECT_EQ(b.model().records().size(), 1u);
    EXPECT_EQ(b.markedCount(), 1);  // nothing went, so the marks stay
}

// Three outcomes in one delete: Alpha goes whole, Beta loses only its report and Gamma only its
// project. One failure must neither stop the others nor take its record out of the history.
TEST_F(Delete, LockedFileKeepsItsConversionOthersGo) {
    HistoryStandIn host;
    History b(host, host.reports, host.undo);
    const Conversion a = safe(QStringLiteral("Alpha"));
    const Conversion be = beside(QStringLiteral("Beta"));
    const Conversion g = beside(QStringLiteral("Gamma"));
    // The marks are given as 1, 0, 2 so that the order of the undo items at the end can be told
    // from the row order.
    load(b.model(), {a, be, g}, {1, 0, 2});
    // Beta's project is in use; Gamma's report sits where the trash is refused.
    b.setTrashMover([&](const QString& path) {
        // Locked and Refused both leave the file in place but are told differently: Locked adds
        // the paragraph about files in use, so that paragraph names Beta and not Gamma.
        if (path == be.output) return trash_platform::Move{trash_platform::Outcome::Locked, {}};
        if (path == g.report) return trash_platform::Move{trash_platform::Outcome::Refused, {}};
        // Other paths really move to the trash, so the checks on disk below see true results.
        return trash_platform::move_to_trash(path);
    });
    QSignalSpy deleted(&b, &History::conversionsDeleted);

    b.deleteMarked();

    ASSERT_EQ(deleted.count(), 1);
    // Only Alpha counts. Beta and Gamma each lost a part, but their conversions stay in the
    // history.
    EXPECT_EQ(deleted[0][0].toInt(), 1);
    EXPECT_EQ(deleted[0][1].toString(),
              QStringLiteral("Only part of these went to the trash, so their conversions were kept: "
                             "Beta (report), Gamma (project file). Ctrl+Z puts those parts back.\n\n"
                             "Could not delete Beta. Some files are in use. If the project is open in "
                             "REAPER, close the project and try again."));
    ASSERT_EQ(b.model().records().size(), 2u);
    EXPECT_EQ(b.markedCount(), 0);  // something went
    EXPECT_TRUE(exists(be.output));
    EXPECT_FALSE(exists(be.report));  // the report is tried even when the project stayed
    EXPECT_FALSE(exists(g.output));
    EXPECT_TRUE(exists(g.report));
    // The undo step holds just what moved, in the order of the marks: Beta's report (row 1),
    // Alpha's whole folder as a single item (row 0), then Gamma's project (row 2).
    const std::vector<TrashedFile>& items = host.undo.undoSteps().back().trashed;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].path, be.report);
    EXPECT_EQ(items[1].path, root + QStringLiteral("/Projects/Alpha"));
    EXPECT_EQ(items[2].path, g.output);
}

// A conversion that stayed is never told as deleted: one of which nothing moved was kept, one of
// which a part went says which part (the undo step holds it), and the last copy's paragraph names
// only conversions that went.
TEST_F(Delete, TroubleTellsWhatBecameOfEachConversion) {
    using trash_platform::Outcome;
    // A case gives the trash's two answers and what must follow from them: the count told, the
    // text and the size of the undo step.
    struct Case {
        const char* what;
        Outcome project, report;  // the trash's answer for Alpha's project and report
        int gone;
        QString trouble;
        int trashed;  // items the undo step holds
    };
    // This paragraph is expected only where an answer is Locked, and there it follows the text
    // about the part that went.
    const QString inUse = QStringLiteral(
        "Could not delete Alpha. Some files are in use. If the project is open in REAPER, close the "
        "project and try again.");
    // The audio is a last copy in each case, yet its paragraph is expected only when both files
    // moved. In the others the conversion stays, so saying that its project was deleted would be
    // false.
    const Case cases[] = {
        {"the report in use", Outcome::Moved, Outcome::Locked, 0,
         QStringLiteral("Only part of Alpha (project file) went to the trash, so its conversion was kept. "
                        "Ctrl+Z puts that part back.\n\n") + inUse, 1},
        {"the report refused", Outcome::Moved, Outcome::Refused, 0,
         QStringLiteral("Only part of Alpha (project file) went to the trash, so its conversion was kept. "
                        "Ctrl+Z puts that part back."), 1},
        {"both refused", Outcome::Refused, Outcome::Refused, 0,
         QStringLiteral("Alpha could not be moved to the trash, so it was kept. Delete it manually if you no "
                        "longer need it."), 0},
        {"both moved", Outcome::Moved, Outcome::Moved, 1,
         QStringLiteral("The audio in Alpha is the only copy on this machine, so that audio was kept. The "
                        "project files and reports were deleted. Move the audio to a safe location, or "
                        "delete those folders manually."), 2},
    };
    // Each case starts from an empty disk, an empty trash and a new host, so back() below cannot
    // return a step from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root).removeRecursively();
        QDir(trash).removeRecursively();
        HistoryStandIn host;
        History b(host, host.reports, host.undo);
        Conversion a = safe(QStringLiteral("Alpha"));
        // Making the audio a last copy keeps the folder from going whole. The project and the
        // report are then sent to the trash one by one, and the mover can answer for each.
        QDir(QFileInfo(a.source).absolutePath() + QStringLiteral("/Audio Files")).removeRecursively();
        load(b.model(), {a}, {0});
        b.setTrashMover([&](const QString& path) {
            const Outcome o = path == a.output ? c.project : c.report;
            // Any answer but Moved is returned without touching the disk, so the file stays where
            // it was.
            return o == Outcome::Moved ? trash_platform::move_to_trash(path) : trash_platform::Move{o, {}};
        });
        QSignalSpy deleted(&b, &History::conversionsDeleted);

        b.deleteMarked();

        ASSERT_EQ(deleted.count(), 1);
        EXPECT_EQ(deleted[0][0].toInt(), c.gone);
        EXPECT_EQ(deleted[0][1].toString(), c.trouble);
        // When both are refused the step is still looked up and must hold no items.
        EXPECT_EQ(int(host.undo.undoSteps().back().trashed.size()), c.trashed);
        EXPECT_EQ(exists(a.output), c.project != Outcome::Moved);
    }
}

// Three records leave for two marks: Alpha, a record whose files are not on disk, and an unmarked
// twin of Alpha.
TEST_F(Delete, LastCopyKeepsTheMediaAndRecordsSharingAKeyLeaveTogether) {
    HistoryStandIn host;
    History b(host, host.reports, host.undo);
    Conversion a = safe(QStringLiteral("Alpha"));
    QDir(QFileInfo(a.source).absolutePath() + QStringLiteral("/Audio Files")).removeRecursively();
    Conversion twin = a;  // the same project, recorded twice under another spelling
    // The path is put in capitals and then the root is restored, so only the part below it
    // differs, as in PROJECTS/ALPHA/ALPHA.RPP against Projects/Alpha/Alpha.rpp.
    twin.output = a.output.toUpper().replace(root.toUpper(), root);
    twin.runId = 2;
    // Nothing is ever written under Nope. A record without files has nothing to move and must
    // still leave the history.
    Conversion missing = record(QStringLiteral("Gone"), QString(), root + QStringLiteral("/Nope/Gone.rpp"),
                                root + QStringLiteral("/Nope/Gone-vantrel-report.txt"));
    // The twin is row 0 and stays unmarked; it has to leave only because it shares Alpha's key.
    load(b.model(), {twin, a, missing}, {1, 2});
    // Makes sure that loading kept the order, since mark 1 has to mean Alpha for the rest to hold.
    ASSERT_EQ(b.model().at(1)->output, a.output);
    QSignalSpy deleted(&b, &History::conversionsDeleted);

    b.deleteMarked();

    ASSERT_EQ(deleted.count(), 1);
    // Alpha and Gone are counted. The twin leaves with Alpha but does not raise the number.
    EXPECT_EQ(deleted[0][0].toInt(), 2);
    EXPECT_EQ(deleted[0][1].toString(),
              QStringLiteral("The audio in Alpha is the only copy on this machine, so that audio "
                             "was kept. The project files and reports were deleted. Move the "
                             "audio to a safe location, or delete those folders manually."));
    EXPECT_TRUE(b.model().records().empty());
    EXPECT_TRUE(exists(root + QStringLiteral("/Projects/Alpha/Alpha-Media/a.WAV")));
    EXPECT_FALSE(exists(a.output));
    EXPECT_FALSE(exists(a.report));
}

// What one conversion's delete takes, over folders shared with other files, records moved or
// edited since, and paths that name what the run never wrote.
TEST_F(Delete, TakesOnlyWhatTheConversionMade) {
    const QString docs = vantrel_test::home() + QStringLiteral("/Documents");
    const QString projects = root + QStringLiteral("/Projects");
    struct Case {
        const char* what;
        // A function rather than a ready record, because the loop empties the folders before each
        // case and the files must be written after that.
        std::function<Conversion()> make;
        // Compared as a whole and in order, so one item too many fails the case as surely as one
        // too few.
        QStringList gone;  // relative to home
        QStringList kept;
    };
    const auto own = [&](const QString& name) {
        Conversion c = safe(name);
        return c;
    };
    const Case cases[] = {
        {"its own folder holding only its files goes whole",
         [&] { return own(QStringLiteral("Solo")); },
         {QStringLiteral("Music/Projects/Solo")}, {}},
        {"a shared Projects folder: only the project, its report and media",
         [&] {
             const Conversion c = record(QStringLiteral("Song"), QString(), write_file(projects + QStringLiteral("/Song.rpp"), 10),
                                         write_file(projects + QStringLiteral("/Song-vantrel-report.txt"), 10));
             write_file(projects + QStringLiteral("/Song-Media/s.wav"), 10);
             // Two more projects and a loose take make the folder a shared one, so only what is
             // named after Song may go.
             write_file(projects + QStringLiteral("/Other.rpp"), 10);
             write_file(projects + QStringLiteral("/Third.rpp"), 10);
             write_file(projects + QStringLiteral("/take.wav"), 10);
             return c;
         },
         {QStringLiteral("Music/Projects/Song.rpp"), QStringLiteral("Music/Projects/Song-vantrel-report.txt"),
          QStringLiteral("Music/Projects/Song-Media")},
         {QStringLiteral("Music/Projects/Other.rpp"), QStringLiteral("Music/Projects/Third.rpp"),
          QStringLiteral("Music/Projects/take.wav")}},
        {"a project saved straight into Documents",
         [&] {
             // The loop has put letter.odt into Documents, so the folder holds something foreign
             // and must not go whole.
             return record(QStringLiteral("Song"), QString(), write_file(docs + QStringLiteral("/Song.rpp"), 10),
                           write_file(docs + QStringLiteral("/Song-vantrel-report.txt"), 10));
         },
         {QStringLiteral("Documents/Song.rpp"), QStringLiteral("Documents/Song-vantrel-report.txt")},
         {QStringLiteral("Documents")}},
        {"its own folder with a take recorded in REAPER keeps the folder and the take",
         [&] {
             Conversion c = own(QStringLiteral("Rec"));
             // The take lies in Media, not in Rec-Media. It stops the folder from going whole, and
             // the conversion's own three items go one by one instead.
             write_file(projects + QStringLiteral("/Rec/Media/take2.wav"), 10);
             return c;
         },
         {QStringLiteral("Music/Projects/Rec/Rec.rpp"), QStringLiteral("Music/Projects/Rec/Rec-vantrel-report.txt"),
          QStringLiteral("Music/Projects/Rec/Rec-Media")},
         {QStringLiteral("Music/Projects/Rec/Media/take2.wav")}},
        {"a media folder holding more than media stays",
         [&] {
             Conversion c = own(QStringLiteral("Notes"));
             // One text file is enough to keep the whole media folder, including the a.WAV that
             // came with the conversion.
             write_file(projects + QStringLiteral("/Notes/Notes-Media/notes.txt"), 10);
             return c;
         },
         {QStringLiteral("Music/Projects/Notes/Notes.rpp"), QStringLiteral("Music/Projects/Notes/Notes-vantrel-report.txt")},
         {QStringLiteral("Music/Projects/Notes/Notes-Media/notes.txt"), QStringLiteral("Music/Projects/Notes/Notes-Media/a.WAV")}},
        {"a record moved to a project in a shared folder",
         [&] {
             Conversion c = own(QStringLiteral("Moved"));
             // Only the project path changes; the report path still points into the old folder.
             // That folder stays complete, its report included.
             c.output = write_file(docs + QStringLiteral("/Moved.rpp"), 10);
             write_file(docs + QStringLiteral("/letter.odt"), 10);
             return c;
         },
         {QStringLiteral("Documents/Moved.rpp")},
         {QStringLiteral("Documents/letter.odt"), QStringLiteral("Music/Projects/Moved")}},
        {"a report path naming another file",
         [&] {
             Conversion c = own(QStringLiteral("Hostile"));
             // The thesis does not carry the report's name and stays. The real report is no longer
             // named by the record, so it stays too and keeps the folder from going whole.
             c.report = write_file(docs + QStringLiteral("/thesis.txt"), 10);
             return c;
         },
         {QStringLiteral("Music/Projects/Hostile/Hostile.rpp"), QStringLiteral("Music/Projects/Hostile/Hostile-Media")},
         {QStringLiteral("Documents/thesis.txt"), QStringLiteral("Music/Projects/Hostile/Hostile-vantrel-report.txt")}},
        {"a report the run moved into the row's report folder goes with the whole folder",
         [&] {
             Conversion c = own(QStringLiteral("Apart"));
             // With its report gone, the folder holds only the project and its media and can go
             // whole; the report in Reports follows as a second item.
             QFile::remove(c.report);
             c.report = write_file(root + QStringLiteral("/Reports/Apart-vantrel-report.txt"), 10);
             write_file(root + QStringLiteral("/Reports/Other-vantrel-report.txt"), 10);
             return c;
         },
         {QStringLiteral("Music/Projects/Apart"), QStringLiteral("Music/Reports/Apart-vantrel-report.txt")},
         {QStringLiteral("Music/Reports/Other-vantrel-report.txt")}},
        {"a report folder's report goes with a project in a shared folder",
         [&] {
             // The report lies far from the project but carries its name, Song, and that lets it
             // go along.
             return record(QStringLiteral("Song"), QString(), write_file(docs + QStringLiteral("/Song.rpp"), 10),
                           write_file(root + QStringLiteral("/Reports/Song-vantrel-report.txt"), 10));
         },
         {QStringLiteral("Documents/Song.rpp"), QStringLiteral("Music/Reports/Song-vantrel-report.txt")},
         {QStringLiteral("Documents/letter.odt")}},
        {"a report folder's file named for another project stays",
         [&] {
             Conversion c = own(QStringLiteral("Named"));
             QFile::remove(c.report);
             // The record names this file as its report, but the file name belongs to Other, so it
             // stays while the project's folder goes.
             c.report = write_file(root + QStringLiteral("/Reports/Other-vantrel-report.txt"), 10);
             return c;
         },
         {QStringLiteral("Music/Projects/Named")}, {QStringLiteral("Music/Reports/Other-vantrel-report.txt")}},
        {"a project path naming a folder",
         [&] { return record(QStringLiteral("Dir"), QString(), docs, QString()); },
         {}, {QStringLiteral("Documents/letter.odt")}},
        {"a project path naming a file that is no project",
         [&] {
             return record(QStringLiteral("Odt"), QString(), write_file(docs + QStringLiteral("/letter.odt"), 10),
                           QString());
         },
         {}, {QStringLiteral("Documents/letter.odt")}},
        {"a project path that climbs out with ..",
         [&] {
             write_file(docs + QStringLiteral("/Song.rpp"), 10);
             // From Music/Projects/X the three steps up lead to Projects, Music and home, so the
             // path means Documents/Song.rpp. X is never made, and the undo item must hold the
             // resolved path.
             return record(QStringLiteral("Song"), QString(), projects + QStringLiteral("/X/../../../Documents/Song.rpp"),
                           QString());
         },
         {QStringLiteral("Documents/Song.rpp")}, {QStringLiteral("Documents/letter.odt")}},
        {"a project that is a link to another file",
         [&] {
             const QString target = write_file(docs + QStringLiteral("/real.rpp"), 10);
             QDir().mkpath(projects + QStringLiteral("/Link"));
             // Neither end may go: not the link, and above all not the file it points to in
             // Documents.
             QFile::link(target, projects + QStringLiteral("/Link/Link.rpp"));
             return record(QStringLiteral("Link"), QString(), projects + QStringLiteral("/Link/Link.rpp"), QString());
         },
         {}, {QStringLiteral("Documents/real.rpp"), QStringLiteral("Music/Projects/Link/Link.rpp")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folders are emptied here, letter.odt is written next, and c.make() adds the case's
        // own files last, inside the load() call.
        QDir(root).removeRecursively();
        QDir(docs).removeRecursively();
        write_file(docs + QStringLiteral("/letter.odt"), 10);
        HistoryStandIn host;
    History b(host, host.reports, host.undo);
        load(b.model(), {c.make()}, {0});
        QSignalSpy deleted(&b, &History::conversionsDeleted);
        b.deleteMarked();
        ASSERT_EQ(deleted.count(), 1);
        // The conversion counts as gone in each case, even where no file may be taken: the record
        // leaves the history and the files stay.
        EXPECT_EQ(deleted[0][0].toInt(), 1) << deleted[0][1].toString().toStdString();
        QStringList moved;
        // Cuts off the home folder and the slash after it, which gives the relative form used in
        // the table.
        for (const TrashedFile& t : host.undo.undoSteps().back().trashed)
            moved << t.path.mid(vantrel_test::home().size() + 1);
        EXPECT_EQ(moved, c.gone);
        // exists() follows a link to its target, so a link is also accepted for itself.
        for (const QString& k : c.kept)
            EXPECT_TRUE(QFileInfo(vantrel_test::home() + u'/' + k).exists() ||
                        QFileInfo(vantrel_test::home() + u'/' + k).isSymLink())
                << k.toStdString();
    }
}

TEST_F(Delete, EmptySelectionDoesNothing) {
    HistoryStandIn host;
    History b(host, host.reports, host.undo);
    load(b.model(), {safe(QStringLiteral("Alpha"))}, {});
    QSignalSpy deleted(&b, &History::conversionsDeleted);
    b.deleteMarked();
    // Without marks there is no signal at all, unlike a delete that fails, which is told with a
    // count of 0.
    EXPECT_EQ(deleted.count(), 0);
    EXPECT_EQ(b.model().records().size(), 1u);
    // The trash folder is not even created when there is nothing to move.
    EXPECT_FALSE(exists(trash));
}

}  // namespace
