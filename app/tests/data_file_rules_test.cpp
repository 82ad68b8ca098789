// The data folder's rules over a folder of the test's own: what cannot be read is set aside or
// held and never written over, lines a loader could not use are written back, a failed save is
// told once with its cause and retried, a save's landing is told after it is on disk, and a
// cut-short write's temporaries are removed.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "common/data_file_rules.h"
#include "common/data_files.h"
#include "platform.h"
#include "support/test_env.h"

using namespace vantrel_test;

namespace {

QString folder() { return home() + QStringLiteral("/data"); }
QString at(const QString& name) { return folder() + u'/' + name; }
std::string dir() { return folder().toStdString(); }

QStringList set_aside(const QString& name) {
    return QDir(folder()).entryList({name + QStringLiteral(".unreadable-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

struct Fresh {
    Fresh() {
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
    }
};

// A line is taken as UTF-8 exactly when it survives the trip through QString whole and holds
// no NUL, however its check gets there.
TEST(DataFiles, CleanUtf8AgreesWithTheRoundTrip) {
    const std::string kCases[] = {
        "", "plain ascii\ttab", std::string("nul\0inside", 11), "12 tracks \xC2\xB7 0 plug-ins",
        "Caf\xC3\xA9", "\xE2\x80\x94 dash", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x8E\xB5 note",
        "\xEF\xBB\xBF" "bom first", "mid \xEF\xBB\xBF bom", "\xEF\xBF\xBE nonchar", "\xEF\xB7\x90 nonchar",
        "\xC0\xAF overlong", "\xC1\xBF overlong", "\xE0\x80\xAF overlong", "\xE0\xA0\x80 lowest three",
        "\xED\xA0\x80 surrogate", "\xED\x9F\xBF below surrogates", "\xF4\x90\x80\x80 too big",
        "\xF5\x80\x80\x80", "\xC3", "cut \xE2\x80", "\x80 lone", "\xC3\x28", "\xE2\x28\xA1", "\xFF\xFE",
    };
    for (const std::string& c : kCases) {
        const bool round_trip = c.find('\0') == std::string::npos &&
                                QString::fromUtf8(c.data(), qsizetype(c.size())).toStdString() == c;
        EXPECT_EQ(data_files::clean_utf8(c), round_trip) << c;
    }
}

// Whatever stands at a data file's name and is not a readable plain file is moved aside as it
// is, told with its cause, and the next save makes a plain file; written through it never is.
TEST(DataFiles, WhatCannotBeReadIsSetAsideAndTheNextSaveMakesAPlainFile) {
    struct Case {
        const char* what;
        std::function<void(const QString& path)> plant;
        bool read_first;  // the loader reads it first; else a save meets it
        QString told;
        bool link = false;
    };
    const QString victim = home() + QStringLiteral("/victim.txt");
    const Case cases[] = {
        {"a folder, read", [](const QString& p) { QDir().mkpath(p + QStringLiteral("/inside")); }, true,
         QStringLiteral("it is a folder")},
        {"a folder, saved over", [](const QString& p) { QDir().mkpath(p + QStringLiteral("/inside")); }, false,
         QStringLiteral("it is a folder")},
        {"a link, saved over",
         [&](const QString& p) { ASSERT_TRUE(vantrel_test::make_symlink(victim, p)); },
         false, QStringLiteral("it is a symbolic link"), true},
    };
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.link && !symlinks_work()) {
            skipped = true;
            continue;
        }
        Fresh fresh;
        write_file(victim, "the user's");
        c.plant(at(QStringLiteral("queue.tsv")));
        DataFiles files(dir());
        if (c.read_first) {
            std::string text;
            EXPECT_FALSE(files.read("queue.tsv", data_files::kQueueMaxBytes, text));
        }
        EXPECT_TRUE(files.write("queue.tsv", "rows\n"));
        EXPECT_TRUE(files.dataNotice().contains(QStringLiteral("queue.tsv"))) << files.dataNotice().toStdString();
        EXPECT_TRUE(files.dataNotice().contains(c.told)) << files.dataNotice().toStdString();
        EXPECT_EQ(set_aside(QStringLiteral("queue.tsv")).size(), 1);
        EXPECT_FALSE(QFileInfo(at(QStringLiteral("queue.tsv"))).isSymLink());
        EXPECT_EQ(read_file(at(QStringLiteral("queue.tsv"))), QByteArray("rows\n"));
        EXPECT_EQ(read_file(victim), QByteArray("the user's"));
    }
    if (skipped) GTEST_SKIP() << "the link case: " << kNoSymlinks;
}

// A link to a folder at a data file's name is never written through, and the folder it names
// stays where it is, as it is: the link itself is set aside, or, where the system would move
// the folder in its place (Wine), the name is left as it is and not written, and the notice
// says so.
TEST(DataFiles, ALinkToAFolderIsNeitherWrittenThroughNorMoved) {
    if (!folder_symlinks_work()) GTEST_SKIP() << kNoSymlinks;
    const bool set_aside_as_itself = folder_links_move_as_themselves();
    struct Case {
        const char* what;
        bool read_first;  // the loader reads it first; else a save meets it
        QString told_aside;
        QString told_left;
    };
    const Case cases[] = {
        {"read", true,
         QStringLiteral("vantrel could not read queue.tsv (it is a symbolic link). The file was set aside as "),
         QStringLiteral("vantrel could not read queue.tsv (it is a symbolic link). The file is left as it is and "
                        "vantrel will not write it.")},
        {"saved over", false, QStringLiteral("was not a plain file (it is a symbolic link). It was set aside as "),
         QStringLiteral("Could not save queue.tsv (it is a symbolic link). vantrel keeps what you changed and "
                        "tries again.")},
    };
    const QString victim = home() + QStringLiteral("/victim-folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh fresh;
        QDir(victim).removeRecursively();
        write_file(victim + QStringLiteral("/keep.txt"), "the user's folder");
        ASSERT_TRUE(make_symlink(victim, at(QStringLiteral("queue.tsv"))));
        DataFiles files(dir());
        if (c.read_first) {
            std::string text;
            EXPECT_FALSE(files.read("queue.tsv", data_files::kQueueMaxBytes, text));
        }
        const bool written = files.write("queue.tsv", "rows\n");
        const QString notice = files.dataNotice();
        if (set_aside_as_itself) {
            EXPECT_TRUE(written);
            EXPECT_TRUE(notice.contains(c.told_aside)) << notice.toStdString();
            const QStringList aside = set_aside(QStringLiteral("queue.tsv"));
            ASSERT_EQ(aside.size(), 1);
            EXPECT_TRUE(is_link(at(aside[0])));
            EXPECT_TRUE(is_plain(at(QStringLiteral("queue.tsv"))));
            EXPECT_EQ(read_file(at(QStringLiteral("queue.tsv"))), QByteArray("rows\n"));
        } else {
            EXPECT_FALSE(written);
            EXPECT_TRUE(notice.contains(c.told_left)) << notice.toStdString();
            EXPECT_TRUE(set_aside(QStringLiteral("queue.tsv")).isEmpty());
            EXPECT_TRUE(is_link(at(QStringLiteral("queue.tsv"))));
        }
        // The folder the link names: where it was, as it was, nothing written into it.
        EXPECT_EQ(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("keep.txt")});
        EXPECT_EQ(read_file(victim + QStringLiteral("/keep.txt")), QByteArray("the user's folder"));
    }
}

// Read in blocks, a data file is taken whole or not at all: what was handed on before the file
// was refused (a second name elsewhere is found only once it has been read) is called back.
TEST(DataFiles, ABlockReadTakesTheFileOrNothing) {
    struct Case {
        const char* what;
        std::function<void(const QString& path)> plant;
        bool read;
    };
    const QString elsewhere = home() + QStringLiteral("/elsewhere.tsv");
    const std::string bytes = std::string(3 * 1048576, 'r') + "\nlast";
    const std::vector<Case> cases = {
        {"a plain file", [&](const QString& p) { write_file(p, QByteArray::fromStdString(bytes)); }, true},
#ifndef _WIN32
        // A second name and a FIFO are planted with the POSIX calls; the Windows build's own
        // tests of its reader plant what that system has.
        {"a second name elsewhere",
         [&](const QString& p) {
             write_file(elsewhere, QByteArray::fromStdString(bytes));
             ASSERT_EQ(::link(elsewhere.toLocal8Bit().constData(), p.toLocal8Bit().constData()), 0);
         },
         false},
        {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(p.toLocal8Bit().constData(), 0600), 0); }, false},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh fresh;
        QFile::remove(elsewhere);
        c.plant(at(QStringLiteral("conversions.tsv")));
        DataFiles files(dir());
        std::string got;
        const bool read = files.readBlocks(
            "conversions.tsv", data_files::kConversionsMaxBytes, [&](const char* b, std::size_t n) { got.append(b, n); },
            [&] { got.clear(); });
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(got, c.read ? bytes : std::string());
        EXPECT_EQ(set_aside(QStringLiteral("conversions.tsv")).size(), c.read ? 0 : 1);
    }
}

