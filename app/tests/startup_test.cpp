// Start-up: the data folder and its migration from older versions, REAPER's projects folder,
// the text-scale environment, the hand-over flag, and the small text helpers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>
#include <string>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "shell/startup_env.h"
#include "common/text_helpers.h"
#include "platform.h"
#include "support/capture_stderr.h"
#include "support/test_env.h"

using vantrel_test::read_file;
using vantrel_test::write_file;

namespace {

// Both paths are built from the test's home at each call, so no folder is kept from one test to
// the next.
QString config_dir() { return vantrel_test::home() + QStringLiteral("/.config"); }
QString data_dir() { return config_dir() + QStringLiteral("/vantrel"); }

bool exists(const QString& path) { return QFileInfo::exists(path); }

// Hidden names are listed too and the result is sorted by name, so it can be compared with a
// literal list, and an unexpected file or folder, dot files included, makes the comparison fail.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Constructs Backend and gives back what it printed on standard error.
QByteArray start(std::unique_ptr<vantrel_test::WholeApp>& backend) {
    // The pointer is filled inside the capture but belongs to the caller, so the application
    // outlives the call and can be questioned afterwards. Only what is printed during construction
    // is in the result.
    return vantrel_test::capture_stderr([&] { backend = std::make_unique<vantrel_test::WholeApp>(); });
}

}  // namespace

TEST(DataFolder, FirstStartCreatesTheFolderAndWritesTheSettings) {
    std::unique_ptr<vantrel_test::WholeApp> b;
    const QByteArray err = start(b);
    EXPECT_TRUE(QFileInfo(data_dir()).isDir());
    EXPECT_TRUE(b->property("firstBoot").toBool());
    EXPECT_TRUE(exists(data_dir() + QStringLiteral("/vantrel.cfg")));
    // The messages about a move or a corrected name that these tests look for begin with this
    // text, so its absence means that none was reported.
    EXPECT_FALSE(err.contains("data folder:"));
    EXPECT_EQ(b->property("appDataDir").toString(), data_dir());
}

TEST(DataFolder, OldSettingsFileNameIsTakenOver) {
    write_file(data_dir() + QStringLiteral("/sesquin.cfg"), "ui.theme = light\n");
    std::unique_ptr<vantrel_test::WholeApp> b;
    start(b);
    EXPECT_FALSE(exists(data_dir() + QStringLiteral("/sesquin.cfg")));
    EXPECT_TRUE(read_file(data_dir() + QStringLiteral("/vantrel.cfg")).contains("ui.theme"));
    // A settings file taken over under its old name counts as existing settings, so this is no
    // first start.
    EXPECT_FALSE(b->property("firstBoot").toBool());
}

TEST(DataFolder, OldFolderMovesInWholeWhenThereIsNoDataFolder) {
    for (const char* old_name : {"vantrel", "sesquin"}) {
        SCOPED_TRACE(old_name);
        // The round before leaves a data folder with a vantrel.cfg in it, and a data folder with
        // settings is not migrated into. Without this removal the second name would never be
        // moved.
        QDir(data_dir()).removeRecursively();
        // The old parent folder differs from the data folder only in the case of its first letter,
        // so the test needs a file system that tells the two apart.
        const QString old = config_dir() + QStringLiteral("/Vantrel/") + QLatin1String(old_name);
        write_file(old + QStringLiteral("/vantrel.cfg"), "ui.view = 1\n");
        // A dot file shows that the folder moves whole and not just its visible entries.
        write_file(old + QStringLiteral("/.hidden"), "h");
        std::unique_ptr<vantrel_test::WholeApp> b;
        const QByteArray err = start(b);
        // running.json is the running marker, written at start.
        EXPECT_EQ(entries(data_dir()), (QStringList{QStringLiteral(".hidden"), QStringLiteral("running.json"),
                                                    QStringLiteral("vantrel.cfg")}));
        // A complete move leaves neither the emptied parent nor the folder used on the way. That
        // second one stays only when an entry could not be placed, as the name clash test below
        // shows.
        EXPECT_FALSE(exists(config_dir() + QStringLiteral("/Vantrel")));
        EXPECT_FALSE(exists(config_dir() + QStringLiteral("/vantrel-moving")));
        EXPECT_TRUE(err.contains(("data folder: moved " + old + " -> " + data_dir() + "\n").toLocal8Bit()))
            << err.constData();
        EXPECT_FALSE(b->property("firstBoot").toBool());
    }
}

