// The history owner over a stand-in host: the records a row's end makes (the report moved into
// the row's report folder, problem ids), the selected conversion and its report text, marks,
// the filter, relocating, and conversions.tsv read with the run counter.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <unistd.h>

#include <memory>
#include <string>

#include "converter_args.h"
#include "history/history.h"
#include "platform/run_folders.h"
#include "support/history_stand_in.h"
#include "support/report_files.h"
#include "support/test_env.h"

namespace {

using vantrel_test::write_file;
using vantrel_test::read_file;
using vantrel_test::kLookReport;

using vantrel_test::HistoryStandIn;

// A session whose run ended, the project the run wrote for it, and what its record needs.
struct Row {
    QString session;
    QString project;
    RecordBasis basis;
};

Row ended_row(const QString& name, const QString& report_dir = {}) {
    const QString dir = vantrel_test::home() + "/work";
    Row r{write_file(dir + "/" + name + ".ptx", "session " + name.toUtf8()),
          dir + "/out/" + name + "/" + name + ".rpp", {}};
    r.basis = {r.session.toStdString(), name.toStdString(), report_dir.toStdString()};
    return r;
}

QString report_of(const QString& project) {
    return QString::fromStdString(vadodo::report_path_for(project.toStdString()));
}

TEST(ConvertedRecord, ReportMovesIntoTheRowsReportFolder) {
    HistoryStandIn host;
    History b(host, host.reports, host.undo);
    const QString folder = vantrel_test::home() + "/reports/deep";
    const Row r = ended_row("Song", folder);
    write_file(r.project, "<REAPER_PROJECT\n");
    write_file(report_of(r.project), kLookReport);
    const QString dest = folder + "/Song-vantrel-report.txt";
    write_file(dest, "an older report");

    b.recordConverted(r.basis, r.project.toStdString(), {});

    const Conversion& rec = b.model().records()[0];
    EXPECT_EQ(rec.report, dest);
    EXPECT_TRUE(rec.reportExists);
    EXPECT_EQ(read_file(dest), QByteArray(kLookReport));
    EXPECT_FALSE(QFileInfo::exists(report_of(r.project)));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);  // no temporary file left
    EXPECT_EQ(rec.severity, 1);
}

TEST(ConvertedRecord, MissingReportStillMakesTheFolder) {
    HistoryStandIn host;
    History b(host, host.reports, host.undo);
    const QString folder = vantrel_test::home() + "/reports/new/one";
    const Row r = ended_row("Song", folder);
    write_file(r.project, "<REAPER_PROJECT\n");
    b.recordConverted(r.basis, r.project.toStdString(), {});
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const Conversion& rec = b.model().records()[0];
    EXPECT_EQ(rec.report, report_of(r.project));
    EXPECT_FALSE(rec.reportExists);
    EXPECT_EQ(rec.summary, "Converted");
}

// The move cannot finish: the report stays beside the project, and whatever stood at the
// target is still there.
TEST(ConvertedRecord, FailedMoveKeepsTheReport) {
    struct Case {
        const char* name;
        bool read_only_folder;
    };
    for (const Case& c : {Case{"a folder in the report's place", false},
                          Case{"a write-protected report folder", true}}) {
        SCOPED_TRACE(c.name);
        if (c.read_only_folder && !vantrel_test::permissions_bind()) continue;
        QDir(vantrel_test::home()).removeRecursively();
        QDir().mkpath(vantrel_test::home());
        HistoryStandIn host;
    History b(host, host.reports, host.undo);
        const QString folder = vantrel_test::home() + "/reports";
        const Row r = ended_row("Song", folder);
        write_file(r.project, "<REAPER_PROJECT\n");
        write_file(report_of(r.project), kLookReport);
        const QString dest = folder + "/Song-vantrel-report.txt";
        if (c.read_only_folder) {
            write_file(dest, "kept");
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        } else {
            write_file(dest + "/inside.txt", "kept");
        }

        b.recordConverted(r.basis, r.project.toStdString(), {});
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const Conversion& rec = b.model().records()[0];
        EXPECT_EQ(rec.report, report_of(r.project));
        EXPECT_TRUE(rec.reportExists);
        EXPECT_EQ(read_file(report_of(r.project)), QByteArray(kLookReport));
        EXPECT_EQ(read_file(c.read_only_folder ? dest : dest + "/inside.txt"), "kept");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        EXPECT_EQ(rec.severity, 1);  // the report was still read
        // The record says where the report is, and why.
        const QString note = rec.summary.section(QChar(0x001F), 1);
        EXPECT_TRUE(note.startsWith("The report could not be moved into the report folder \u201creports\u201d ("))
            << note.toStdString();
        EXPECT_TRUE(note.endsWith("); it was left beside the project.")) << note.toStdString();
    }
}

