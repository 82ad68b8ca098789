// What the per-session windows lean on: row serials that follow a session while rows around it
// come and go, the settings window's cancel once a run has moved the queue on, and the names
// the duplicate window builds (the unsuffixed name, outputs compared with the suffix on).
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "support/fake_converter.h"
#include "support/queue_rows.h"
#include "support/test_env.h"
#include "queue.h"

namespace {

using vantrel_test::put_rows;
using vantrel_test::row_names;
using Names = std::vector<std::string>;

bool wait_until(const std::function<bool()>& done, int ms = 30000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(5);
    }
    return true;
}

int index_of(vantrel_test::WholeApp& b, const QString& session) {
    const auto& rows = b.queueForTest().rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].path == session.toStdString()) return int(i);
    return -1;
}

TEST(RowSerials, FollowTheSessionThroughRemovalsMovesCopiesAndUndo) {
    vantrel_test::WholeApp b;
    put_rows(b, {"A", "B", "C", "D"});
    const int c = b.rowSerial(2);
    const int d = b.rowSerial(3);
    ASSERT_GT(c, 0);
    EXPECT_NE(c, d);
    EXPECT_EQ(b.rowSerial(2), c);  // asked again: the same
    EXPECT_EQ(b.rowSerial(9), 0);
    EXPECT_EQ(b.rowOfSerial(0), -1);

    b.removeRow(0);
    EXPECT_EQ(b.rowOfSerial(c), 1);
    b.moveRow(1, 2);  // C below D
    EXPECT_EQ(b.rowOfSerial(c), 2);
    EXPECT_EQ(b.rowOfSerial(d), 1);

    // A copy is a session of its own: the source keeps its serial, the copy gets another.
    const QVariantList made = b.duplicatePlan({2}, {QStringLiteral("C 2")}, {QString()});
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(b.rowOfSerial(c), 2);
    const int copy = b.rowSerial(made[0].toInt());
    EXPECT_NE(copy, c);
    EXPECT_EQ(b.rowOfSerial(copy), 3);
    b.undo();  // the copy goes, C stays found
    EXPECT_EQ(b.rowOfSerial(copy), -1);
    EXPECT_EQ(b.rowOfSerial(c), 2);

    b.removeRow(b.rowOfSerial(c));
    EXPECT_EQ(b.rowOfSerial(c), -1);
    b.undo();
    EXPECT_EQ(b.rowOfSerial(c), 2);  // undone: the same session again
}

// The settings window opened before a run and cancelled after the run converted a row: the
// converted row stays out of the queue, the rows still queued get back what they had, the run's
// states stay and the highlight follows its rows.
TEST(RowEditCancel, AfterARunConvertedARowOnlyTheQueuedRowsGoBack) {
    enum When { Paused, Ended };
    for (When when : {Paused, Ended}) {
        SCOPED_TRACE(when == Paused ? "paused after the first row" : "after the run");
        const QString tool = vantrel_test::install_fake_converter(vantrel_test::home() + QStringLiteral("/tool"));
        vantrel_test::WholeApp b;
        vadodo::Config cfg = b.configForTest();
        cfg.set("converter.path", tool.toStdString());
        ASSERT_TRUE(cfg.save(b.dataDir() + "/vantrel.cfg"));
        b.loadConfig();
        const QString dir = vantrel_test::home() + (when == Paused ? QStringLiteral("/paused") : QStringLiteral("/ended"));
        const QString a = vantrel_test::make_fake_session(dir, QStringLiteral("A"), QStringLiteral("ok"));
        const QString x = vantrel_test::make_fake_session(dir, QStringLiteral("X"), QStringLiteral("ok"));
        const QString y = vantrel_test::make_fake_session(dir, QStringLiteral("Y"), QStringLiteral("ok"));
        b.editQueueForTest().rows.clear();  // the queue the previous case saved
        put_rows(b, {a.toStdString(), x.toStdString(), y.toStdString()});
        {
            auto edit = b.editQueueForTest();
            edit.rows[1].checked = false;
            edit.rows[2].checked = false;
            edit.rows[2].overrides["fades.plain"] = "1";  // pinned before the window opened
        }
        const auto& rows = b.queueForTest().rows;
        b.setQueueMarked(2, true);

        b.beginRowEdit();
        b.setRowOverride(0, QStringLiteral("content.no_click"), QStringLiteral("1"));
        b.setRowOverride(1, QStringLiteral("content.no_click"), QStringLiteral("1"));
        b.setRowDestination(1, QStringLiteral("/elsewhere"));
        b.setRowOverride(2, QStringLiteral("fades.plain"), QString());
        b.setRowReportDir(2, QStringLiteral("/reports"));

        bool held = false;
        if (when == Paused) {
            QObject::connect(&b, &Backend::convertChanged, [&] {
                if (held || !b.runStateForTest().rowJob) return;
                held = true;
                b.togglePause();
            });
        }
        b.convert();
        ASSERT_TRUE(wait_until([&] {
            return index_of(b, a) < 0 &&
                   (when == Paused ? b.paused() && !b.runStateForTest().rowJob : !b.converting());
        }));
        ASSERT_EQ(index_of(b, a), -1);  // converted and gone
        const int yStateBefore = b.queueForTest().rows[1].state;

        b.cancelRowEdit();
        EXPECT_EQ(index_of(b, a), -1);  // never put back to convert again
        ASSERT_EQ(b.queueForTest().rows.size(), 2u);
        const vadodo::QueueRow& xr = b.queueForTest().rows[std::size_t(index_of(b, x))];
        const vadodo::QueueRow& yr = b.queueForTest().rows[std::size_t(index_of(b, y))];
        EXPECT_TRUE(xr.overrides.empty());
        EXPECT_EQ(xr.dest_override, "");
        EXPECT_EQ(yr.overrides, (std::map<std::string, std::string>{{"fades.plain", "1"}}));
        EXPECT_EQ(yr.report_dir_override, "");
        EXPECT_EQ(yr.state, yStateBefore);
        EXPECT_EQ(std::vector<int>(b.queueMarks().begin(), b.queueMarks().end()),
                  (std::vector<int>{index_of(b, y)}));
        if (when == Paused) {
            b.togglePause();
            ASSERT_TRUE(wait_until([&] { return !b.converting(); }));
        }
    }
}

