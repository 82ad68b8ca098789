// Nothing the program writes goes through a link planted where it writes: the data files
// (window.ini among them) at their own names and at the names their temporary files once had,
// saved reports in a folder a group shares, and a report saved to a file chosen in a dialog.
// The victim of every planted link keeps its bytes; a link at a data file's name is set aside
// with a notice; a chosen file that is a link is refused with a message.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <memory>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "shell/window_ini.h"
#include "support/fake_converter.h"
#include "support/queue_rows.h"
#include "support/test_env.h"
#include "queue.h"

using namespace vantrel_test;

namespace {

using vantrel_test::data_dir;
QString data_file(const QString& name) { return data_dir() + u'/' + name; }

QStringList set_aside(const QString& name) {
    return QDir(data_dir()).entryList({name + QStringLiteral(".unreadable-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

struct Victim {
    QString path;
    QByteArray bytes;
    quint64 id = 0;
    explicit Victim(const QString& where) : path(where), bytes("another file of the user's: never to be changed\n") {
        write_file(path, bytes);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        id = name_facts(path).id;
    }
    // Byte for byte as it was, with its permissions (where the system has them) and its
    // identity on the disk.
    void expectUntouched() const {
        const NameFacts now = name_facts(path);
        ASSERT_TRUE(now.exists);
        EXPECT_EQ(now.id, id);
        if (permission_bits()) EXPECT_EQ(now.mode, 0600u);
        EXPECT_EQ(read_file(path), bytes);
    }
};

// A change that makes each file be saved; window.ini as the window changes it.
void change_for(vantrel_test::WholeApp& b, const QString& name) {
    if (name == QStringLiteral("vantrel.cfg")) b.setRevealFolder(!b.revealFolder());
    if (name == QStringLiteral("queue.tsv")) {
        add_row(b, sessions_dir() + QStringLiteral("/S.ptx"));
        b.saveQueue();
    }
    if (name == QStringLiteral("presets.tsv")) b.savePreset(QStringLiteral("Fresh"), false, -1);
    if (name == QStringLiteral("conversions.tsv")) b.saveConversions();
    if (name == QStringLiteral("window.ini")) {
        const auto ini = WindowIniFile::open(b.appDataDir() + QStringLiteral("/window.ini"));
        ini->setValue(QString(), QStringLiteral("w"), 1500);
        ini->save();
    }
}

const QStringList kDataFiles = {QStringLiteral("vantrel.cfg"), QStringLiteral("queue.tsv"),
                                QStringLiteral("presets.tsv"), QStringLiteral("conversions.tsv"),
                                QStringLiteral("window.ini")};

}  // namespace

// Links planted in the data folder, at a data file's own name (before the start, or while the
// program runs) and at the name of the temporary file the program once wrote it through.
TEST(DataFolderLinks, NoDataFileIsWrittenThroughALink) {
    enum class Plant { symlink_before_start, symlink_while_running, hard_link, symlink_at_tmp, hard_link_at_tmp };
    struct Case {
        const char* what;
        Plant plant;
    };
    const Case cases[] = {
        {"a symlink at the name before the start", Plant::symlink_before_start},
        {"a symlink at the name while running", Plant::symlink_while_running},
        {"a hard link at the name", Plant::hard_link},
        {"a symlink at <name>.tmp", Plant::symlink_at_tmp},
        {"a hard link at <name>.tmp", Plant::hard_link_at_tmp},
    };
    bool skipped = false;
    for (const QString& name : kDataFiles) {
        for (const Case& c : cases) {
            SCOPED_TRACE(name.toStdString() + ": " + c.what);
            const bool symbolic = c.plant != Plant::hard_link && c.plant != Plant::hard_link_at_tmp;
            if (symbolic && !symlinks_work()) {
                skipped = true;
                continue;
            }
            QDir(home()).removeRecursively();
            QDir().mkpath(data_dir());
            const Victim victim(home() + QStringLiteral("/victim.txt"));
            const QString at = data_file(name);
            const QString tmp = at + QStringLiteral(".tmp");
            switch (c.plant) {
            case Plant::symlink_before_start: ASSERT_TRUE(make_symlink(victim.path, at)); break;
            case Plant::hard_link: ASSERT_TRUE(make_hardlink(victim.path, at)); break;
            case Plant::symlink_at_tmp: ASSERT_TRUE(make_symlink(victim.path, tmp)); break;
            case Plant::hard_link_at_tmp: ASSERT_TRUE(make_hardlink(victim.path, tmp)); break;
            case Plant::symlink_while_running: break;
            }
            QString notice;
            {
                vantrel_test::WholeApp b;
                if (name == QStringLiteral("window.ini")) WindowIniFile::open(b.appDataDir() + QStringLiteral("/window.ini"));
                if (c.plant == Plant::symlink_while_running) {
                    QFile::remove(at);
                    ASSERT_TRUE(make_symlink(victim.path, at));
                }
                change_for(b, name);
                notice = b.dataNotice();
            }  // everything pending is on disk once the Backend is gone
            victim.expectUntouched();
            EXPECT_TRUE(is_plain(at)) << "a file of the program's own at the name";
            EXPECT_NE(name_facts(at).id, victim.id);
            const bool link_at_name = c.plant == Plant::symlink_before_start || c.plant == Plant::symlink_while_running;
            if (c.plant == Plant::hard_link) {
                // A file with a second name is not this user's alone: set aside unread, and told.
                const QStringList aside = set_aside(name);
                ASSERT_EQ(aside.size(), 1) << notice.toStdString();
                EXPECT_TRUE(notice.contains(QStringLiteral("it has a second name (a hard link)"))) << notice.toStdString();
                EXPECT_TRUE(notice.contains(aside[0])) << notice.toStdString();
            } else if (link_at_name) {
                // The link itself is moved aside for the user to see, and the user is told.
                const QStringList aside = set_aside(name);
                ASSERT_EQ(aside.size(), 1) << notice.toStdString();
                EXPECT_TRUE(is_link(data_dir() + u'/' + aside[0]));
                EXPECT_TRUE(notice.contains(name)) << notice.toStdString();
                EXPECT_TRUE(notice.contains(QStringLiteral("it is a symbolic link"))) << notice.toStdString();
                EXPECT_TRUE(notice.contains(aside[0])) << notice.toStdString();
            } else {
                EXPECT_TRUE(set_aside(name).isEmpty());
            }
            if (c.plant == Plant::symlink_at_tmp) {
                EXPECT_TRUE(is_link(tmp));
            }
            if (c.plant == Plant::hard_link_at_tmp) {
                EXPECT_EQ(read_file(tmp), victim.bytes);
            }
            // Nothing of the program's temporary files is left.
            EXPECT_TRUE(QDir(data_dir()).entryList({QStringLiteral(".*.tmp")}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty());
        }
    }
    if (skipped) GTEST_SKIP() << "the symbolic link cases: " << kNoSymlinks;
}

// window.ini that cannot be used (larger than its cap, random bytes, a FIFO): set aside as
// found, told, and the window starts on its first size; the next save writes a plain file.
TEST(WindowIniFile, DamagedFileIsSetAsideWithANotice) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        const char* why;
        bool fifo = false;
    };
    const Case cases[] = {
        {"a 100 MB line",
         [](const QString& p) {
             // Sparse: the size alone must stop the read, before a byte of it is read.
             write_file(p, "[General]\nw=");
             ASSERT_TRUE(QFile::resize(p, 100LL * 1048576LL));
         },
         "it is larger than 1 MB"},
        {"random bytes",
         [](const QString& p) {
             QByteArray junk;
             for (int i = 0; i < 4096; ++i) junk += char((i * 7919 + 13) & 0xff);
             write_file(p, junk);
         },
         "it holds bytes that are not text"},
        {"a FIFO", [](const QString& p) { ASSERT_TRUE(make_fifo(p)); }, "it is not a plain file", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fifo && !fifos_work()) continue;  // Windows has no FIFO a folder can hold
        QDir(home()).removeRecursively();
        QDir().mkpath(data_dir());
        const QString ini = data_file(QStringLiteral("window.ini"));
        c.make(ini);
        const NameFacts before = name_facts(ini);
        const qint64 before_size = QFileInfo(ini).size();
        ASSERT_TRUE(before.exists);
        {
            vantrel_test::WholeApp b;
            const auto file = WindowIniFile::open(b.appDataDir() + QStringLiteral("/window.ini"));
            EXPECT_FALSE(file->value(QString(), QStringLiteral("w")).isValid());
            const QString notice = b.dataNotice();
            EXPECT_TRUE(notice.contains(QStringLiteral("vantrel could not read window.ini (") + c.why + ")"))
                << notice.toStdString();
            const QStringList aside = set_aside(QStringLiteral("window.ini"));
            ASSERT_EQ(aside.size(), 1);
            EXPECT_TRUE(notice.contains(aside[0]));
            // Moved as it was, not copied: the same file under the new name.
            const QString moved = data_dir() + u'/' + aside[0];
            EXPECT_EQ(name_facts(moved).id, before.id);
            EXPECT_EQ(QFileInfo(moved).size(), before_size);
            file->setValue(QString(), QStringLiteral("w"), 1480);
            file->save();
        }
        EXPECT_TRUE(is_plain(ini));
        EXPECT_TRUE(read_file(ini).contains("w=1480")) << read_file(ini).toStdString();
    }
}

// A window.ini as the settings store of earlier versions wrote it loads whole, and a save keeps
// every group the program did not touch.
TEST(WindowIniFile, TheExistingFileLoadsAndKeepsItsGroups) {
    QDir(home()).removeRecursively();
    QDir().mkpath(data_dir());
    const QString ini = data_file(QStringLiteral("window.ini"));
    write_file(ini, "[General]\nh=820\nmaximized=true\nw=1500\nx=40\ny=30\n\n[conversions]\nlistW=512\n\n"
                    "[logoDrafts]\ndraft=2\nscale=1.25\n");
    if (permission_bits()) ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    {
        vantrel_test::WholeApp b;
        const auto file = WindowIniFile::open(b.appDataDir() + QStringLiteral("/window.ini"));
        EXPECT_EQ(file->value(QString(), QStringLiteral("w")).toInt(), 1500);
        EXPECT_EQ(file->value(QString(), QStringLiteral("maximized")).toString(), QStringLiteral("true"));
        EXPECT_EQ(file->value(QStringLiteral("conversions"), QStringLiteral("listW")).toInt(), 512);
        EXPECT_EQ(file->value(QStringLiteral("logoDrafts"), QStringLiteral("scale")).toDouble(), 1.25);
        EXPECT_TRUE(b.dataNotice().isEmpty()) << b.dataNotice().toStdString();
        // Two users of one path share one file.
        EXPECT_EQ(WindowIniFile::open(ini).get(), file.get());
        file->setValue(QString(), QStringLiteral("w"), 1600);
        file->save();
    }
    // Qt's INI writer ends lines with CR LF on Windows.
    const QByteArray text = read_file(ini).replace("\r\n", "\n");
    EXPECT_TRUE(text.contains("w=1600")) << text.toStdString();
    EXPECT_TRUE(text.contains("[conversions]\nlistW=512")) << text.toStdString();
    EXPECT_TRUE(text.contains("[logoDrafts]\ndraft=2\nscale=1.25")) << text.toStdString();
    if (permission_bits()) EXPECT_EQ(name_facts(ini).mode, 0640u) << "the file keeps its permissions";
}

// Saved reports in a folder a group shares (set-group-ID, group-writable): links planted at
// the report's name and at the hidden names the program once wrote through change nothing of
// their victims; the report takes the next free name.
TEST(SavedReportLinks, PlantedLinksInASharedFolderChangeNoVictim) {
    if (!symlinks_work()) GTEST_SKIP() << kNoSymlinks;
    vantrel_test::WholeApp b;
    set_converter(b, sesquin_path());
    const QString sessions = sessions_dir() + QStringLiteral("/one");
    ASSERT_EQ(QProcess::execute(make_demo_session_path(), {sessions}), 0);
    add_row(b, sessions + QStringLiteral("/Demo.ptx"));
    b.sessionQueue().setRowName(0, "Song");
    const QString folder = home() + QStringLiteral("/studio");
    QDir().mkpath(folder);
#ifndef _WIN32
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
#endif
    const Victim victim(home() + QStringLiteral("/private.txt"));
    const Victim second(home() + QStringLiteral("/private-2.txt"));
    const QStringList planted = {QStringLiteral(".Song.report-part0.tmp"), QStringLiteral(".Song.report-part0"),
                                 QStringLiteral("Song-vantrel-report.txt.tmp")};
    for (const QString& name : planted) ASSERT_TRUE(make_symlink(victim.path, folder + u'/' + name));
    ASSERT_TRUE(make_symlink(second.path, folder + QStringLiteral("/Song-vantrel-report.txt")));
    ASSERT_TRUE(make_hardlink(second.path, folder + QStringLiteral("/.Song.report-part1.tmp")));

    QSignalSpy finished(&b, &Backend::reportsFinished);
    b.saveReports(folder);
    ASSERT_TRUE(wait_until([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.takeFirst().at(0).toInt(), 1);
    victim.expectUntouched();
    second.expectUntouched();
    for (const QString& name : planted) EXPECT_TRUE(is_link(folder + u'/' + name)) << name.toStdString();
    EXPECT_TRUE(is_link(folder + QStringLiteral("/Song-vantrel-report.txt")));
    const QString report = folder + QStringLiteral("/Song (1)-vantrel-report.txt");
    ASSERT_TRUE(is_plain(report));
    EXPECT_TRUE(read_file(report).startsWith("vantrel conversion report"));
    EXPECT_TRUE(b.saveNotice().contains(QStringLiteral("Song (1)-vantrel-report.txt"))) << b.saveNotice().toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
              planted.size() + 3);
}

// A report saved to a file chosen in the dialog: a link there is refused with a message and
// its victim keeps its bytes; a hard link is replaced by a file of its own.
TEST(SavedReportLinks, AChosenFileThatIsALinkIsRefusedWithAMessage) {
    struct Case {
        const char* what;
        bool symbolic;
        bool saved;
    };
    bool skipped = false;
    for (const Case& c : {Case{"a symlink", true, false}, Case{"a hard link", false, true}}) {
        SCOPED_TRACE(c.what);
        if (c.symbolic && !symlinks_work()) {
            skipped = true;
            continue;
        }
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        vantrel_test::WholeApp b;
        const Victim victim(home() + QStringLiteral("/private.txt"));
        const QString chosen = home() + QStringLiteral("/Song-vantrel-report.txt");
        ASSERT_TRUE(c.symbolic ? make_symlink(victim.path, chosen) : make_hardlink(victim.path, chosen));
        QSignalSpy told(&b, &Backend::saveNoticeChanged);
        b.setSaveChooserForTest([&](const QString&) { return chosen; });
        const QString answer = b.saveReportAs(QStringLiteral("Song"), QStringLiteral("PREVIEW. Nothing has been converted.\n"));
        victim.expectUntouched();
        if (c.saved) {
            EXPECT_EQ(answer, QDir::toNativeSeparators(chosen));  // as the window shows it
            EXPECT_TRUE(is_plain(chosen));
            EXPECT_EQ(read_file(chosen), QByteArray("PREVIEW. Nothing has been converted.\n"));
            EXPECT_TRUE(b.saveNotice().isEmpty());
        } else {
            EXPECT_EQ(answer, QString());
            EXPECT_TRUE(is_link(chosen));
            EXPECT_EQ(told.count(), 1);
            EXPECT_EQ(b.saveNotice(), QStringLiteral("The report was not saved to %1 (it is a symbolic link). "
                                                     "Choose another name or folder.")
                                          .arg(QDir::toNativeSeparators(chosen)));
            b.dismissSaveNotice();
            EXPECT_TRUE(b.saveNotice().isEmpty());
        }
    }
    if (skipped) GTEST_SKIP() << "the symbolic link case: " << kNoSymlinks;
}

// A write cut short by a kill leaves its temporary file: the next start removes those of the
// data folder's own files, and nothing else (a file of the user's, a link, another name). The
// token in capitals differs from the others in more than case, as a file system that ignores
// case (Windows) would take it for the same name.
TEST(WriteLeftovers, AStartRemovesOnlyItsOwnCutShortTemporaries) {
    QDir(home()).removeRecursively();
    QDir().mkpath(data_dir());
    const Victim victim(home() + QStringLiteral("/victim.txt"));
    const QStringList removed = {QStringLiteral(".queue.tsv.0123456789abcdef.tmp"),
                                 QStringLiteral(".window.ini.fedcba9876543210.tmp"),
                                 QStringLiteral(".vantrel.cfg.00000000000000ff.tmp")};
    const QStringList kept = {QStringLiteral(".notes.txt.0123456789abcdef.tmp"),
                              QStringLiteral(".queue.tsv.0123.tmp"), QStringLiteral("queue.tsv.tmp"),
                              QStringLiteral(".queue.tsv.00112233AABBCCDD.tmp")};
    for (const QString& name : removed + kept) write_file(data_file(name), "half of a save");
    const QString link = data_file(QStringLiteral(".presets.tsv.0123456789abcdef.tmp"));
    const bool linked = symlinks_work();
    if (linked) ASSERT_TRUE(make_symlink(victim.path, link));
    {
        vantrel_test::WholeApp b;
        for (const QString& name : removed) EXPECT_FALSE(QFileInfo::exists(data_file(name))) << name.toStdString();
        for (const QString& name : kept) EXPECT_TRUE(is_plain(data_file(name))) << name.toStdString();
        if (linked) EXPECT_TRUE(is_link(link));
    }
    victim.expectUntouched();
    if (!linked) GTEST_SKIP() << "the link among the temporaries: " << kNoSymlinks;
}
