// Where the projects go, built over a queue alone: names made safe, the name-suffix preview,
// the write test of the destination folders, Copy media per destination mode, and a row's own
// destination and report folder. What the facade adds (REAPER's folder as found at start,
// failed rows retried after a change, shared audio of added sessions): adding_test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <string>
#include <vector>

#include "editing/queue_editing.h"
#include "editing/queue_settings_edits.h"
#include "queue/queue_file.h"
#include "settings/settings.h"
#include "support/queue_edit.h"
#include "support/queue_stand_in.h"
#include "support/read_only_folder.h"
#include "support/settings_files_stand_in.h"
#include "support/test_env.h"

using vantrel_test::write_home_file;
using vantrel_test::home_path;

namespace {

// The queue's editing over a queue alone and settings of its own, with no checks behind it.
struct Dest {
    Dest() { settings.load(); }
    vantrel_test::StandAloneQueue s;
    SessionQueue& q = *s.queue;
    RunLock lock;
    UndoHistory undo{lock};
    vantrel_test::SettingsFilesStandIn files;
    Settings settings{files, lock, undo};
    QueueEditing e{&q, &lock, &undo, QueueEditing::Hooks{}, &settings};

    // Ticked rows of the given session paths, appended directly.
    void put_rows(const std::vector<std::string>& paths) {
        for (const std::string& p : paths) vantrel_test::QueueEdit(q).rows.push_back(vantrel_test::ticked_row(p));
    }
};

std::string write_protected(const char* name) {
    return std::string("The folder ") + name +
           " is write-protected. Click this row's destination to change the folder, or change "
           "\xE2\x80\x9CProjects go\xE2\x80\x9D below.";
}

}  // namespace

TEST(Destinations, ReservedDeviceNamesAndEmptyNamesAreMadeSafe) {
    Dest b;
    b.put_rows({"/s/CON.ptx", "/s/x.ptx"});
    b.q.setRowName(1, ". . ");
    EXPECT_EQ(b.e.rowDisplayName(0), QStringLiteral("CON_"));
    EXPECT_EQ(b.q.doc().resolve_out(0), "/s/CON_/CON_.rpp");
    EXPECT_EQ(b.e.rowDisplayName(1), QStringLiteral("untitled"));
    EXPECT_EQ(b.e.fileNameFor(QStringLiteral("  con  ")), QStringLiteral("con_"));
    EXPECT_EQ(b.e.fileNameFor(QString(150, QLatin1Char('a')) + QLatin1Char(':')), QString(100, QLatin1Char('a')));
    EXPECT_TRUE(b.e.outputTaken(1, QStringLiteral(" con_ ")));
    EXPECT_FALSE(b.e.outputTaken(1, QStringLiteral("other")));
    EXPECT_FALSE(b.e.outputTaken(7, QStringLiteral("CON_")));
}

TEST(Destinations, SuffixPreviewShowsWhatWillBeWritten) {
    struct Case {
        const char* suffix;
        const char* folder;
        const char* sanitized;
    } cases[] = {
        {" mix:1 ", "Session mix-1", " mix-1"},
        {".", "Session", ""},
        {"", "Session", ""},
        {"_v2", "Session_v2", "_v2"},
    };
    for (const Case& c : cases) {
        Dest b;
        vantrel_test::QueueEdit(b.q).settings.suffix = c.suffix;
        const QString folder = QString::fromUtf8(c.folder);
        EXPECT_EQ(b.e.suffixStem(), QStringLiteral("Session"));
        EXPECT_EQ(b.e.suffixFolder(), folder) << c.suffix;
        EXPECT_EQ(b.e.suffixSanitized(), QString::fromUtf8(c.sanitized)) << c.suffix;
        EXPECT_EQ(b.e.suffixFile(), folder + QStringLiteral(".rpp"));
        EXPECT_EQ(b.e.suffixPreview(), folder + QLatin1Char('/') + folder + QStringLiteral(".rpp"));
    }
}

