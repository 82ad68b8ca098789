// The folder a destination's write test is made in: the nearest existing one on the way up
// from the project, never one of another volume (a share that does not answer is not tested
// through the root of the drive vantrel runs from).
#include <gtest/gtest.h>

#include <QDir>

#include "common/nearest_folder.h"
#include "support/test_env.h"

using namespace vantrel_test;

TEST(NearestFolder, ClimbsToTheFirstFolderThatExists) {
    const QString music = home_path(QStringLiteral("Music"));
    ASSERT_TRUE(QDir().mkpath(music));
    struct Case {
        QString path, want;
    } cases[] = {
        {music + QStringLiteral("/Song.rpp"), music},
        {music + QStringLiteral("/Song/Song.rpp"), music},
        {QDir::toNativeSeparators(music + QStringLiteral("/A/B/Song.rpp")), music},
        {QString(), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(nearest_existing_folder(c.path), c.want) << c.path.toStdString();
}

#ifdef _WIN32
TEST(NearestFolder, StaysOnTheDriveOrShareOfThePath) {
    struct Case {
        QString path, root, nearest;
    } cases[] = {
        {QStringLiteral("\\\\vantrel-no-such-server\\music\\Song\\Song.rpp"),
         QStringLiteral("//vantrel-no-such-server/music"), QString()},
        {QStringLiteral("//vantrel-no-such-server/music"), QStringLiteral("//vantrel-no-such-server/music"),
         QString()},
        {QStringLiteral("//vantrel-no-such-server"), QStringLiteral("//vantrel-no-such-server"), QString()},
        {QStringLiteral("Q:\\Music\\Song\\Song.rpp"), QStringLiteral("Q:/"), QString()},
        {QStringLiteral("C:\\vantrel-no-such-folder\\Song.rpp"), QStringLiteral("C:/"), QStringLiteral("C:/")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_root(c.path), c.root) << c.path.toStdString();
        EXPECT_EQ(nearest_existing_folder(c.path), c.nearest) << c.path.toStdString();
    }
}
#else
TEST(NearestFolder, RootIsTheSlash) {
    EXPECT_EQ(path_root(QStringLiteral("/srv/music/Song.rpp")), QStringLiteral("/"));
    EXPECT_EQ(path_root(QStringLiteral("music/Song.rpp")), QString());
    EXPECT_EQ(nearest_existing_folder(QStringLiteral("/vantrel-no-such-folder/Song/Song.rpp")), QStringLiteral("/"));
}
#endif