// A report folder that cannot be used at all: the report stays beside the project, and the
// record's note says so and why; with no report to move there is nothing to say.
TEST(ConvertedRecord, AReportFolderThatCannotBeUsedIsTold) {
    struct Case {
        const char* what;
        const char* folder;  // below home
        const char* file;    // a file planted below home first
        bool report;         // the converter wrote a report
        const char* says;    // the start of the note; "" for no note
        bool lockedParent = false;  // the folder the report folder is to be made in is write-protected
    };
    const Case cases[] = {
        {"a report folder that cannot be made", "/shut/reports", "/shut/keep.txt", true,
         "The report folder \u201creports\u201d could not be opened or made (", true},
        {"a file in the report folder's place", "/reports", "/reports", true,
         "The report folder \u201creports\u201d is not a folder; the report was left beside the project."},
        {"a report folder below a file", "/blocked/reports", "/blocked", true,
         "The report folder \u201creports\u201d could not be made, as \u201cblocked\u201d is not a folder; the "
         "report was left beside the project."},
        {"nothing to move", "/reports", "/reports", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.lockedParent && !vantrel_test::permissions_bind()) continue;
        QDir(vantrel_test::home()).removeRecursively();
        QDir().mkpath(vantrel_test::home());
        HistoryStandIn host;
        History b(host, host.reports, host.undo);
        write_file(vantrel_test::home() + c.file, "a file of the user's");
        const QString parent = QFileInfo(vantrel_test::home() + c.folder).path();
        if (c.lockedParent) QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner);
        const Row r = ended_row("Song", vantrel_test::home() + c.folder);
        write_file(r.project, "<REAPER_PROJECT\n");
        if (c.report) write_file(report_of(r.project), kLookReport);

        b.recordConverted(r.basis, r.project.toStdString(), {});
        if (c.lockedParent) QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const Conversion& rec = b.model().records()[0];
        EXPECT_EQ(rec.report, report_of(r.project));
        EXPECT_EQ(read_file(vantrel_test::home() + c.file), "a file of the user's");
        const QString note = rec.summary.section(QChar(0x001F), 1);
        if (*c.says == 0) {
            EXPECT_EQ(note, QString()) << note.toStdString();
        } else {
            EXPECT_TRUE(note.startsWith(QString::fromUtf8(c.says))) << note.toStdString();
            EXPECT_TRUE(note.endsWith("the report was left beside the project.")) << note.toStdString();
            EXPECT_EQ(rec.severity, 1);
        }
    }
}