// The settings file is what holds the migration off: the old queue.tsv stays behind although
// nothing in the data folder has its name. In the next test the data folder has a queue.tsv but no
// vantrel.cfg, and the entries do move.
TEST(DataFolder, DataFolderWithSettingsIsNeverMigratedInto) {
    write_file(data_dir() + QStringLiteral("/vantrel.cfg"), "ui.view = 0\n");
    const QString old = config_dir() + QStringLiteral("/Vantrel/vantrel");
    write_file(old + QStringLiteral("/queue.tsv"), "old");
    std::unique_ptr<vantrel_test::WholeApp> b;
    const QByteArray err = start(b);
    EXPECT_FALSE(err.contains("data folder:"));
    EXPECT_TRUE(exists(old + QStringLiteral("/queue.tsv")));
    EXPECT_FALSE(exists(data_dir() + QStringLiteral("/queue.tsv")));
}

TEST(DataFolder, EntriesMoveOneByOneAndANameClashKeepsTheMovingFolder) {
    write_file(data_dir() + QStringLiteral("/queue.tsv"), "new");
    const QString old = config_dir() + QStringLiteral("/Vantrel/vantrel");
    write_file(old + QStringLiteral("/queue.tsv"), "old");
    write_file(old + QStringLiteral("/presets.tsv"), "presets");
    // A folder with a file in it is an entry as well and has to arrive with its content.
    write_file(old + QStringLiteral("/other/file"), "x");
    std::unique_ptr<vantrel_test::WholeApp> b;
    const QByteArray err = start(b);
    // One clash is enough for the whole move to be told as failed, although presets.tsv and other
    // arrive: two of the three entries are in place and only queue.tsv is not.
    EXPECT_TRUE(err.contains(("data folder: could NOT move " + old + " -> " + data_dir() + "\n").toLocal8Bit()))
        << err.constData();
    EXPECT_EQ(read_file(data_dir() + QStringLiteral("/queue.tsv")), "new");  // never replaced
    EXPECT_EQ(read_file(data_dir() + QStringLiteral("/presets.tsv")), "presets");
    EXPECT_EQ(read_file(data_dir() + QStringLiteral("/other/file")), "x");
    const QString moving = config_dir() + QStringLiteral("/vantrel-moving");
    // Just the clashing entry is left here, so the old queue is still on disk and nothing that was
    // moved exists twice.
    EXPECT_EQ(entries(moving), QStringList{QStringLiteral("queue.tsv")});
    EXPECT_EQ(read_file(moving + QStringLiteral("/queue.tsv")), "old");
}

TEST(DataFolder, NameInAnotherCaseBecomesTheDataFolder) {
    write_file(config_dir() + QStringLiteral("/VanTrel/vantrel.cfg"), "ui.view = 1\n");
    std::unique_ptr<vantrel_test::WholeApp> b;
    const QByteArray err = start(b);
    EXPECT_TRUE(err.contains("data folder: corrected the name VanTrel -> vantrel\n")) << err.constData();
    // One entry in the configuration folder means that the folder was renamed and not copied
    // beside the old one.
    EXPECT_EQ(entries(config_dir()), QStringList{QStringLiteral("vantrel")});
    EXPECT_EQ(read_file(data_dir() + QStringLiteral("/vantrel.cfg")), "ui.view = 1\n");
    EXPECT_FALSE(b->property("firstBoot").toBool());
}

