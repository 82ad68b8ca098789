// A session's own settings (pins, suffix, destination, report folder) with the settings
// clipboard, and presets: presets.tsv read and written, names, matching, applying and undo.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "support/queue_rows.h"
#include "support/test_env.h"

namespace {

using vantrel_test::put_rows;
using vantrel_test::read_file;
using vantrel_test::write_file;
using Pins = std::map<std::string, std::string>;

std::size_t undo_steps(const Backend& b) { return b.undoStateForTest().undoStack.size(); }

QString data_file(const Backend& b, const char* name) {
    return QString::fromStdString(b.dataDir()) + QLatin1Char('/') + QLatin1String(name);
}

TEST(Pins, OverrideAndSuffixTakeTheirSteps) {
    vantrel_test::WholeApp b;
    put_rows(b, {"Song", "Other"});
    b.queueForTest().settings.suffix = "-strip";
    b.setRowOverride(0, QStringLiteral("fades.plain"), QString());
    EXPECT_EQ(undo_steps(b), 1u) << "an unpin of nothing is still a step";
    b.setRowOverride(9, QStringLiteral("fades.plain"), QStringLiteral("1"));
    EXPECT_EQ(undo_steps(b), 1u);

    b.pinRowSuffix(0, QStringLiteral("a;b"));
    EXPECT_EQ(b.rowOverride(0, QStringLiteral("output.suffix")), QStringLiteral("ab"));
    b.pinRowSuffix(0, QStringLiteral("ab"));
    EXPECT_EQ(undo_steps(b), 2u) << "the same suffix again takes no step";
    b.pinRowSuffix(1, QString());
    EXPECT_EQ(undo_steps(b), 3u);
    EXPECT_EQ(b.queueForTest().project_name(1), "Other") << "an empty pin drops the strip's suffix";
    EXPECT_TRUE(b.rowCustom(1));
    EXPECT_EQ(b.rowOverrideCount(1), 1);
    EXPECT_TRUE(b.rowSuffixPinned(1));

    b.pinRowSuffix(0, QStringLiteral("x\ty\x1fz"));
    EXPECT_EQ(b.rowOverride(0, QStringLiteral("output.suffix")), QStringLiteral("xyz")) << "no control characters";
}

TEST(Pins, CopyAndPasteReplaceTheTargetsOwnSettings) {
    vantrel_test::WholeApp b;
    put_rows(b, {"Song A", "Plain", "M1", "M2"});
    auto& rows = b.queueForTest().rows;
    rows[0].overrides = {{"content.no_click", "1"}, {"fades.plain", "1"}};
    rows[0].dest_override = "/dest";
    rows[2].overrides = {{"master.plain", "1"}};
    rows[2].report_dir_override = "/reports";
    b.copyRowSettings(0);
    EXPECT_EQ(b.copiedSettingsText(), QString::fromUtf8("2 settings, a destination, from \u201cSong A\u201d"));

    b.setQueueMarked(2, true);
    b.setQueueMarked(3, true);
    b.pasteRowSettings(3);
    EXPECT_EQ(rows[2].overrides, rows[0].overrides) << "replaced, not merged";
    EXPECT_EQ(rows[2].report_dir_override, "");
    EXPECT_EQ(rows[3].dest_override, "/dest");
    EXPECT_TRUE(rows[1].overrides.empty());
    b.undo();
    EXPECT_EQ(rows[2].overrides, (Pins{{"master.plain", "1"}}));
    EXPECT_EQ(rows[2].report_dir_override, "/reports");
    EXPECT_TRUE(rows[3].overrides.empty());

    b.copyRowSettings(1);
    EXPECT_EQ(b.copiedSettingsText(), QString::fromUtf8("nothing pinned, from \u201cPlain\u201d"));
    b.pasteRowSettingsMany({0, 42, QStringLiteral("x")});
    EXPECT_FALSE(b.rowCustom(0)) << "an empty clipboard clears";
    EXPECT_TRUE(b.rowCustom(2)) << "only the listed rows change";
}

TEST(Pins, CustomRowsCountAndWrap) {
    vantrel_test::WholeApp b;
    put_rows(b, {"A", "B", "C", "D"});
    auto& rows = b.queueForTest().rows;
    rows[2].dest_override = "/d";
    rows[3].overrides = {{"output.suffix", ""}};
    rows[3].provisional = true;
    EXPECT_EQ(b.customRowCount(), 1);
    EXPECT_EQ(b.nextCustomRow(-1), 2);
    EXPECT_EQ(b.nextCustomRow(2), 2) << "the only custom row finds itself";
    EXPECT_EQ(b.nextCustomRow(3), 2);
    EXPECT_TRUE(b.anySettingsIn(3)) << "a provisional row counts here";
    b.setQueueMarked(0, true);
    b.setQueueMarked(3, true);
    EXPECT_TRUE(b.anySettingsIn(0));

    b.clearAllCustom();
    EXPECT_FALSE(b.rowCustom(2));
    EXPECT_TRUE(b.rowCustom(3)) << "provisional rows keep theirs";
}

TEST(Pins, RestoreDefaultsIsOneStepAndResetKeepsPins) {
    vantrel_test::WholeApp b;
    put_rows(b, {"A", "B", "C"});
    auto& rows = b.queueForTest().rows;
    for (int r : {0, 1}) {
        rows[std::size_t(r)].overrides = {{"fades.plain", "1"}};
        rows[std::size_t(r)].dest_override = "/d";
        rows[std::size_t(r)].report_dir_override = "/r";
    }
    rows[2].dest_override = "/d2";
    b.setQueueMarked(0, true);
    b.setQueueMarked(1, true);
    const std::size_t steps = undo_steps(b);
    b.restoreRowDefaults(1);
    EXPECT_EQ(undo_steps(b), steps + 1);
    EXPECT_FALSE(b.rowCustom(0));
    EXPECT_FALSE(b.rowCustom(1));
    b.undo();
    EXPECT_TRUE(b.rowCustom(0) && b.rowCustom(1));

    b.resetAllOverrides();
    EXPECT_EQ(undo_steps(b), steps);
    EXPECT_EQ(rows[0].dest_override, "");
    EXPECT_EQ(rows[2].dest_override, "");
    EXPECT_EQ(rows[0].report_dir_override, "/r");
    EXPECT_EQ(rows[0].overrides.size(), 1u);
}

TEST(Presets, FileLinesAreReadAsThePartsSay) {
    std::string dir;
    {
        vantrel_test::WholeApp first;
        dir = first.dataDir();
    }
    const QByteArray file = "strip\tA\tcontent.no_click=true\n"
                            "Session\tB\tfades.plain=1\n"
                            "session\tC\ta=b=c\x1f=x\x1fnokey\x1f" "content.no_fades=1\x1f" "a=d\t/dest\t/rep\n"
                            "\n"
                            "strip\tshort\n"
                            "strip\t\tx=1\n"
                            "session\tD\t\n";
    write_file(QString::fromStdString(dir) + "/presets.tsv", file);
    vantrel_test::WholeApp b;
    const auto& p = b.presets();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_FALSE(p[0].row);
    EXPECT_EQ(p[0].values, (Pins{{"content.no_click", "true"}}));
    EXPECT_EQ(p[0].dest, "");
    EXPECT_FALSE(p[1].row) << "\"Session\" is no session preset";
    EXPECT_TRUE(p[2].row);
    EXPECT_EQ(p[2].values, (Pins{{"a", "d"}})) << "a later key wins, retired keys go";
    EXPECT_EQ(p[2].dest, "/dest");
    EXPECT_EQ(p[2].report, "/rep");
    EXPECT_TRUE(p[3].values.empty());

    b.deletePreset(QStringLiteral("D"), true);
    // The lines that make no preset stay, after the presets.
    EXPECT_EQ(read_file(data_file(b, "presets.tsv")),
              QByteArray("strip\tA\tcontent.no_click=true\t\t\n"
                         "strip\tB\tfades.plain=1\t\t\n"
                         "session\tC\ta=d\t/dest\t/rep\n"
                         "strip\tshort\n"
                         "strip\t\tx=1\n"));
    EXPECT_FALSE(QFileInfo::exists(data_file(b, "presets.tsv") + ".tmp"));
}

TEST(Presets, NamesAreTrimmedCutAndControlCharactersNeverReachTheFile) {
    vantrel_test::WholeApp b;
    put_rows(b, {"Song"});
    auto& row = b.queueForTest().rows[0];
    row.overrides = {{"output.suffix", "a\tb\x1f" "c\n"}, {"fades.plain", "1"}};
    row.dest_override = "/out\tdir";

    b.savePreset(QString(70, QLatin1Char('n')), true, 0);
    b.savePreset(QStringLiteral("  Mix  "), true, 0);
    b.savePreset(QStringLiteral("   "), true, 0);
    b.savePreset(QStringLiteral("Nowhere"), true, 5);
    EXPECT_EQ(b.presetNames(true), (QStringList{QStringLiteral("Mix"), QString(60, QLatin1Char('n'))}));
    EXPECT_TRUE(b.presetExists(QStringLiteral("Mix "), true));
    EXPECT_FALSE(b.presetExists(QStringLiteral("mix"), true));
    EXPECT_FALSE(b.presetExists(QStringLiteral("Mix"), false)) << "the kinds never mix";
    EXPECT_EQ(b.presetChangeCount(QStringLiteral("Mix"), true), 3);

    vantrel_test::WholeApp again;  // the file as the next start reads it
    ASSERT_EQ(again.presets().size(), 2u);
    const Preset& mix = again.presets()[1];
    EXPECT_EQ(mix.values.at("output.suffix"), "abc");
    EXPECT_EQ(mix.dest, "/out dir");
    for (const QByteArray& line : read_file(data_file(b, "presets.tsv")).split('\n'))
        if (!line.isEmpty()) {
            EXPECT_EQ(line.count('\t'), 4) << line.toStdString();
        }
}

TEST(Presets, SessionPresetAppliesToTheMarkedRowsAndIsActive) {
    vantrel_test::WholeApp b;
    put_rows(b, {"A", "B", "C"});
    auto& rows = b.queueForTest().rows;
    rows[0].overrides = {{"content.no_click", "1"}, {"output.suffix", ""}};
    rows[0].report_dir_override = "/r";
    b.savePreset(QStringLiteral("Quiet"), true, 0);
    EXPECT_EQ(b.activePreset(true, 0), QStringLiteral("Quiet"));
    EXPECT_EQ(b.presetChangeCount(QStringLiteral("Quiet"), true), 2) << "an empty suffix is not counted";
    EXPECT_EQ(b.presetSummary(QStringLiteral("Quiet"), true),
              QString::fromUtf8("Leave out Click tracks: on \u00b7 a report folder"));

    rows[1].dest_override = "/elsewhere";
    b.setQueueMarked(1, true);
    b.setQueueMarked(2, true);
    b.applyPreset(QStringLiteral(" Quiet"), true, 2);
    EXPECT_EQ(rows[1].overrides, rows[0].overrides);
    EXPECT_EQ(rows[1].dest_override, "") << "what the preset lacks is cleared";
    EXPECT_EQ(b.activePreset(true, 2), QStringLiteral("Quiet"));
    b.undo();
    EXPECT_EQ(rows[1].dest_override, "/elsewhere");
    EXPECT_EQ(b.activePreset(true, 1), QString());

    b.clearPreset(true, 0);
    EXPECT_FALSE(b.rowCustom(0));
}

TEST(Presets, StripPresetMatchesKeyByKeyAndUndoGivesTheListBack) {
    std::string dir;
    {
        vantrel_test::WholeApp first;
        dir = first.dataDir();
    }
    write_file(QString::fromStdString(dir) + "/vantrel.cfg",
          "# vantrel configuration\n#\ncontent.no_click = true\nclips.pt_theme = 1\nfades.plain = false\n"
          "media.share_audio = true\noutput.suffix = \n");
    vantrel_test::WholeApp b;
    b.savePreset(QStringLiteral("Clicks"), false, -1);
    ASSERT_EQ(b.presets().size(), 1u);
    EXPECT_EQ(b.presets()[0].values, (Pins{{"content.no_click", "true"},
                                           {"fades.plain", "false"},
                                           {"media.share_audio", "true"},
                                           {"output.suffix", ""}}))
        << "only strip keys, as stored";
    EXPECT_EQ(b.activePreset(false, -1), QStringLiteral("Clicks"));

    b.clearPreset(false, -1);
    EXPECT_EQ(b.activePreset(false, -1), QString()) << "a key the settings lack does not match";
    b.savePreset(QStringLiteral("Fresh"), false, -1);
    EXPECT_EQ(b.presetChangeCount(QStringLiteral("Fresh"), false), 1);
    EXPECT_EQ(b.activePreset(false, -1), QStringLiteral("Fresh")) << "what a fresh install has";
    b.applyPreset(QStringLiteral("Clicks"), false, -1);
    EXPECT_EQ(b.activePreset(false, -1), QStringLiteral("Clicks"));
    EXPECT_TRUE(b.noClick());
    b.undo();
    EXPECT_EQ(b.activePreset(false, -1), QStringLiteral("Fresh")) << "the apply was one step";

    const int rev = b.presetRev();
    b.savePreset(QStringLiteral("Second"), false, -1);
    EXPECT_GT(b.presetRev(), rev);
    b.undo();
    EXPECT_FALSE(b.presetExists(QStringLiteral("Second"), false));
    EXPECT_FALSE(read_file(data_file(b, "presets.tsv")).contains("Second")) << "the file follows the undo";
    b.undo();  // the second save
    b.undo();  // the clear
    b.undo();  // the first save
    EXPECT_TRUE(b.presets().empty());
}

}  // namespace