// The row's report folder, or the project's folder, swapped after the run checked them: a report
// folder that is a link or another user's in a folder others can write is never entered, and the
// record says where the report is and why; a report is only ever taken from the project's own
// folder, never from the one a link there names. The other folder is unchanged in every case.
TEST(ConvertedRecord, AFolderSwappedAfterTheChecksIsNotEntered) {
    if (!vantrel_test::folder_symlinks_work()) GTEST_SKIP() << vantrel_test::kNoSymlinks;
    struct UserSeam {
        explicit UserSeam(unsigned id) { run_folders::set_user_for_test(id); }
        ~UserSeam() { run_folders::set_user_for_test(0); }
    };
    struct Case {
        const char* what;
        const char* planted;  // "report-link", "report-foreign" or "project-link"
        const char* says;     // the start of the record's reason; "" for none
    };
    const Case cases[] = {
        {"the report folder swapped for a link", "report-link",
         "The report folder \u201creports\u201d is a link to another place. Nothing was written through it; the "
         "report was left beside the project."},
#ifndef _WIN32  // who owns a folder is a matter of its access list on Windows
        {"another user's report folder", "report-foreign",
         "The report folder \u201creports\u201d belongs to another user, in a folder others can write."},
#endif
        {"the project folder swapped for a link", "project-link", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString planted = QString::fromLatin1(c.planted);
        // Each case in folders of its own; the project's folder is made again for it.
        QDir(vantrel_test::home() + "/work").removeRecursively();
        const QString root = vantrel_test::home() + QString("/case%1").arg(++n);
        const QString shared = root + "/shared";
        const QString folder = shared + "/reports";
        const QString other = root + "/private";
        write_file(other + "/keep.txt", "the other folder's own file\n");
        HistoryStandIn host;
        History b(host, host.reports, host.undo);
        const Row r = ended_row("Song", folder);
        write_file(r.project, "<REAPER_PROJECT\n");
        write_file(report_of(r.project), kLookReport);
        const QString project_folder = QFileInfo(r.project).path();
        if (planted == "project-link") {
            // The project's folder now names the other one, which holds a report of that name.
            write_file(other + "/Song-vantrel-report.txt", "the other folder's report\n");
            ASSERT_TRUE(QDir().rename(project_folder, project_folder + ".aside"));
            ASSERT_TRUE(vantrel_test::make_symlink(other, project_folder));
        }
        QDir().mkpath(shared);
        if (planted == "report-link") {
            ASSERT_TRUE(vantrel_test::make_symlink(other, folder));
        }
        std::unique_ptr<UserSeam> seam;
#ifndef _WIN32
        if (planted == "report-foreign") {
            QDir().mkpath(folder);
            QFile::setPermissions(shared, QFileDevice::Permissions(0x7777));
            seam = std::make_unique<UserSeam>(unsigned(::geteuid()) + 4242u);
        }
#endif
        const QByteArray other_keep = read_file(other + "/keep.txt");
        const QStringList other_before = QDir(other).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        b.recordConverted(r.basis, r.project.toStdString(), {});
        seam.reset();

        const Conversion& rec = b.model().records()[0];
        EXPECT_EQ(QDir(other).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), other_before);
        EXPECT_EQ(read_file(other + "/keep.txt"), other_keep);
        if (planted == "project-link") {
            EXPECT_EQ(read_file(other + "/Song-vantrel-report.txt"), QByteArray("the other folder's report\n"));
            EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
            EXPECT_EQ(read_file(project_folder + ".aside/Song-vantrel-report.txt"), QByteArray(kLookReport));
        } else {
            EXPECT_EQ(rec.report, report_of(r.project));
            EXPECT_EQ(read_file(report_of(r.project)), QByteArray(kLookReport));
            if (planted == "report-foreign") {
                EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
            }
            EXPECT_EQ(rec.severity, 1);
            EXPECT_TRUE(rec.summary.section(QChar(0x001F), 1).startsWith(QString::fromUtf8(c.says))) << rec.summary.toStdString();
        }
    }
}

TEST(ConvertedRecord, ProblemTextGetsAnId) {
    HistoryStandIn host;
    History b(host, host.reports, host.undo);
    const Row r = ended_row("Song");
    write_file(r.project, "<REAPER_PROJECT\n");
    const RecordFacts facts{2, {}, {}, "unmatched-tracks: 1 track(s) matched no strip row",
                            "Writing track 1 of 1"};
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    b.recordConverted(r.basis, r.project.toStdString(), facts);
    const Conversion& rec = b.model().records()[0];
    EXPECT_EQ(rec.problem, "unmatched-tracks: 1 track(s) matched no strip row");
    EXPECT_EQ(rec.detail, "Writing track 1 of 1");
    const QStringList id = rec.problemId.split(u'-');
    ASSERT_EQ(id.size(), 2);
    EXPECT_GE(id[0].toLongLong(), before);
    EXPECT_GE(id[1].toInt(), 1);
    EXPECT_NE(History::newProblemId(), History::newProblemId());
}