TEST(DataFolder, FolderInAnotherCaseBesideTheRealOneStaysUntouched) {
    write_file(data_dir() + QStringLiteral("/vantrel.cfg"), "mine\n");
    write_file(config_dir() + QStringLiteral("/Vantrel/notes.txt"), "someone else's");
    std::unique_ptr<vantrel_test::WholeApp> b;
    const QByteArray err = start(b);
    EXPECT_FALSE(err.contains("data folder:")) << err.constData();
    EXPECT_EQ(read_file(config_dir() + QStringLiteral("/Vantrel/notes.txt")), "someone else's");
    // The full list shows that notes.txt was not taken in: there is just the settings file written
    // above and the running marker.
    EXPECT_EQ(entries(data_dir()), (QStringList{QStringLiteral("running.json"), QStringLiteral("vantrel.cfg")}));
}

// An empty folder with a false default flag means that no settings file could be read. One that is
// readable but names no folder gives the documents folder's REAPER Media and a true flag, and a
// folder named by defsavepath is used as it stands with a false flag.
TEST(ReaperFolder, FoundFromTheFirstSettingsFileThatNamesOne) {
    struct Case {
        const char* name;
        QByteArray ini;  // empty: no reaper.ini at all
        QString expected;
        bool is_default;
    };
    // Asked of Qt and not written out, because the documents folder depends on the system's setup.
    const QString docs =
        QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                 QStringLiteral("/REAPER Media"));
    const Case cases[] = {
        {"none readable", {}, QString(), false},
        {"readable without a folder", "[REAPER]\nlastproject=x\n", docs, true},
        {"with a folder", "[REAPER]\ndefsavepath=/srv/projects\n", QStringLiteral("/srv/projects"), false},
    };
    const QString ini = vantrel_test::home() + QStringLiteral("/.config/REAPER/reaper.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the file of the round before, so that a case without an ini really has none,
        // whatever the order of the cases.
        QFile::remove(ini);
        if (!c.ini.isEmpty()) write_file(ini, c.ini);
        vantrel_test::WholeApp b;
        EXPECT_EQ(QString::fromStdString(b.reaperDir()), c.expected);
        EXPECT_EQ(b.reaperDirIsDefault(), c.is_default);
    }
}

TEST(TextScale, EnvironmentFromTheSavedSize) {
    struct Case {
        const char* name;
        const char* cfg_scale;     // nullptr: no settings file
        const char* scale_before;  // QT_SCALE_FACTOR at start, nullptr: unset
        bool marker_before;        // VANTREL_TEXT_SCALE at start
        const char* scale_after;
    };
    // The factor is the saved percentage divided by 100, so 125 gives 1.25, while 100 needs no
    // factor and leaves the variable unset. A saved 1.25 or 110 is none of the offered sizes and
    // counts as 100. A factor found at the start is replaced or removed only if the marker stands
    // beside it; without the marker it is the user's and stays.
    const Case cases[] = {
        {"125", "125", nullptr, false, "1.25"},
        {"150", "150", nullptr, false, "1.5"},
        {"100", "100", nullptr, false, nullptr},
        {"not a size", "1.25", nullptr, false, nullptr},
        {"not one of the sizes", "110", nullptr, false, nullptr},
        {"no settings file", nullptr, nullptr, false, nullptr},
        {"inherited from an earlier copy", "100", "1.25", true, nullptr},
        {"inherited, saved size applies anew", "150", "1.25", true, "1.5"},
        {"the user's own factor wins", "150", "2", false, "2"},
    };
    const QString cfg = data_dir() + QStringLiteral("/vantrel.cfg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(cfg);
        if (c.cfg_scale) write_file(cfg, QByteArray("ui.text_scale = ") + c.cfg_scale + "\n");
        // Both variables are set or cleared in each round, because the environment belongs to the
        // process and prepare() changes it: the result of one case would otherwise be the input of
        // the next.
        if (c.scale_before) qputenv("QT_SCALE_FACTOR", c.scale_before);
        else qunsetenv("QT_SCALE_FACTOR");
        if (c.marker_before) qputenv("VANTREL_TEXT_SCALE", "1");
        else qunsetenv("VANTREL_TEXT_SCALE");

        startup_env::prepare();
        if (c.scale_after) {
            EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray(c.scale_after));
        } else {
            EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
        }
        // The marker stands exactly when the application set the factor itself.
        const bool ours = c.scale_after && c.cfg_scale && (!c.scale_before || c.marker_before);
        // With 150 saved and a marked 1.25 inherited, the factor becomes 1.5 and the marker stays.
        // With 100 saved, both go. With the user's own 2, the factor stays and no marker is set.
        EXPECT_EQ(qEnvironmentVariableIsSet("VANTREL_TEXT_SCALE"), ours);
    }
    // The last case leaves a factor of 2, which would scale whatever runs later in this process.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("VANTREL_TEXT_SCALE");
}

