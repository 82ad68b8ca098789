// Presets through the whole application: presets.tsv read at start and written back, and the
// names a session preset is saved under as the next start reads them. A row's own settings,
// the clipboard and applying presets are built alone in row_settings_test.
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
#include "queue.h"

namespace {

using vantrel_test::put_rows;
using vantrel_test::read_file;
using vantrel_test::write_file;
using Pins = std::map<std::string, std::string>;

QString data_file(const vantrel_test::WholeApp& b, const char* name) {
    return QString::fromStdString(b.dataDir()) + QLatin1Char('/') + QLatin1String(name);
}

TEST(Presets, FileLinesAreReadAsThePartsSay) {
    // The first instance runs just to learn where the data folder is. Its scope ends before the
    // file is written, and the second instance is built after that, because presets are read at
    // start.
    std::string dir;
    {
        vantrel_test::WholeApp first;
        dir = first.dataDir();
    }
    // The fields are kind, name, settings, destination and report, split by tabs, with 0x1f
    // between settings. The literal is broken after "\x1f" where the next letter is c or a: both
    // are hex digits, and the compiler would read them into the escape.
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
    // Of the five parts only a=d is left: "=x" has no key, "nokey" has no equals sign,
    // content.no_fades is dropped, and the second a replaces the value "b=c".
    EXPECT_EQ(p[2].values, (Pins{{"a", "d"}})) << "a later key wins, retired keys go";
    EXPECT_EQ(p[2].dest, "/dest");
    EXPECT_EQ(p[2].report, "/rep");
    EXPECT_TRUE(p[3].values.empty());

    // Deleting makes the application write the file anew, which shows the stored form: "Session"
    // has become "strip", and missing fields are filled up to five.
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
    {
        auto edit = b.editQueueForTest();
        // A raw tab would add a column, 0x1f would split the setting and a line feed would end the
        // row. The suffix loses all three and comes back as "abc", while the tab in the
        // destination becomes a space.
        edit.rows[0].overrides = {{"output.suffix", "a\tb\x1f" "c\n"}, {"fades.plain", "1"}};
        edit.rows[0].dest_override = "/out\tdir";
    }
    const auto& row = b.queueForTest().rows[0];

    b.savePreset(QString(70, QLatin1Char('n')), true, 0);
    b.savePreset(QStringLiteral("  Mix  "), true, 0);
    b.savePreset(QStringLiteral("   "), true, 0);
    // The queue has one row, so index 5 names none and no preset is made; the blank name above it
    // makes none either.
    b.savePreset(QStringLiteral("Nowhere"), true, 5);
    EXPECT_EQ(b.presetNames(true), (QStringList{QStringLiteral("Mix"), QString(60, QLatin1Char('n'))}));
    EXPECT_TRUE(b.presetExists(QStringLiteral("Mix "), true));
    EXPECT_FALSE(b.presetExists(QStringLiteral("mix"), true));
    EXPECT_FALSE(b.presetExists(QStringLiteral("Mix"), false)) << "the kinds never mix";
    // Two settings and the destination make three changes.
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

}  // namespace