// A test cut short (a crash between making its entries and removing them) leaves them behind;
// the next test of that folder makes its own under fresh names, and what it finds stays.
TEST(Destinations, WriteTestIsNotStoppedByWhatAnEarlierTestLeft) {
    const QString left = home_path(QStringLiteral("left"));
    const QString open = home_path(QStringLiteral("open"));
    QDir().mkpath(left + QStringLiteral("/.vantrel-write-test-dir"));
    write_home_file(QStringLiteral("left/.vantrel-write-test"), "");
    QDir().mkpath(open);
    Dest b;
    b.put_rows({"/s/A.ptx", "/s/B.ptx"});
    const auto& rows = b.q.queue().rows;
    b.q.setRowDestinations({0}, left.toStdString());
    b.q.setRowDestinations({1}, open.toStdString());
    b.e.checkDestinations();
    EXPECT_EQ(rows[0].state, 0) << rows[0].note;
    EXPECT_EQ(rows[1].state, 0) << rows[1].note;
    EXPECT_EQ(QDir(left).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral(".vantrel-write-test"), QStringLiteral(".vantrel-write-test-dir")}));
    EXPECT_EQ(QDir(open).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST(Destinations, WriteTestNeverFollowsALinkLeftAtItsFileName) {
    const QString open = home_path(QStringLiteral("open"));
    QDir().mkpath(open);
    const QString victim = write_home_file(QStringLiteral("victim.txt"), "keep me");
    ASSERT_TRUE(QFile::link(victim, open + QStringLiteral("/.vantrel-write-test")));
    Dest b;
    b.put_rows({"/s/A.ptx"});
    b.q.setRowDestinations({0}, open.toStdString());
    b.e.checkDestinations();
    EXPECT_EQ(b.q.doc().rows[0].state, 0);
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo(open + QStringLiteral("/.vantrel-write-test")).isSymLink()) << "left as it was";
}

// A destination picked for rows is tested beside the window: the pick returns before any
// folder is tested, and the answer fails the rows that still write where they did when it was
// asked, wherever they stand by then. A row given another folder meanwhile, or a run started,
// takes nothing from it.
TEST(Destinations, APickedFolderIsTestedBesideTheWindowAndItsAnswerFollowsTheRows) {
    enum class Meanwhile { nothing, rowsMoveAndOneGoesElsewhere, aRunStarts };
    for (const Meanwhile meanwhile : {Meanwhile::nothing, Meanwhile::rowsMoveAndOneGoesElsewhere, Meanwhile::aRunStarts}) {
        SCOPED_TRACE(int(meanwhile));
        const QString taken = home_path(QStringLiteral("taken"));
        const QString open = home_path(QStringLiteral("open"));
        QDir().mkpath(taken);
        QDir().mkpath(open);
        const vantrel_test::ReadOnlyFolder readOnly(taken);
        ASSERT_TRUE(readOnly.locked()) << readOnly.how().toStdString();
        Dest b;
        b.put_rows({"/s/A.ptx", "/s/B.ptx", "/s/C.ptx", "/s/D.ptx"});
        const auto& rows = b.q.doc().rows;
        for (int i : {0, 1, 2}) b.e.setMarked(i, true);
        QSignalSpy tested(&b.e, &QueueEditing::destinationsTested);
        b.e.setRowDestination(0, taken);
        for (const vadodo::QueueRow& r : rows) EXPECT_EQ(r.state, 0) << "failed before the folder answered";

        if (meanwhile == Meanwhile::rowsMoveAndOneGoesElsewhere) {
            {
                vantrel_test::QueueEdit edit(b.q);
                edit.rows.erase(edit.rows.begin());  // A leaves
            }
            b.q.setRowDestinations({0}, open.toStdString());  // B goes elsewhere
        }
        if (meanwhile == Meanwhile::aRunStarts) b.lock.setConverting(true);
        ASSERT_TRUE(tested.wait());

        std::vector<std::string> failed;
        for (const vadodo::QueueRow& r : rows)
            if (r.state == int(vadodo::RowState::failed)) {
                EXPECT_EQ(r.note, write_protected("taken"));
                failed.push_back(r.path);
            }
        switch (meanwhile) {
        case Meanwhile::nothing:
            EXPECT_EQ(failed, (std::vector<std::string>{"/s/A.ptx", "/s/B.ptx", "/s/C.ptx"}));
            break;
        case Meanwhile::rowsMoveAndOneGoesElsewhere:
            EXPECT_EQ(failed, std::vector<std::string>{"/s/C.ptx"});
            break;
        case Meanwhile::aRunStarts:
            EXPECT_EQ(failed, std::vector<std::string>{});
            break;
        }
    }
}

TEST(Destinations, CopyMediaFollowsTheChoiceRememberedForTheMode) {
    Dest b;
    QSignalSpy settings(&b.e, &QueueEditing::settingsChanged);
    vantrel_test::QueueEdit(b.q).doc().settings.dest_mode = 0;  // remembered: copy
    vantrel_test::QueueEdit(b.q).doc().settings.media_mode = 0;
    b.e.applyCopyForDest();
    EXPECT_EQ(b.q.doc().settings.media_mode, 1);
    EXPECT_EQ(settings.count(), 1);
    b.e.applyCopyForDest();
    EXPECT_EQ(settings.count(), 1);
    vantrel_test::QueueEdit(b.q).doc().settings.dest_mode = 1;  // remembered: leave the media
    b.e.applyCopyForDest();
    EXPECT_EQ(b.q.doc().settings.media_mode, 0);
    vantrel_test::QueueEdit(b.q).doc().settings.dest_mode = 7;
    b.e.applyCopyForDest();
    EXPECT_EQ(b.q.doc().settings.media_mode, 0);
}

