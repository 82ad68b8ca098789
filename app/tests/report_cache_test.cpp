// The report cache: a session's own report while its file is unchanged, a seed report found by
// the session's stem, and the counts a restored row kept until a report replaces them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

#include "common/report_cache.h"
#include "common/seeded_report.h"
#include "support/report_files.h"
#include "support/test_env.h"

namespace {

using vantrel_test::write_file;
using vantrel_test::kLookReport;

const QString kDot = QString::fromUtf8(" \u00B7 ");

TEST(VerdictCache, FreshWhileTheSessionFileIsUnchanged) {
    ReportCache b;
    const std::string session =
        write_file(vantrel_test::home() + "/s/Song.ptx", "first").toStdString();
    EXPECT_FALSE(b.fresh(session));
    EXPECT_EQ(b.counts(session), "");
    b.remember(session, parse_report_text(kLookReport));
    EXPECT_TRUE(b.fresh(session));
    EXPECT_TRUE(b.seeded(ascii_lower(session)).hasReport);  // the key ignores ASCII case
    EXPECT_EQ(b.counts(session), QStringLiteral("7 tracks") + kDot + "2 plug-ins, 1 with settings");
    write_file(QString::fromStdString(session), "saved again, longer");
    EXPECT_FALSE(b.fresh(session));
    QFile::remove(QString::fromStdString(session));
    EXPECT_TRUE(b.fresh(session));
    EXPECT_FALSE(b.seeded(vantrel_test::home().toStdString() + "/other/Song.ptx").hasReport);
}

// What a session reads after each step: its own report, the counts its restored row kept, a
// seed report of its stem, or nothing.
TEST(VerdictCache, OwnReportThenKeptCountsThenSeedOfTheStem) {
    const QString seeds = vantrel_test::home() + "/seeds";
    write_file(seeds + "/Song-report.txt", kLookReport);
    const std::string session = vantrel_test::home().toStdString() + "/elsewhere/SONG.ptx";
    const QString own = QStringLiteral("7 tracks") + kDot + "2 plug-ins, 1 with settings";
    const QString kept = QStringLiteral("1 track") + kDot + "0 plug-ins, 0 with settings";

    struct Step {
        const char* what;
        void (*act)(ReportCache&, const std::string&);
        bool hasReport;
        bool keptCounts;  // else the report's counts, or "" without a report
    };
    const Step steps[] = {
        {"nothing known", [](ReportCache&, const std::string&) {}, false, false},
        {"counts kept from queue.tsv",
         [](ReportCache& c, const std::string& s) {
             c.keepRestoredCounts(s, QStringLiteral("1 track") + QString::fromUtf8(" \u00B7 ") +
                                         "0 plug-ins, 0 with settings");
         },
         false, true},
        {"its own report", [](ReportCache& c, const std::string& s) { c.remember(s, parse_report_text(kLookReport)); },
         true, false},
        {"the report forgotten, the counts stay", [](ReportCache& c, const std::string& s) { c.forget(s); }, false, true},
        {"both forgotten", [](ReportCache& c, const std::string& s) { c.forget(s, true); }, false, false},
    };
    ReportCache cache;
    for (const Step& step : steps) {
        step.act(cache, session);
        EXPECT_EQ(cache.seeded(session).hasReport, step.hasReport) << step.what;
        EXPECT_EQ(cache.counts(session), step.keptCounts ? kept : step.hasReport ? own : QString()) << step.what;
    }
    // A seed report names its session by stem: any folder, any letter case.
    EXPECT_EQ(cache.loadSeeds(seeds.toStdString()), 1);
    EXPECT_TRUE(cache.seeded(session).hasReport);
    EXPECT_TRUE(cache.fresh(session)) << "a seed carries no stamp";
    EXPECT_EQ(cache.counts(session), own);
    cache.forget(session, true);
    EXPECT_TRUE(cache.seeded(session).hasReport) << "forgetting a session's own report leaves the seeds";
}

}  // namespace

// Restored counts kept as a table: a cache that kept none takes it as it is; one that kept some
// keeps those the table does not name, and the table's win; a later row's counts in the parts
// win over an earlier one's.
TEST(VerdictCache, ATableOfRestoredCountsKeptWhole) {
    const std::string a = "/s/A.ptx", b = "/s/B.ptx", c = "/s/C.ptx";
    ReportCache empty;
    empty.keepRestoredCounts(ReportCache::restoredCountsOf(
        {{{report_key(a), QStringLiteral("1")}, {report_key(b), QStringLiteral("2")}},
         {{report_key(a), QStringLiteral("3")}}}));
    EXPECT_EQ(empty.counts(a), QStringLiteral("3"));
    EXPECT_EQ(empty.counts(b), QStringLiteral("2"));
    EXPECT_EQ(empty.counts(c), QString());

    ReportCache kept;
    kept.keepRestoredCounts(b, QStringLiteral("old b"));
    kept.keepRestoredCounts(c, QStringLiteral("old c"));
    kept.keepRestoredCounts(ReportCache::restoredCountsOf({{{report_key(b), QStringLiteral("new b")}}}));
    EXPECT_EQ(kept.counts(b), QStringLiteral("new b"));
    EXPECT_EQ(kept.counts(c), QStringLiteral("old c"));
    EXPECT_EQ(kept.counts(a), QString());
}