TEST(RowEditCancel, WithoutARunTheQueueComesBackWhole) {
    vantrel_test::WholeApp b;
    put_rows(b, {"A", "B"});
    b.beginRowEdit();
    b.setRowOverride(0, QStringLiteral("content.no_click"), QStringLiteral("1"));
    b.editQueueForTest().rows[1].state = int(vadodo::RowState::ready);
    b.cancelRowEdit();
    EXPECT_TRUE(b.queueForTest().rows[0].overrides.empty());
    EXPECT_EQ(b.queueForTest().rows[1].state, int(vadodo::RowState::pending));  // exactly as copied
}

TEST(DuplicateNames, BaseNameIsUnsuffixedAndTakenOutputsCountTheSuffix) {
    vantrel_test::WholeApp b;
    put_rows(b, {"Song", "/s/Song 2.ptx", "/s/Other.ptx"});
    b.sessionQueue().setRowName(2, "Mix");
    EXPECT_EQ(b.rowBaseName(0), QStringLiteral("Song"));
    EXPECT_EQ(b.rowBaseName(2), QStringLiteral("Mix"));
    EXPECT_EQ(b.rowBaseName(5), QString());

    struct Case {
        const char* stripSuffix;
        const char* pinOnSource;  // nullptr: no pin; "" pins an empty suffix
        const char* pinOnSong2;
        const char* name;
        bool taken;
    };
    const Case cases[] = {
        {"", nullptr, nullptr, "Song 2", true},         // no suffix anywhere
        {"", nullptr, nullptr, " song 2 ", true},       // trimmed, any letter case
        {"_v1", nullptr, nullptr, "Song 2", true},      // both carry the strip's suffix
        {"_v1", nullptr, "", "Song 2", false},          // Song 2 writes "Song 2", a copy "Song 2_v1"
        {"", "_mix", nullptr, "Song 2", false},         // the copy carries the source's own suffix
        {"", "_mix", "_mix", "Song 2", true},
        {"_v1", "", nullptr, "Song 2", false},          // an empty pin beats the strip's suffix
        {"", nullptr, nullptr, "Song 2_v1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " strip=" + c.stripSuffix);
        {
            auto edit = b.editQueueForTest();
            edit.settings.suffix = c.stripSuffix;
            edit.rows[0].overrides.clear();
            edit.rows[1].overrides.clear();
            if (c.pinOnSource) edit.rows[0].overrides["output.suffix"] = c.pinOnSource;
            if (c.pinOnSong2) edit.rows[1].overrides["output.suffix"] = c.pinOnSong2;
        }
        EXPECT_EQ(b.outputTaken(0, QString::fromUtf8(c.name)), c.taken);
    }
    // The copy's project is made safe as every project name is.
    b.editQueueForTest().settings.suffix.clear();
    b.editQueueForTest().rows[0].overrides.clear();
    b.sessionQueue().setRowName(2, "A-B");
    EXPECT_TRUE(b.outputTaken(2, QStringLiteral("A:B")));
}

// The report preview's save: the proposed file in Documents named after the title, the plain
// text written as it is, and nothing written on a cancel.
TEST(PreviewSave, ProposedNameFollowsTheTitleAndTheTextIsWrittenWhole) {
    vantrel_test::WholeApp b;
    struct Case {
        const char* title;
        const char* file;
    };
    const Case cases[] = {
        {"A:B", "A_B-vantrel-report.txt"},
        {"  ", "report-vantrel-report.txt"},
        {"", "report-vantrel-report.txt"},
        {" Song 2_v1 ", "Song 2_v1-vantrel-report.txt"},
        {"a\\b/c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i-vantrel-report.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QString proposed;
        b.setSaveChooserForTest([&](const QString& p) {
            proposed = p;
            return QString();
        });
        EXPECT_EQ(b.saveReportAs(QString::fromUtf8(c.title), QStringLiteral("x")), QString());
        EXPECT_TRUE(proposed.endsWith(QLatin1Char('/') + QString::fromUtf8(c.file))) << proposed.toStdString();
        EXPECT_FALSE(QFile::exists(proposed));
    }
    const QString target = vantrel_test::home() + QStringLiteral("/saved.txt");
    b.setSaveChooserForTest([&](const QString&) { return target; });
    const QString text = QStringLiteral("PREVIEW. Nothing has been converted.\r\n<b> & \u2500\n");
    EXPECT_EQ(b.saveReportAs(QStringLiteral("T"), text), target);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text.toUtf8());
}

}  // namespace