// A value already in the environment is kept; only an unset one is filled in.
TEST(TextScale, RenderLoopIsBasicUnlessChosen) {
    qunsetenv("QSG_RENDER_LOOP");
    startup_env::prepare();
    EXPECT_EQ(qgetenv("QSG_RENDER_LOOP"), QByteArray("basic"));
    qputenv("QSG_RENDER_LOOP", "threaded");
    startup_env::prepare();
    EXPECT_EQ(qgetenv("QSG_RENDER_LOOP"), QByteArray("threaded"));
}

TEST(TextScale, SizeNowFollowsTheScaleFactor) {
    // The percentage is the factor times 100, rounded to the nearest whole number: 1.333 gives
    // 133, and 1.125 gives 112.5 and so 113. An unset factor counts as 100, but a text that is no
    // number gives 0.
    const struct {
        const char* factor;  // nullptr: unset
        int percent;
    } cases[] = {{nullptr, 100}, {"1.5", 150}, {"1.333", 133}, {"1.125", 113}, {"2", 200}, {"big", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor ? c.factor : "unset");
        if (c.factor) qputenv("QT_SCALE_FACTOR", c.factor);
        else qunsetenv("QT_SCALE_FACTOR");
        vantrel_test::WholeApp b;
        EXPECT_EQ(b.property("textScaleNow").toInt(), c.percent);
    }
    qunsetenv("QT_SCALE_FACTOR");
}

// Taking the flag clears it, so a second question answers false. It belongs to the one application
// object: another that was never told to reopen answers false from the first.
TEST(Restart, HandOverFlagAnswersTrueOnce) {
    vantrel_test::WholeApp restarted;
    restarted.setReopenAppSettings(true);
    EXPECT_TRUE(restarted.takeReopenAppSettings());
    EXPECT_FALSE(restarted.takeReopenAppSettings());
    vantrel_test::WholeApp plain;
    EXPECT_FALSE(plain.takeReopenAppSettings());
}

// The restart for a new text size starts the new copy only once the settings and the queue are
// saved in the data folder: a save that fails starts nothing, and the data notice says what was
// not saved, also when the notice of that failure was put away before.
TEST(Restart, TheNewCopyStartsOnlyWhenEverythingIsSaved) {
    struct Case {
        const char* what;
        std::string failing;  // the data file whose writes fail; none when empty
    };
    for (const Case& c : {Case{"everything saved", ""}, Case{"the settings not saved", "vantrel.cfg"},
                          Case{"the queue not saved", "queue.tsv"}}) {
        SCOPED_TRACE(c.what);
        vantrel_test::WholeApp b;
        QList<QStringList> starts;
        // Answers that the copy did not start, so this process is never ended.
        b.setRestartStarterForTest([&](const QString&, const QStringList& arguments) {
            starts << arguments;
            return false;
        });
        // Set once the application is up, so what it writes while starting does not meet the
        // failure. An empty answer means saved and any other text is the cause. The slash before
        // the name makes the whole file name count, not just its ending.
        b.setDataWriterForTest([failing = c.failing](const std::string& path, const std::string& text) -> std::string {
            if (!failing.empty() && QString::fromStdString(path).endsWith(QString::fromStdString("/" + failing)))
                return "No space left on device";
            std::string why;
            return vadodo::write_text_file_atomic(path, text, why) ? std::string() : why;
        });
        // False in all three cases, since the starter above answers false as well. Whether a copy
        // was attempted can be seen only in `starts`.
        EXPECT_FALSE(b.startRestartedCopy());
        if (c.failing.empty()) {
            EXPECT_EQ(starts, QList<QStringList>{{QStringLiteral("--reopen-app-settings")}});
            EXPECT_TRUE(b.dataNotice().isEmpty()) << b.dataNotice().toStdString();
            continue;
        }
        EXPECT_TRUE(starts.isEmpty());
        const QString failing = QString::fromStdString(c.failing);
        EXPECT_TRUE(b.dataNotice().contains(failing)) << b.dataNotice().toStdString();
        // The writer still fails, so the last check holds only if the second attempt brings the
        // notice back after it was put away.
        b.dismissDataNotice();
        EXPECT_FALSE(b.startRestartedCopy());
        EXPECT_TRUE(starts.isEmpty());
        EXPECT_TRUE(b.dataNotice().contains(failing)) << b.dataNotice().toStdString();
    }
}

