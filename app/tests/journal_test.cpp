// The journal of ended conversions: each end is on the disk before the window hears of it, a
// start after a crash folds it into the history and the queue, and its file is never written
// through a link or into a file the program did not make.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <memory>
#include <vector>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "history/conversions_file.h"
#include "common/data_files.h"
#include "runs/run_journal.h"
#include "platform.h"
#include "platform/journal_file.h"
#include "support/fake_converter.h"
#include "support/qt_text.h"
#include "support/built_sessions.h"
#include "support/queue_rows.h"
#include "support/test_env.h"
#include "queue.h"

using namespace vantrel_test;

namespace {

using vantrel_test::data_dir;
QString journal_path() { return data_dir() + QStringLiteral("/conversions.journal"); }

QString demo_session(const QString& name) { return vantrel_test::demo_session_in(sessions_dir(), name); }

std::unique_ptr<vantrel_test::WholeApp> real_backend() {
    auto b = std::make_unique<vantrel_test::WholeApp>();
    set_converter(*b, sesquin_path());
    return b;
}

int records_of(vantrel_test::WholeApp& b, const QString& session) { return vantrel_test::successful_records_of(b, session); }

int index_of(vantrel_test::WholeApp& b, const QString& session) { return vantrel_test::queue_row_of(b, session); }

int projects_in(const QString& folder) {
    int n = 0;
    QDirIterator it(folder, {QStringLiteral("*.rpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// The sessions named in a saved data file: queue.tsv's first field, conversions.tsv's fourth.
QStringList saved_sessions(const QString& name) {
    const int field = name == QStringLiteral("queue.tsv") ? 0 : 3;
    QStringList out;
    for (const QByteArray& line : read_file(data_dir() + u'/' + name).split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() > field && !line.trimmed().isEmpty()) out << QString::fromUtf8(f[field]);
    }
    return out;
}

JournalRow row_of(const QString& session, int run) {
    JournalRow r;
    r.runId = run;
    r.session = u(session);
    r.name = u(QFileInfo(session).completeBaseName());
    return r;
}

}  // namespace

// ---- The lines ----

// What is written reads back as it was, whatever a file name holds; a line cut short by a
// crash never counts and is not called damaged; a line whose check fails, an end without its
// start and a file of another kind are told.
TEST(JournalLines, ReadBackAsWrittenAndWhatACrashLeavesIsTold) {
    const std::string odd = "/s/Tab\there%09 new\nline \xC3\xA9/Song.ptx";
    JournalRow row = row_of(q(odd), 7);
    row.nameOverride = "Mix %25";
    row.reportDir = "/r\r";
    const std::string header = run_journal::kHeader;
    const std::string s1 = run_journal::start_line(1, row, "2026-01-02 03:04", "/o/Song/Song.rpp", {"Song.rpp", "Song (1).rpp"});
    const std::string e2 = run_journal::end_line(2, 1, "2026-01-02 03:05", "/o/Song/Song (2).rpp");
    const std::string s3 = run_journal::start_line(3, row_of(QStringLiteral("/s/B.ptx"), 7), "t", "/o/B/B.rpp", {});
    std::string bad = e2;
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string text;
        std::size_t entries;
        int ended;
        int damaged;
        bool foreign;
    };
    const Case cases[] = {
        {"whole", header + s1 + e2 + s3, 2, 1, 0, false},
        {"end cut short", header + s1 + e2.substr(0, e2.size() - 5), 1, 0, 0, false},
        {"start cut short", header + s1 + e2 + s3.substr(0, 9), 1, 1, 0, false},
        {"header cut short", header.substr(0, 6), 0, 0, 0, false},
        {"header cut short, then closed and appended to", header.substr(0, 6) + "\n" + s1, 1, 0, 1, false},
        {"check fails", header + s1 + bad, 1, 0, 1, false},
        {"end without its start", header + e2 + s3, 1, 0, 1, false},
        {"garbage between", header + s1 + "S\t9\tx\n" + e2, 1, 1, 1, false},
        {"empty", "", 0, 0, 0, false},
        {"another file", "queue line\tof\tsomething\n" + s1, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JournalRead r = run_journal::parse(c.text);
        EXPECT_EQ(r.foreign, c.foreign);
        EXPECT_EQ(r.damaged, c.damaged);
        ASSERT_EQ(r.entries.size(), c.entries);
        int ended = 0;
        for (const JournalEntry& e : r.entries) ended += e.ended;
        EXPECT_EQ(ended, c.ended);
    }
    const JournalRead whole = run_journal::parse(cases[0].text);
    const JournalEntry& e = whole.entries[0];
    EXPECT_EQ(e.row.session, odd);
    EXPECT_EQ(e.row.nameOverride, "Mix %25");
    EXPECT_EQ(e.row.reportDir, "/r\r");
    EXPECT_EQ(e.row.runId, 7);
    EXPECT_EQ(e.taken, (std::vector<std::string>{"Song.rpp", "Song (1).rpp"}));
    EXPECT_EQ(e.written, "/o/Song/Song (2).rpp");
    EXPECT_EQ(e.when, "2026-01-02 03:05");
    EXPECT_EQ(whole.lastSeq, 3u);
}

// ---- The file ----

// The journal's name planted as a link (to a file or nowhere), as a second name of another
// file, as a FIFO or as a folder: nothing is appended and the victim is byte for byte as it
// was. A fresh file is this user's alone; a line cut short is closed before the next one; the
// cap holds.
TEST(JournalFile, NeverWritesThroughALinkOrIntoAFileItDidNotMake) {
    const QString dir = home() + QStringLiteral("/data");
    QDir().mkpath(dir);
    const std::string path = u(dir + QStringLiteral("/conversions.journal"));
    const QString victim = home() + QStringLiteral("/victim.txt");
    const QByteArray kept = "the user's own file\n";
    enum Plant { symlink_to_file, dangling_symlink, hard_link, fifo, folder };
    bool skipped = false;
    for (Plant plant : {symlink_to_file, dangling_symlink, hard_link, fifo, folder}) {
        SCOPED_TRACE(int(plant));
        if ((plant == symlink_to_file || plant == dangling_symlink) && !symlinks_work()) {
            skipped = true;
            continue;
        }
        if (plant == fifo && !fifos_work()) continue;  // Windows has no FIFO a folder can hold
        QFile::remove(q(path));
        QDir().rmdir(q(path));
        write_file(victim, kept);
        const QString gone = home() + QStringLiteral("/nowhere");
        QFile::remove(gone);
        switch (plant) {
        case symlink_to_file: ASSERT_TRUE(make_symlink(victim, q(path))); break;
        case dangling_symlink: ASSERT_TRUE(make_symlink(gone, q(path))); break;
        case hard_link: ASSERT_TRUE(make_hardlink(victim, q(path))); break;
        case fifo: ASSERT_TRUE(make_fifo(q(path))); break;
        case folder: ASSERT_TRUE(QDir().mkdir(q(path))); break;
        }
        std::string why;
        EXPECT_FALSE(journal_file::append(path, run_journal::kHeader, "S\tline\n", journal_file::Sync::file, 1 << 20, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(read_file(victim), kept);
        EXPECT_FALSE(QFileInfo::exists(gone)) << "nothing made where the link points";
        QFile::remove(q(path));
        QDir().rmdir(q(path));
    }

    std::string why;
    ASSERT_TRUE(journal_file::append(path, "H\n", "one", journal_file::Sync::none, 64, why)) << why;
    if (permission_bits()) EXPECT_EQ(name_facts(q(path)).mode, 0600u);
    ASSERT_TRUE(journal_file::append(path, "H\n", "two\n", journal_file::Sync::file, 64, why)) << why;
    EXPECT_EQ(read_file(q(path)), QByteArray("H\none\ntwo\n")) << "the line cut short is closed first";
    EXPECT_FALSE(journal_file::append(path, "H\n", std::string(60, 'x') + "\n", journal_file::Sync::file, 64, why));
    EXPECT_EQ(read_file(q(path)), QByteArray("H\none\ntwo\n"));
    ASSERT_TRUE(journal_file::remove(path, why));
    EXPECT_FALSE(QFileInfo::exists(q(path)));
    if (skipped) GTEST_SKIP() << "the symbolic link cases: " << kNoSymlinks;
}

// The file goes only once the history and the queue are both saved holding every end with a
// project, whichever lands first: a crash between the two saves leaves it for the next start,
// which then neither loses the record nor queues the converted row again. A save holding less
// than the last end, or a converter still running, keeps it too.
TEST(JournalFile, GoesOnlyOnceTheHistoryAndTheQueueBothHoldEveryEnd) {
    using Saved = RunJournal::Saved;
    struct Save {
        Saved what;
        bool upToLast;  // holds every end so far; otherwise only the first
    };
    struct Case {
        const char* what;
        std::vector<Save> saves;
        bool stillRunning;  // a third converter started and not ended
        bool gone;
    };
    const Case cases[] = {
        {"history, then queue", {{Saved::history, true}, {Saved::queue, true}}, false, true},
        {"queue, then history", {{Saved::queue, true}, {Saved::history, true}}, false, true},
        {"history only", {{Saved::history, true}}, false, false},
        {"queue only", {{Saved::queue, true}}, false, false},
        {"the queue's save holds the first end only",
         {{Saved::history, true}, {Saved::queue, false}}, false, false},
        {"the history's save holds the first end only",
         {{Saved::queue, true}, {Saved::history, false}}, false, false},
        {"both saved, a converter still running", {{Saved::history, true}, {Saved::queue, true}}, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = home() + QStringLiteral("/journal") + QString::number(n++);
        QDir().mkpath(dir);
        const std::string path = u(dir + QStringLiteral("/conversions.journal"));
        RunJournal journal(path);
        const std::uint64_t a = journal.started(row_of(QStringLiteral("/s/A.ptx"), 1), "/o/A/A.rpp", {});
        const std::uint64_t firstEnd = journal.ended(a, "/o/A/A.rpp");
        const std::uint64_t b = journal.started(row_of(QStringLiteral("/s/B.ptx"), 1), "/o/B/B.rpp", {});
        const std::uint64_t lastEnd = journal.ended(b, "/o/B/B.rpp");
        ASSERT_GT(firstEnd, 0u);
        ASSERT_GT(lastEnd, firstEnd);
        if (c.stillRunning)
            ASSERT_GT(journal.started(row_of(QStringLiteral("/s/C.ptx"), 1), "/o/C/C.rpp", {}), 0u);
        for (const Save& save : c.saves) {
            ASSERT_TRUE(QFileInfo::exists(q(path))) << "gone before the last save";
            journal.saved(save.what, save.upToLast ? lastEnd : firstEnd);
        }
        EXPECT_EQ(!QFileInfo::exists(q(path)), c.gone);
        EXPECT_EQ(!journal.present(), c.gone);
        if (!c.gone) {
            // What is still there tells both ends, for the next start to fold in.
            int ended = 0;
            for (const JournalEntry& e : run_journal::parse(read_file(q(path)).toStdString()).entries)
                ended += e.ended && !e.written.empty();
            EXPECT_EQ(ended, 2);
        }
    }
}

// ---- Through the window's runs ----

// Each converted row's end is in the journal on the disk by the time the window takes the row
// out of the queue; once the history and the queue are saved holding every end, the journal is
// gone and the two files say the same.
TEST(Journal, EachEndIsOnTheDiskBeforeTheRowLeavesAndGoesOnceBothFilesHoldIt) {
    if (!converter_runs()) GTEST_SKIP() << kNoConverterRuns;
    const QStringList sessions = {demo_session(QStringLiteral("One")), demo_session(QStringLiteral("Two")),
                                  demo_session(QStringLiteral("Three"))};
    std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
    for (const QString& s : sessions) add_row(*b, s);
    int checked = 0;
    QObject::connect(b.get(), &Backend::queueChanged, b.get(), [&] {
        for (const QString& s : sessions) {
            if (index_of(*b, s) >= 0) continue;
            // The journal first: it is removed only once both files on the disk hold the end,
            // the history with the record and the queue without the row.
            bool held = false;
            for (const JournalEntry& e : run_journal::parse(read_file(journal_path()).toStdString()).entries)
                held = held || (e.ended && !e.written.empty() && e.row.session == u(s));
            held = held || (saved_sessions(QStringLiteral("conversions.tsv")).contains(s) &&
                            !saved_sessions(QStringLiteral("queue.tsv")).contains(s));
            EXPECT_TRUE(held) << u(s);
            ++checked;
        }
    });
    b->convert();
    ASSERT_TRUE(wait_until([&] { return !b->converting(); }));
    EXPECT_GT(checked, 0);
    ASSERT_TRUE(b->queueForTest().rows.empty());
    ASSERT_TRUE(wait_until([&] { return !QFileInfo::exists(journal_path()); }))
        << read_file(journal_path()).toStdString();
    EXPECT_FALSE(b->journalForTest()->present());
    QStringList recorded = saved_sessions(QStringLiteral("conversions.tsv"));
    recorded.sort();
    QStringList expected = sessions;
    expected.sort();
    EXPECT_EQ(recorded, expected);
    EXPECT_TRUE(saved_sessions(QStringLiteral("queue.tsv")).isEmpty());
}

// A run whose saves of the history, of the queue or of both never reach the disk, as when the
// program is killed before they do (between the two saves, in either order): the next start has
// every converted row's record and none of the rows, and converting again writes no second
// project.
TEST(Journal, ARunWhoseSavesNeverLandedIsWholeAtTheNextStart) {
    if (!converter_runs()) GTEST_SKIP() << kNoConverterRuns;
    struct Case {
        const char* what;
        bool historyLands;
        bool queueLands;
    };
    const Case cases[] = {
        {"neither save landed", false, false},
        {"the history's save landed, the queue's not", true, false},
        {"the queue's save landed, the history's not", false, true},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        set_private_home(home() + QStringLiteral("/case") + QString::number(n++));
        const QString a = demo_session(QStringLiteral("Alpha"));
        const QString c = demo_session(QStringLiteral("Gamma"));
        {
            std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
            add_row(*b, a);
            add_row(*b, c);
            ASSERT_TRUE(b->saveQueue());
            b->setDataWriterForTest([k](const std::string& path, const std::string& text) -> std::string {
                const QString name = QFileInfo(q(path)).fileName();
                if ((name == QStringLiteral("queue.tsv") && !k.queueLands) ||
                    (name == QStringLiteral("conversions.tsv") && !k.historyLands))
                    return "the program ended first";
                std::string why;
                return vadodo::write_text_file_atomic(path, text, why) ? std::string() : why;
            });
            b->convert();
            ASSERT_TRUE(wait_until([&] { return !b->converting(); }));
            ASSERT_TRUE(b->queueForTest().rows.empty());
            if (k.queueLands) ASSERT_TRUE(wait_until([&] { return saved_sessions(QStringLiteral("queue.tsv")).isEmpty(); }));
            if (k.historyLands)
                ASSERT_TRUE(wait_until([&] { return saved_sessions(QStringLiteral("conversions.tsv")).size() == 2; }));
        }
        ASSERT_EQ(saved_sessions(QStringLiteral("queue.tsv")).size(), k.queueLands ? 0 : 2);
        ASSERT_EQ(saved_sessions(QStringLiteral("conversions.tsv")).size(), k.historyLands ? 2 : 0);
        ASSERT_TRUE(QFileInfo::exists(journal_path())) << "the journal went before both files held its ends";

        std::unique_ptr<vantrel_test::WholeApp> again = real_backend();
        EXPECT_EQ(index_of(*again, a), -1);
        EXPECT_EQ(index_of(*again, c), -1);
        EXPECT_EQ(records_of(*again, a), 1);
        EXPECT_EQ(records_of(*again, c), 1);
        EXPECT_FALSE(QFileInfo::exists(journal_path()));
        EXPECT_TRUE(saved_sessions(QStringLiteral("queue.tsv")).isEmpty());
        EXPECT_EQ(saved_sessions(QStringLiteral("conversions.tsv")).size(), 2);
        EXPECT_GE(again->runIdForTest(), 1);
        add_row(*again, a);
        again->convert();
        ASSERT_TRUE(wait_until([&] { return !again->converting(); }));
        // The session converted again on purpose gets its numbered project; the run's id is new.
        EXPECT_EQ(projects_in(QFileInfo(a).absolutePath()), 2);
        EXPECT_EQ(projects_in(QFileInfo(c).absolutePath()), 1);
        int runs = 0;
        for (const Conversion& r : again->conversionsModel()->records()) runs = std::max(runs, r.runId);
        EXPECT_EQ(runs, 2);
    }
}

// What a crash may leave, folded at the next start: the journal's ends become records unless
// the history already has them, a start whose converter finished after the window ended counts
// by the whole project it left, an empty claim or an end without a project leaves the row
// queued; a damaged journal is set aside with a notice after what it held is folded.
TEST(Journal, TheNextStartFoldsWhatACrashLeft) {
    if (!converter_runs()) GTEST_SKIP() << kNoConverterRuns;
    struct Case {
        const char* what;
        bool ended;            // the end's line is there
        bool madeProject;      // the end names a project / the project is on the disk whole
        bool historySaved;     // conversions.tsv holds the record already
        std::string garbage;   // a damaged line before the rest
        std::string tail;      // appended last, cut short
        int records;
        bool rowGone;
        bool setAside;
    };
    const Case cases[] = {
        {"ended, nothing saved", true, true, false, "", "", 1, true, false},
        {"ended, history saved, queue not", true, true, true, "", "", 1, true, false},
        {"converter finished after the window ended", false, true, false, "", "", 1, true, false},
        {"converter stopped with its claim empty", false, false, false, "", "", 0, false, false},
        {"ended without a project", true, false, false, "", "", 0, false, false},
        {"a line cut short at the end", true, true, false, "", "S\t9\t1\t2026", 1, true, false},
        {"a damaged line", true, true, false, "E\t8\t1\tnot checked\n", "", 1, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_private_home(home() + QStringLiteral("/case") + QString::number(n++));
        const QString session = demo_session(QStringLiteral("Song"));
        const QString other = demo_session(QStringLiteral("Other"));
        std::string out;
        int run = 0;
        {
            std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
            add_row(*b, session);
            add_row(*b, other);
            out = b->queueForTest().resolve_out(0);
            ASSERT_TRUE(b->saveQueue());
            run = b->runIdForTest() + 1;
        }
        QDir().mkpath(QFileInfo(q(out)).path());
        if (c.madeProject) {
            ASSERT_EQ(QProcess::execute(sesquin_path(), {session, QStringLiteral("-o"), q(out)}), 0);
        } else {
            write_file(q(out), QByteArray());
            write_file(q(out) + QStringLiteral(".tmp"), QByteArray("<REAPER_PROJECT"));
        }
        ASSERT_TRUE(QFileInfo::exists(q(out)));
        if (c.historySaved) {
            Conversion r;
            r.name = QStringLiteral("Song");
            r.source = session;
            r.output = q(out);
            r.folder = QFileInfo(q(out)).path();
            r.when = QStringLiteral("2026-01-02 03:04");
            r.summary = QStringLiteral("Converted");
            r.runId = run;
            write_file(data_dir() + QStringLiteral("/conversions.tsv"), QByteArray::fromStdString(conversions_text({r})));
        }
        std::string text = std::string(run_journal::kHeader) + c.garbage +
                           run_journal::start_line(1, row_of(session, run), "2026-01-02 03:04", out, {});
        if (c.ended) text += run_journal::end_line(2, 1, "2026-01-02 03:05", c.madeProject ? out : std::string());
        text += c.tail;
        write_file(journal_path(), QByteArray::fromStdString(text));

        std::unique_ptr<vantrel_test::WholeApp> b = real_backend();
        EXPECT_EQ(records_of(*b, session), c.records);
        EXPECT_EQ(index_of(*b, session) < 0, c.rowGone);
        EXPECT_GE(index_of(*b, other), 0) << "a row the journal does not name stays";
        EXPECT_FALSE(QFileInfo::exists(journal_path()));
        const QStringList aside =
            QDir(data_dir()).entryList({QStringLiteral("conversions.journal.unreadable-*")}, QDir::Files);
        EXPECT_EQ(aside.size(), c.setAside ? 1 : 0);
        EXPECT_EQ(b->dataNotice().contains(QStringLiteral("conversions.journal")), c.setAside) << u(b->dataNotice());
        // Both files on the disk say what the window shows.
        EXPECT_EQ(saved_sessions(QStringLiteral("conversions.tsv")).count(session), c.records);
        EXPECT_EQ(saved_sessions(QStringLiteral("queue.tsv")).contains(session), !c.rowGone);
        if (c.records) EXPECT_GE(b->runIdForTest(), run) << "the next run gets an id of its own";
    }
}
