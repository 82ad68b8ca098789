// A data folder that cannot be written (read-only, or full) loses nothing: the history and the
// queue are kept in a copy elsewhere while their saves fail, a quit says so and where, and the
// next start has every converted session's record, none of them queued again, and every
// session added meanwhile.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <memory>

#include "backend/backend.h"
#include "common/data_file_rules.h"
#include "platform.h"
#include "support/fake_converter.h"
#include "support/qt_text.h"
#include "support/built_sessions.h"
#include "support/queue_rows.h"
#include "support/read_only_folder.h"
#include "support/test_env.h"
#include "support/whole_app.h"
#include "queue.h"

using namespace vantrel_test;

namespace {

using vantrel_test::data_dir;

QString demo_session(const QString& name) { return vantrel_test::demo_session_in(sessions_dir(), name); }

std::unique_ptr<WholeApp> real_app() {
    auto b = std::make_unique<WholeApp>();
    set_converter(*b, sesquin_path());
    return b;
}

int records_of(vantrel_test::WholeApp& b, const QString& session) { return vantrel_test::successful_records_of(b, session); }

int index_of(vantrel_test::WholeApp& b, const QString& session) { return vantrel_test::queue_row_of(b, session); }

// The copy that stands for `name`, read; empty when there is none.
QByteArray copy_of(WholeApp& b, const char* name) {
    const std::string copy = b.owners().dataFiles->copyOf(name);
    return copy.empty() ? QByteArray() : read_file(q(copy));
}

}  // namespace

// Three rows convert and a session is added while no save reaches the data folder; the quit
// tells where the history and the queue are instead; the next start (the folder still
// unwritable) has the three records, none of the three rows and the added session; once the
// folder can be written the next save lands there and the copies go.
TEST(UnwritableDataFolder, QuitAndRestartKeepTheRecordsAndTheQueue) {
    struct Case {
        const char* what;
        bool readOnly;  // else full: every write in the data folder fails for want of space
    };
    for (const Case& c : {Case{"read-only", true}, Case{"full", false}}) {
        SCOPED_TRACE(c.what);
        QDir(data_dir()).removeRecursively();
        QDir(home() + QStringLiteral("/.cache")).removeRecursively();
        const QString tag = QString::fromLatin1(c.readOnly ? "Ro" : "Full");
        const QStringList converted = {demo_session(tag + QStringLiteral("One")), demo_session(tag + QStringLiteral("Two")),
                                       demo_session(tag + QStringLiteral("Three"))};
        const QString added = demo_session(tag + QStringLiteral("Added"));
        const auto full = [](const std::string& path, const std::string& text) -> std::string {
            if (q(path).startsWith(data_dir() + QLatin1Char('/'))) return "No space left on device";
            std::string why;
            return vadodo::write_text_file_atomic(path, text, why) ? std::string() : why;
        };

        std::unique_ptr<ReadOnlyFolder> locked;
        {
            std::unique_ptr<WholeApp> b = real_app();
            for (const QString& s : converted) add_row(*b, s);
            ASSERT_TRUE(b->saveQueue());
            if (c.readOnly) {
                locked = std::make_unique<ReadOnlyFolder>(data_dir());
                ASSERT_TRUE(locked->locked()) << locked->how().toStdString();
            } else {
                b->setDataWriterForTest(full);
            }
            b->convert();
            ASSERT_TRUE(wait_until([&] { return !b->converting(); }));
            for (const QString& s : converted) EXPECT_EQ(records_of(*b, s), 1) << u(s);
            ASSERT_TRUE(b->queueForTest().rows.empty());
            b->addPaths({added});
            ASSERT_TRUE(wait_until([&] { return index_of(*b, added) >= 0; }));
            // Every save since failed in the data folder and was kept in its copy.
            ASSERT_TRUE(wait_until([&] { return copy_of(*b, "queue.tsv").contains(added.toUtf8()); }));
            ASSERT_TRUE(wait_until([&] {
                const QByteArray history = copy_of(*b, "conversions.tsv");
                for (const QString& s : converted)
                    if (!history.contains(s.toUtf8())) return false;
                return true;
            }));
            EXPECT_TRUE(b->dataNotice().contains(QStringLiteral("a copy is kept in"))) << u(b->dataNotice());
            b->owners().saveBeforeQuit();
            const QString told = b->owners().unsavedAtQuit(false);
            EXPECT_TRUE(told.contains(QStringLiteral("vantrel could not save its files in ") + data_dir())) << u(told);
            EXPECT_TRUE(told.contains(QStringLiteral("The history (conversions.tsv) is saved in ") +
                                      q(b->owners().dataFiles->copyOf("conversions.tsv"))))
                << u(told);
            EXPECT_TRUE(told.contains(QStringLiteral("The queue (queue.tsv) is saved in ") +
                                      q(b->owners().dataFiles->copyOf("queue.tsv"))))
                << u(told);
            EXPECT_FALSE(told.contains(QStringLiteral("is lost"))) << u(told);
        }
        // The data folder's own files are as they were before the run: the work is in the copies.
        EXPECT_TRUE(read_file(data_dir() + QStringLiteral("/queue.tsv")).contains(converted.first().toUtf8()));

        // The read-only folder is still so at the next start; the full one has room again.
        auto again = std::make_unique<WholeApp>();
        for (const QString& s : converted) {
            EXPECT_EQ(index_of(*again, s), -1) << u(s);
            EXPECT_EQ(records_of(*again, s), 1) << u(s);
        }
        EXPECT_GE(index_of(*again, added), 0);
        const std::string historyCopy = again->owners().dataFiles->copyOf("conversions.tsv");
        if (c.readOnly) {
            EXPECT_TRUE(again->dataNotice().contains(QStringLiteral("from the copy it kept"))) << u(again->dataNotice());
            ASSERT_FALSE(historyCopy.empty());
            // The folder can be written again: the next save lands there and the copies go.
            locked.reset();
            EXPECT_TRUE(again->owners().unsavedAtQuit(true).isEmpty()) << u(again->owners().unsavedAtQuit(false));
            EXPECT_FALSE(QFileInfo::exists(q(historyCopy)));
        } else {
            // Saved in the data folder at the start itself.
            EXPECT_TRUE(historyCopy.empty()) << historyCopy;
            EXPECT_TRUE(again->owners().unsavedAtQuit(false).isEmpty());
        }
        EXPECT_TRUE(again->owners().dataFiles->copyOf("queue.tsv").empty());
        EXPECT_TRUE(QDir(home() + QStringLiteral("/.cache/vantrel-unsaved"))
                        .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort).isEmpty());
        const QByteArray queue = read_file(data_dir() + QStringLiteral("/queue.tsv"));
        const QByteArray history = read_file(data_dir() + QStringLiteral("/conversions.tsv"));
        EXPECT_TRUE(queue.contains(added.toUtf8()));
        for (const QString& s : converted) {
            EXPECT_FALSE(queue.contains(s.toUtf8())) << u(s);
            EXPECT_TRUE(history.contains(s.toUtf8())) << u(s);
        }
    }
}