TEST(TextHelpers, TidyPath) {
    // A run of separators shrinks to its first byte, except that a leading pair survives, as
    // network paths need it: ///srv/x becomes //srv/x. Single separators keep their kind, so
    // C:\a\b/c/d stays mixed, and dot parts are not resolved.
    const struct {
        std::string in, out;
    } cases[] = {
        {"C:\\a\\\\\\b//c/d", "C:\\a\\b/c/d"},
        {"\\\\server\\\\share\\x", "\\\\server\\share\\x"},
        {"///srv/x", "//srv/x"},
        {"/a/\\b/", "/a/b/"},  // a run of mixed separators keeps its first byte
        {"", ""},
        {"a/./../b/", "a/./../b/"},
        {"\\\\srv\\x", "\\\\srv\\x"},  // a leading pair alone is left as it is
        {"/a", "/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(tidy_path(c.in), c.out) << c.in;
}

// Only the letters A to Z are lowered and other bytes pass through, which keeps UTF-8 text whole.
// A text shorter than the ending does not match, as with ptx and .ptx, and an empty ending matches
// any text.
TEST(TextHelpers, LowerAndEndsWith) {
    EXPECT_EQ(lower("Song.PTX"), "song.ptx");
    EXPECT_EQ(lower("\xC3\x89t\xC3\xA9.PTF"), "\xC3\x89t\xC3\xA9.ptf");  // É stays as it is
    EXPECT_TRUE(ends_with_ci("Mix.PTX", ".ptx"));
    EXPECT_FALSE(ends_with_ci("ptx", ".ptx"));
    EXPECT_TRUE(ends_with_ci("anything", ""));
    EXPECT_TRUE(ends_with_ci("", ""));
    EXPECT_FALSE(ends_with_ci("Mix.pts", ".ptx"));
}

// Each tab, carriage return and line feed becomes one space of its own, so the pair \r\n leaves
// two spaces and the 14 characters stay 14.
TEST(TextHelpers, TsvSafeKeepsTheLength) {
    const QString in = QStringLiteral("one\ttwo\r\nthree");
    const QString out = tsvSafe(in);
    EXPECT_EQ(out, QStringLiteral("one two  three"));
    EXPECT_EQ(out.size(), in.size());
}

TEST(TextHelpers, BytesText) {
    vantrel_test::WholeApp b;
    // The unit is chosen from the byte count before rounding, with steps of 1024: 1048575 is still
    // below a megabyte and reads 1024 KB, while one byte more reads 1 MB. KB and MB are rounded to
    // whole numbers, so 1 byte is 0 KB and 1000 bytes are 1 KB; GB has one decimal and is the
    // largest unit. Zero and negative counts give an empty text.
    const struct {
        qint64 n;
        const char* text;
    } cases[] = {{0, ""}, {-5, ""}, {1, "0 KB"}, {1000, "1 KB"}, {1048575, "1024 KB"}, {1048576, "1 MB"},
                 {1073741823, "1024 MB"}, {1073741824, "1.0 GB"}, {1610612736, "1.5 GB"},
                 {5LL * 1073741824 * 1024, "5120.0 GB"}};
    for (const auto& c : cases) EXPECT_EQ(b.bytesText(c.n), QString::fromLatin1(c.text)) << c.n;
}