TEST(Destinations, ChosenFolderModeAlwaysHasItsFolder) {
    Dest b;
    vantrel_test::QueueEdit(b.q).doc().settings.dest_mode = 1;
    vantrel_test::QueueEdit(b.q).doc().settings.dest_path = "/kept";
    QSignalSpy settings(&b.e, &QueueEditing::settingsChanged);
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        b.e.chooseDestFolder(blank);
        EXPECT_EQ(b.q.doc().settings.dest_mode, 1);
        EXPECT_EQ(b.q.doc().settings.dest_path, "/kept");
    }
    EXPECT_EQ(settings.count(), 0);
    b.e.chooseDestFolder(QStringLiteral("/out"));
    EXPECT_EQ(b.q.doc().settings.dest_mode, 2);
    EXPECT_EQ(b.q.doc().settings.dest_path, "/out");
}

TEST(Destinations, RowDestinationAndReportFolderApplyToTheSelection) {
    Dest b;
    b.put_rows({"/s/A.ptx", "/s/B.ptx", "/s/C.ptx"});
    b.e.setMarked(0, true);
    b.e.setMarked(2, true);
    QSignalSpy updated(&b.e, &QueueEditing::rowUpdated);
    b.e.setRowDestination(2, QStringLiteral("  /out/here  "));
    EXPECT_EQ(b.e.rowDestination(0), QStringLiteral("/out/here"));
    EXPECT_EQ(b.e.rowDestination(1), QStringLiteral("/s"));
    EXPECT_EQ(b.e.rowDestination(2), QStringLiteral("/out/here"));
    EXPECT_EQ(updated.count(), 2);
    b.e.setRowReportDir(1, QStringLiteral("/reports"));
    EXPECT_EQ(b.e.rowReportDir(1), QStringLiteral("/reports"));
    EXPECT_EQ(b.e.rowReportDir(0), QString());
    b.e.clearRowDestination(0);
    EXPECT_EQ(b.e.rowDestination(2), QStringLiteral("/s"));
    EXPECT_EQ(b.e.rowDestination(9), QString());
}

// A folder that is not absolute would be taken against the program's working folder: the
// setters refuse it, and a row's own folders brought in by a preset, a copy or queue.tsv are
// dropped (the row follows the queue's destination).
TEST(Destinations, AFolderThatIsNotAbsoluteIsNeverKept) {
    const QString relative[] = {QStringLiteral("out"), QStringLiteral("./out"), QStringLiteral("~/out")};
    for (const QString& dir : relative) {
        SCOPED_TRACE(dir.toStdString());
        Dest b;
        b.put_rows({"/s/A.ptx"});
        vantrel_test::QueueEdit(b.q).doc().settings.dest_path = "/kept";
        b.q.setRowDestinations({0}, "/own");
        b.q.setRowReportFolders({0}, "/reports");
        const std::size_t steps = b.undo.state().undoStack.size();
        b.e.setRowDestination(0, dir);
        b.e.setRowReportDir(0, dir);
        b.e.setDestPath(dir);
        b.e.chooseDestFolder(dir);
        EXPECT_EQ(b.undo.state().undoStack.size(), steps);
        EXPECT_EQ(b.q.doc().rows[0].dest_override, "/own");
        EXPECT_EQ(b.q.doc().rows[0].report_dir_override, "/reports");
        EXPECT_EQ(b.q.doc().settings.dest_mode, 1);
        EXPECT_EQ(b.q.doc().settings.dest_path, "/kept");

        const std::string folder = dir.toStdString();
        b.q.setRowOwnSettings({0}, {}, folder, folder);
        EXPECT_EQ(b.q.doc().rows[0].dest_override, "");
        EXPECT_EQ(b.q.doc().rows[0].report_dir_override, "");
        EXPECT_EQ(b.e.rowDestination(0), QStringLiteral("/s"));
        b.e.duplicateRowN(0, 1, QString(), dir);
        EXPECT_EQ(b.q.doc().rows.at(1).dest_override, "");
        const auto restored = queue_file::restore_row({"/s/A.ptx", "1", "", folder, "", folder}, 0);
        EXPECT_EQ(restored.row.dest_override, "");
        EXPECT_EQ(restored.row.report_dir_override, "");
    }
    const auto kept = queue_file::restore_row({"/s/A.ptx", "1", "", "/out", "", "/reports"}, 0);
    EXPECT_EQ(kept.row.dest_override, "/out");
    EXPECT_EQ(kept.row.report_dir_override, "/reports");

    // vantrel.cfg's chosen folder too: the folder mode is then one with no folder chosen.
    Dest b;
    b.files.text["vantrel.cfg"] = "dest.mode = 2\ndest.path = out\n";
    b.settings.load();
    QueueSettingsEdits strip{b.q, b.settings, b.lock};
    strip.takeConfig();
    EXPECT_EQ(b.q.doc().settings.dest_path, "");
    EXPECT_TRUE(b.q.destinationUnset());
}