// When what cannot be read cannot even be set aside, it is held: no save touches it, and the
// user is told it will not be written.
TEST(DataFiles, AFileThatCannotBeSetAsideIsHeldAndNeverWritten) {
    Fresh fresh;
    const QString path = at(QStringLiteral("presets.tsv"));
    QDir().mkpath(path + QStringLiteral("/inside"));
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 20; ++s)
        QDir().mkpath(path + QStringLiteral(".unreadable-") + now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                      QStringLiteral("/taken"));
    DataFiles files(dir());
    std::string text;
    EXPECT_FALSE(files.read("presets.tsv", data_files::kPresetsMaxBytes, text));
    EXPECT_TRUE(files.heldForTest("presets.tsv"));
    EXPECT_TRUE(files.dataNotice().contains(QStringLiteral("vantrel will not write it"))) << files.dataNotice().toStdString();
    EXPECT_FALSE(files.write("presets.tsv", "strip\tMine\t\t\t\n"));
    files.writeSoon("presets.tsv", [] { return std::string("strip\tLater\t\t\t\n"); });
    files.flush();
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
    EXPECT_FALSE(files.heldForTest("queue.tsv"));
}

// The lines kept follow every save of their file, once, whichever way it is saved; the notice
// counts them.
TEST(DataFiles, KeptLinesFollowEverySaveOnce) {
    struct Case {
        int count;
        QString told;  // empty: nothing told
        bool soon;
    };
    const Case cases[] = {
        {1, QStringLiteral("1 line of conversions.tsv could not be read. It is kept in the file as it is."), false},
        {3, QStringLiteral("3 lines of conversions.tsv could not be read. They are kept in the file as they are."), true},
        {0, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Fresh fresh;
        DataFiles files(dir());
        const std::string kept = c.count ? "bad\tline\n" : "";
        files.keepLines("conversions.tsv", kept, c.count);
        EXPECT_EQ(files.dataNotice(), c.told);
        for (const char* text : {"first\n", "second\n"}) {
            if (c.soon) {
                files.writeSoon("conversions.tsv", [t = std::string(text)] { return t; });
                files.flush();
            } else {
                EXPECT_TRUE(files.write("conversions.tsv", text));
            }
            EXPECT_EQ(read_file(at(QStringLiteral("conversions.tsv"))), QByteArray(text) + QByteArray::fromStdString(kept));
        }
    }
}

// A failing file is told once, with the system's reason, whatever the number of failed saves;
// the retry saves it again through its own save, and the notice goes once a save lands.
TEST(DataFiles, AFailedSaveIsToldOnceRetriedAndClearedWhenItLands) {
    Fresh fresh;
    DataFiles files(dir());
    files.setRetryMsForTest(50);
    std::string answer = "No space left on device";
    int writes = 0;
    files.setWriteForTest([&](const std::string& path, const std::string& text) {
        ++writes;
        if (answer.empty()) vadodo::write_text_file_atomic(path, text);
        return answer;
    });
    int retried = 0;
    std::string newest = "one\n";
    files.onRetry("queue.tsv", [&] {
        ++retried;
        files.write("queue.tsv", newest);
    });
    files.onRetry("vantrel.cfg", [&] { ADD_FAILURE() << "a file that never failed was saved again"; });
    QSignalSpy notice(&files, &DataFiles::dataNoticeChanged);
    EXPECT_FALSE(files.write("queue.tsv", "one\n"));
    files.writeSoon("queue.tsv", [] { return std::string("two\n"); });
    newest = "two\n";
    EXPECT_EQ(notice.count(), 1);
    // The queue is kept in a copy elsewhere meanwhile, and the notice says where.
    ASSERT_FALSE(files.copyOf("queue.tsv").empty());
    EXPECT_EQ(files.dataNotice(),
              QStringLiteral("Could not save queue.tsv (No space left on device). vantrel keeps what you changed and "
                             "tries again. Until then a copy is kept in %1, and vantrel reads it back when it starts.")
                  .arg(QDir::toNativeSeparators(QString::fromStdString(files.copyOf("queue.tsv")))));
    ASSERT_TRUE(wait_until([&] { return retried >= 2; }, 20000));  // still failing: tried again
    EXPECT_EQ(notice.count(), 1);
    answer.clear();
    ASSERT_TRUE(wait_until([&] { return files.dataNotice().isEmpty(); }, 20000));
    EXPECT_EQ(notice.count(), 2);
    EXPECT_EQ(read_file(at(QStringLiteral("queue.tsv"))), QByteArray("two\n"));
    EXPECT_GT(writes, 3);
}

// A file saved larger than the cap a start reads it under would be set aside unread next time,
// the whole queue with it: such a save is refused as a failed one, the last save that fits stays,
// and no copy of it is kept elsewhere to be read instead.
TEST(DataFiles, ASaveOverItsReadCapLeavesTheLastOneThatFits) {
    struct Case {
        bool soon;
        std::size_t bytes;
        bool saved;
    };
    const std::size_t cap = std::size_t(data_files::kQueueMaxBytes);
    for (const Case& c : {Case{false, cap + 1, false}, Case{true, cap + 1, false}, Case{false, cap, true}}) {
        Fresh fresh;
        DataFiles files(dir());
        ASSERT_TRUE(files.write("queue.tsv", "rows that fit\n"));
        const std::string big(c.bytes, 'x');
        if (c.soon) {
            files.writeSoon("queue.tsv", [&big] { return big; });
            files.flush();
            ASSERT_TRUE(wait_until([&] { return !files.dataNotice().isEmpty(); }, 20000));
        } else {
            EXPECT_EQ(files.write("queue.tsv", big), c.saved) << c.bytes;
        }
        EXPECT_EQ(QFileInfo(at(QStringLiteral("queue.tsv"))).size(), c.saved ? qint64(c.bytes) : qint64(14));
        EXPECT_TRUE(files.copyOf("queue.tsv").empty());
        if (c.saved) {
            EXPECT_TRUE(files.dataNotice().isEmpty());
            continue;
        }
        EXPECT_EQ(files.dataNotice(),
                  QStringLiteral("Could not save queue.tsv (it would be 64.0 MB, more than the 64 MB vantrel reads "
                                 "back when it starts). vantrel keeps what you changed and tries again."));
        EXPECT_TRUE(files.unsavedAtQuit().contains(QStringLiteral("queue.tsv")));
    }
}

// What a save's landing supersedes happens once it is on disk, and not for a save that failed.
TEST(DataFiles, ALandingIsToldOnlyForASaveThatLanded) {
    Fresh fresh;
    DataFiles files(dir());
    std::vector<std::string> landed;
    files.setLanded([&](const std::string& name) -> std::function<void()> {
        return [&landed, name] { landed.push_back(name); };
    });
    EXPECT_TRUE(files.write("queue.tsv", "rows\n"));
    EXPECT_EQ(landed, std::vector<std::string>{"queue.tsv"});
    files.setWriteForTest([](const std::string&, const std::string&) { return std::string("Permission denied"); });
    EXPECT_FALSE(files.write("conversions.tsv", "records\n"));
    EXPECT_EQ(landed, std::vector<std::string>{"queue.tsv"});
}

// A write cut short leaves its temporary: those of the folder's own files go, nothing else. The
// token in capitals is not one the writer makes; it differs from the others in more than case,
// as a file system that ignores case (Windows) would take it for the same name.
TEST(DataFiles, OnlyItsOwnCutShortTemporariesAreRemoved) {
    Fresh fresh;
    const QStringList removed = {QStringLiteral(".queue.tsv.0123456789abcdef.tmp"),
                                 QStringLiteral(".conversions.tsv.fedcba9876543210.tmp")};
    const QStringList kept = {QStringLiteral(".notes.txt.0123456789abcdef.tmp"), QStringLiteral(".queue.tsv.0123.tmp"),
                              QStringLiteral("queue.tsv.tmp"), QStringLiteral(".queue.tsv.00112233AABBCCDD.tmp")};
    for (const QString& name : removed + kept) write_file(at(name), "half of a save");
    DataFiles(dir()).removeWriteLeftovers();
    for (const QString& name : removed) EXPECT_FALSE(QFileInfo::exists(at(name))) << name.toStdString();
    for (const QString& name : kept) EXPECT_TRUE(QFileInfo(at(name)).isFile()) << name.toStdString();
}

}  // namespace