// The history over a stand-in host, with `n` records of one run.
struct Filled {
    explicit Filled(int n) {
        for (int i = 0; i < n; ++i) {
            Conversion c;
            c.name = QString("r%1").arg(i);
            c.runId = 1;
            history.model().add(c);
        }
    }
    HistoryStandIn host;
    History history{host, host.reports, host.undo};
};

QString selected_title(const History& h) {
    const Conversion* c = h.selectedRecord();
    return c ? c->name : QString();
}

TEST(SelectedConversion, ReadAtTheNextTurnOfTheEventLoop) {
    Filled f(5);
    History* b = &f.history;
    QSignalSpy conv(b, &History::conversionsChanged);
    QSignalSpy sel(b, &History::selectionChanged);
    b->setSelected(2);
    EXPECT_EQ(sel.size(), 1);
    EXPECT_EQ(b->unreadCount(), 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(b->unreadCount(), 4);
    EXPECT_FALSE(b->model().at(2)->unread);
    EXPECT_EQ(conv.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(f.host.filePath()));

    b->setSelected(3);
    b->setSelected(-1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(b->model().at(3)->unread);

    sel.clear();
    b->setSelected(7);
    EXPECT_EQ(b->selected(), -1);
    EXPECT_EQ(sel.size(), 0);
    b->setSelected(1);
    b->setSelected(1);
    EXPECT_EQ(sel.size(), 1);
    b->setSelected(-5);
    EXPECT_EQ(b->selected(), -1);
    EXPECT_EQ(selected_title(*b), "");
}

TEST(SelectedConversion, MarkAllReadWritesOnlyWhenSomethingChanged) {
    Filled f(2);
    History* b = &f.history;
    QSignalSpy conv(b, &History::conversionsChanged);
    b->markAllRead();
    EXPECT_EQ(conv.size(), 1);
    EXPECT_EQ(b->unreadCount(), 0);
    QFile::remove(f.host.filePath());
    b->markAllRead();
    EXPECT_EQ(conv.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(f.host.filePath()));
}

TEST(SelectedConversion, AttachTitleAndClamp) {
    Filled f(5);
    History* b = &f.history;
    EXPECT_EQ(b->attachReportTitle(), "");
    b->setSelected(3);
    EXPECT_EQ(b->attachReportTitle(), "r3");
    b->mark(1, true);
    EXPECT_EQ(b->attachReportTitle(), "r1");
    b->mark(1, true);  // already marked: nothing
    b->mark(4, true);
    EXPECT_EQ(b->attachReportTitle(), "");
    EXPECT_EQ(b->markedCount(), 2);
    b->markAll();
    EXPECT_EQ(b->markedCount(), 5);
    b->clearMarks();
    EXPECT_EQ(b->markedCount(), 0);

    QSignalSpy conv(b, &History::conversionsChanged);
    QSignalSpy sel(b, &History::selectionChanged);
    b->setFilter("r1");  // 1 row shown, row 3 selected: cleared
    EXPECT_EQ(b->shownCount(), 1);
    EXPECT_EQ(b->totalCount(), 5);
    EXPECT_EQ(b->selected(), -1);
    EXPECT_EQ(conv.size(), 1);
    EXPECT_EQ(sel.size(), 1);
    b->setSelected(0);
    b->setFilter("nothing");
    EXPECT_EQ(b->selected(), -1);
}

// A report made for some problems marks those records with the day, leaves the others open,
// saves, and tells the list and the selected conversion they changed.
TEST(SelectedConversion, ProblemsMarkedSentAreSavedAndTold) {
    HistoryStandIn host;
    History history{host, host.reports, host.undo};
    History* b = &history;
    for (int i = 0; i < 3; ++i) {
        Conversion c;
        c.name = QString("r%1").arg(i);
        c.runId = 1;
        c.problem = QStringLiteral("hang");
        c.problemId = QString("p%1").arg(i);
        b->model().add(c);
    }
    ASSERT_EQ(b->runProblemIds(1), (QStringList{"p0", "p1", "p2"}));
    QSignalSpy conv(b, &History::conversionsChanged);
    QSignalSpy sel(b, &History::selectionChanged);
    b->markProblemsSent({"p2", "gone", "p0"}, QStringLiteral("2026-02-03"));
    EXPECT_EQ(b->runProblemIds(1), QStringList{"p1"});
    EXPECT_EQ(b->model().at(0)->problemSent, "2026-02-03");
    EXPECT_EQ(b->model().at(1)->problemSent, "");
    EXPECT_EQ(conv.size(), 1);
    EXPECT_EQ(sel.size(), 1);
    EXPECT_TRUE(read_file(host.filePath()).contains("2026-02-03"));
}

TEST(SelectedConversion, ReportTextTable) {
    const QString queued =
        "The session is still in the queue to try again. A problem report is how problems like "
        "this one get fixed.\n";
    const QString gone =
        "The session is no longer in the queue; add it again to try again. A problem report is how "
        "problems like this one get fixed.\n";
    struct Case {
        const char* name;
        QString problem, detail, source;
        QString expect;
    };
    // /s/a.ptx and /s/b.ptx are queued; /s/c.ptx was removed from the queue after its run. The
    // text shows the session as the system writes paths (\s\a.ptx on Windows).
    const auto shown = [](const char* path) { return QDir::toNativeSeparators(QString::fromLatin1(path)); };
    const Case kCases[] = {
        {"hang", "hang: the converter stopped responding and was stopped after 10 minutes",
         "Writing track 2 of 9", "/s/a.ptx",
         "This session did not convert.\n\n"
         "What happened:  the converter stopped responding and was stopped after 10 minutes\n"
         "While:          Writing track 2 of 9\n"
         "Session:        " + shown("/s/a.ptx") + "\n\n" + queued},
        {"no colon", "something odd", "", "/s/b.ptx",
         "This session did not convert.\n\nWhat happened:  something odd\n"
         "Session:        " + shown("/s/b.ptx") + "\n\n" + queued},
        {"row removed since", "something odd", "", "/s/c.ptx",
         "This session did not convert.\n\nWhat happened:  something odd\n"
         "Session:        " + shown("/s/c.ptx") + "\n\n" + gone},
        {"neither problem nor detail", "", "", "",
         "This session did not convert.\n\nSession:        \n\n" + gone},
    };
    HistoryStandIn host;
    History b(host, host.reports, host.undo);
    for (const char* path : {"/s/a.ptx", "/s/b.ptx"}) host.queued.insert(path);
    EXPECT_EQ(b.reportTextFor(nullptr), "");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Conversion r;
        r.ok = false;
        r.problem = c.problem;
        r.detail = c.detail;
        r.source = c.source;
        r.report = write_file(vantrel_test::home() + "/never-read.txt", "no");
        r.reportExists = true;
        EXPECT_EQ(b.reportTextFor(&r), c.expect);
    }
}

TEST(SelectedConversion, MissingReportThenRelocated) {
    Filled f(0);
    History* b = &f.history;
    Conversion c;
    c.name = "Song";
    c.source = vantrel_test::home() + "/s/Song.ptx";
    c.output = write_file(vantrel_test::home() + "/o/Song/Song.rpp", "<REAPER_PROJECT\n");
    c.report = vantrel_test::home() + "/o/Song/Song-vantrel-report.txt";
    c.reportExists = true;  // as recorded; the file was deleted since
    b->model().add(c);

    // Nothing selected: no record changes, but the file is written and both signals go.
    const QString moved = write_file(vantrel_test::home() + "/elsewhere/Song.rpp", "x");
    QSignalSpy conv(b, &History::conversionsChanged);
    QSignalSpy sel(b, &History::selectionChanged);
    b->relocateSelected(moved);
    EXPECT_EQ(conv.size(), 1);
    EXPECT_EQ(sel.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(f.host.filePath()));
    EXPECT_EQ(b->model().records()[0].output, c.output);
    b->relocateSelected(vantrel_test::home() + "/no/such/file.rpp");
    EXPECT_EQ(conv.size(), 1);

    b->setSelected(0);
    EXPECT_FALSE(b->selectedRecord()->reportExists);  // refreshed from the disk on selection
    EXPECT_EQ(b->selectedReportText(),
        QString::fromUtf8("No report was found for this conversion.\n\nThe report is saved next "
                          "to the project as <name>-vantrel-report.txt. If the report was moved, "
                          "use Find the report\u2026 to locate the file."));
    const QString found = write_file(vantrel_test::home() + "/found/r.txt", "the report\n");
    b->relocateSelectedReport(found);
    EXPECT_EQ(b->selectedReportText(), "the report\n");
    EXPECT_EQ(b->selectedRecord()->report, found);
    EXPECT_TRUE(b->selectedRecord()->reportExists);
    b->relocateSelected(moved);
    EXPECT_EQ(b->selectedRecord()->output, moved);
    EXPECT_TRUE(b->selectedRecord()->exists);
    EXPECT_FALSE(b->selectedSourceExists());
    EXPECT_TRUE(b->selectedRecord()->ok);
    EXPECT_TRUE(read_file(f.host.filePath()).contains(found.toUtf8()));
}

// A folder that took the name of a record's project or report is no file of it: the record
// offers neither opening nor revealing it (a report shows "No report was found"), whether the
// folder was there when the history was read or came since.
TEST(SelectedConversion, AFolderWhereTheProjectOrReportWasIsNoFile) {
    struct Case {
        const char* what;
        bool folderForProject;
        bool fromFile;
    };
    const Case cases[] = {
        {"report, recorded before the folder came", false, false},
        {"report, read from conversions.tsv", false, true},
        {"project, recorded before the folder came", true, false},
        {"project, read from conversions.tsv", true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QString folder = vantrel_test::home() + "/o/Song";
        QDir(folder).removeRecursively();
        const QString output = folder + "/Song.rpp";
        const QString report = folder + "/Song-vantrel-report.txt";
        ASSERT_TRUE(QDir().mkpath(k.folderForProject ? output : report));
        write_file(k.folderForProject ? report : output, "<REAPER_PROJECT\n");
        HistoryStandIn host;
        History b(host, host.reports, host.undo);
        if (k.fromFile) {
            write_file(host.filePath(), ("1\t2024-05-01 10:00\tSong\t/s/Song.ptx\t" + output + "\t" + folder +
                                         "\t" + report + "\tsum\t1\t0\t1\t\t\t\t\n").toUtf8());
            b.load();
        } else {
            Conversion c;
            c.name = "Song";
            c.ok = true;
            c.output = output;
            c.report = report;
            c.exists = true;
            c.reportExists = true;
            b.model().add(c);
        }
        ASSERT_EQ(b.totalCount(), 1);
        b.setSelected(0);
        ASSERT_NE(b.selectedRecord(), nullptr);
        EXPECT_EQ(b.selectedRecord()->exists, !k.folderForProject);
        EXPECT_EQ(b.selectedRecord()->reportExists, k.folderForProject);
        if (!k.folderForProject) {
            EXPECT_TRUE(b.selectedReportText().startsWith("No report was found for this conversion."))
                << b.selectedReportText().toStdString();
        }
    }
}

TEST(HistoryFile, LoadedAtStartWithTheRunCounter) {
    HistoryStandIn host;
    write_file(host.filePath(),
               "5\t2024-05-01 10:00\tA\ts\t\t\t\t" + QByteArray("sum") +
                   "\t1\t0\t1\t\t\t\t\n"
                   "short\tline\n"
                   "3\t2024-04-01 10:00\tB\ts\t\t\t\tsum\t0\t2\t0\n");
    History b(host, host.reports, host.undo);
    const int latest_run = b.load();
    EXPECT_EQ(b.totalCount(), 2);
    EXPECT_EQ(b.unreadCount(), 1);
    EXPECT_EQ(latest_run, 5);
    EXPECT_EQ(host.keptCount, 1);  // the short line, kept for the next save
    EXPECT_EQ(host.keptLines, "short\tline\n");
}

}  // namespace
