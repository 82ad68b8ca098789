// The system's trash, as a delete and its undo use it: an item moved in comes back where it was,
// byte for byte, or is never taken; a file in use is told apart from a trash that refuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <utility>
#include <vector>

#include "platform/trash_platform.h"
#include "support/test_env.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace vantrel_test;

namespace {

// Every file under `path` (or the file itself) by its path below it, with its bytes.
QMap<QString, QByteArray> contents(const QString& path) {
    QMap<QString, QByteArray> all;
    if (QFileInfo(path).isFile()) {
        all.insert(QString(), read_file(path));
        return all;
    }
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        all.insert(QDir(path).relativeFilePath(file), read_file(file));
    }
    return all;
}

// A project file, a project folder with its media and a name outside the ANSI code page go to
// the trash and come back whole. Under a trash that takes nothing (Wine 8: its shell's file
// operation answers E_NOTIMPL), each is refused and stays where it was, untouched.
TEST(Trash, AnItemComesBackWholeOrIsNeverTaken) {
    qunsetenv("XDG_DATA_HOME");  // the trash of the test's own home
    struct Case {
        const char* what;
        QString rel;
        std::vector<std::pair<QString, QByteArray>> files;  // below the item; "" is the item itself
    };
    QByteArray audio(70000, '\0');
    for (int i = 0; i < audio.size(); ++i) audio[i] = char(i * 7);
    const Case cases[] = {
        {"a project file", QStringLiteral("Song/Song.rpp"), {{QString(), "<REAPER_PROJECT 0.1 \"7.0\"\r\n>\n"}}},
        {"a project folder with its media",
         QStringLiteral("Projects/Alpha"),
         {{QStringLiteral("Alpha.rpp"), "<REAPER_PROJECT\n>\n"},
          {QStringLiteral("Alpha-vantrel-report.txt"), "12 tracks\n"},
          {QStringLiteral("Alpha-Media/a.WAV"), audio}}},
        {"a name outside the ANSI code page",
         QStringLiteral("Сессии/Проект 日本 🎵.rpp"), {{QString(), "<REAPER_PROJECT\n>\n"}}},
    };
    int moved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = home() + QStringLiteral("/work/") + c.rel;
        for (const auto& [below, bytes] : c.files)
            write_file(below.isEmpty() ? path : path + u'/' + below, bytes);
        const QMap<QString, QByteArray> before = contents(path);
        ASSERT_EQ(before.size(), qsizetype(c.files.size()));

        const trash_platform::Move m = trash_platform::move_to_trash(path);
#ifndef _WIN32
        ASSERT_EQ(m.outcome, trash_platform::Outcome::Moved);
#endif
        if (m.outcome == trash_platform::Outcome::Moved) {
            ++moved;
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_EQ(contents(m.trashPath), before);
            ASSERT_TRUE(trash_platform::put_back(m.trashPath, path));
            EXPECT_EQ(contents(path), before);
            EXPECT_FALSE(QFileInfo::exists(m.trashPath));
        } else {
            EXPECT_EQ(m.outcome, trash_platform::Outcome::Refused);
            EXPECT_TRUE(m.trashPath.isEmpty());
            EXPECT_EQ(contents(path), before);
        }
    }
    EXPECT_EQ(trash_platform::move_to_trash(home() + QStringLiteral("/work/gone.rpp")).outcome,
              trash_platform::Outcome::Missing);
    if (moved == 0)
        GTEST_SKIP() << "this system's trash took nothing (Wine 8's shell file operation answers E_NOTIMPL); "
                        "each item was refused and left as it was";
}

#ifdef _WIN32
// A project open elsewhere, with no sharing, is in use: told as such, and left where it is.
TEST(Trash, AFileInUseIsToldApartAndStays) {
    const QString path = write_file(home() + QStringLiteral("/work/Song/Song.rpp"), "<REAPER_PROJECT\n>\n");
    const QString native = QDir::toNativeSeparators(path);
    HANDLE held = ::CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << ::GetLastError();
    const trash_platform::Move m = trash_platform::move_to_trash(path);
    ::CloseHandle(held);
    EXPECT_EQ(m.outcome, trash_platform::Outcome::Locked);
    EXPECT_EQ(read_file(path), QByteArray("<REAPER_PROJECT\n>\n"));
}
#endif

}  // namespace
