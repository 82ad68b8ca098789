// The names a converter writes for a project: what a cancel may take and a "Wrote:" line may name.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "runs/run_output.h"

TEST(ConverterNames, Table) {
    struct Case {
        const char* project;
        const char* name;
        bool ours;
    };
    const Case cases[] = {
        {"/x/Song.rpp", "Song.rpp", true},
        {"/x/Song.rpp", "Song (2).rpp", true},
        {"/x/Song.rpp", "Song (1234).rpp", true},
        {"/x/Song.rpp", "Song (12345).rpp", false},
        {"/x/Song.rpp", "Song ().rpp", false},
        {"/x/Song.rpp", "Song (a).rpp", false},
        {"/x/Song.rpp", "Song (2)x.rpp", false},
        {"/x/Song.rpp", "Song (2.rpp", false},
        {"/x/Song.rpp", "Song.rpp.tmp", true},
        {"/x/Song.rpp", "Song (2).rpp.tmp12", true},
        {"/x/Song.rpp", "Song.rpp.tmp1234", false},
        {"/x/Song.rpp", "Song.rpp.tmpx", false},
        {"/x/Song.rpp", "Song-vantrel-report.txt", true},
        {"/x/Song.rpp", "Song (3)-vantrel-report.txt.tmp7", true},
        {"/x/Song.rpp", "Song-vantrel-report.txt.bak", false},
        {"/x/Song.rpp", "Song.RPP", false},
        {"/x/Song.rpp", "song.rpp", false},
        {"/x/Song.rpp", "Songs.rpp", false},
        {"/x/Song.rpp", "Song.rpp.bak", false},
        {"/x/Song.rpp", "Song (2).txt", false},
        {"/x/Song.rpp", "Song", false},
        {"/x/Mix (final).rpp", "Mix (final).rpp", true},
        {"/x/Mix (final).rpp", "Mix (final) (2).rpp", true},
        {"/x/Mix (final).rpp", "Mix.rpp", false},
        {"/x/A+B.rpp", "A+B.rpp", true},
        {"/x/A+B.rpp", "AAB.rpp", false},
        {"/x/Take.1.rpp", "Take.1 (2).rpp", true},
        {"/x/Take.1.rpp", "Take (2).1.rpp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.project) + " / " + c.name);
        EXPECT_EQ(run_output::is_converter_name(QString::fromUtf8(c.project), QString::fromUtf8(c.name)), c.ours);
    }
}

// The temporary beside a project is the converter's own name for it: ".tmp" after the name,
// the name cut at a whole UTF-8 character where the two would pass 255 bytes.
TEST(ConverterNames, TemporaryBesideTheProjectFitsA255ByteName) {
    const QString e = QString::fromUtf8("\xc3\xa9");  // two bytes in UTF-8
    const struct {
        QString project;
        QString temporary;
    } cases[] = {
        {QStringLiteral("/d/Song.rpp"), QStringLiteral("/d/Song.rpp.tmp")},
        {QStringLiteral("/d/") + QString(247, u'a') + QStringLiteral(".rpp"),
         QStringLiteral("/d/") + QString(247, u'a') + QStringLiteral(".rpp.tmp")},
        {QStringLiteral("/d/") + QString(251, u'a') + QStringLiteral(".rpp"), QStringLiteral("/d/") + QString(251, u'a') + QStringLiteral(".tmp")},
        {QStringLiteral("/d/") + QString(250, u'a') + e + QStringLiteral(".rpp"),
         QStringLiteral("/d/") + QString(250, u'a') + QStringLiteral(".tmp")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run_output::converter_temporary(c.project), c.temporary) << c.project.size();
}

// A killed converter's empty claim with its temporary beside it, under the project's own name or a
// numbered one, is not counted as there before the run (the next converter writes over it); a
// finished project, an empty file without a temporary, and a link are.
TEST(ConverterNames, StaleClaimsAreForgottenUnderEveryNumberedName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = QFileInfo(dir.path()).canonicalFilePath();
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(d + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put(QStringLiteral("Song.rpp"), "<REAPER_PROJECT\n>\n");      // a finished project
    put(QStringLiteral("Song (1).rpp"), "");                        // a killed run's claim
    put(QStringLiteral("Song (1).rpp.tmp"), "<REAPER_PROJECT\n");  // and its temporary
    put(QStringLiteral("Song (2).rpp"), "");                        // empty, no temporary
    put(QStringLiteral("Other.rpp"), "");                           // another project's
    put(QStringLiteral("Other.rpp.tmp"), "");
    ASSERT_TRUE(QFile::link(d + QStringLiteral("/Song (1).rpp.tmp"), d + QStringLiteral("/Song (3).rpp")));
    put(QStringLiteral("Song (3).rpp.tmp"), "");

    QSet<QString> before = run_output::entries_below(d);
    const QSet<QString> all = before;
    EXPECT_TRUE(run_output::forget_stale_claim(d + QStringLiteral("/Song.rpp"), before));
    EXPECT_EQ(all - before, (QSet<QString>{d + QStringLiteral("/Song (1).rpp"), d + QStringLiteral("/Song (1).rpp.tmp")}));

    // Nothing of the kind: nothing forgotten.
    QSet<QString> again = before;
    EXPECT_FALSE(run_output::forget_stale_claim(d + QStringLiteral("/Song.rpp"), again));
    EXPECT_EQ(again, before);
}
