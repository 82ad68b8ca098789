// Renaming a row in place: the name the editor starts from and the name it previews.
#include <gtest/gtest.h>

#include <QString>

#include "backend/backend.h"
#include "queue.h"

namespace {

// Appends straight to the queue, so a row's index in these tests is the order of the add_row
// calls. An empty rename leaves the row named by its stem.
void add_row(Backend& b, const std::string& path, const std::string& stem, const std::string& rename) {
    vadodo::QueueRow r;
    r.path = path;
    r.stem = stem;
    r.name_override = rename;
    r.checked = true;
    b.queueForTest().rows.push_back(r);
}

}  // namespace

TEST(RenameInPlace, StartsFromTheUnsuffixedName) {
    Backend b;
    b.queueForTest().settings.suffix = "_rpp";
    add_row(b, "/s/Drums.ptx", "Drums", "");
    add_row(b, "/s/Bass.ptx", "Bass", "Bass take 2");
    EXPECT_EQ(b.rowBaseName(0), QStringLiteral("Drums"));
    EXPECT_EQ(b.rowBaseName(1), QStringLiteral("Bass take 2"));
    // Two rows exist, so 2 is one past the end; an index outside the rows yields an empty string.
    EXPECT_EQ(b.rowBaseName(2), QString());
    EXPECT_EQ(b.rowBaseName(-1), QString());
}

TEST(RenameInPlace, PreviewIsTheProjectNameWithTheSuffixInForce) {
    Backend b;
    b.queueForTest().settings.suffix = "_rpp";
    add_row(b, "/s/Drums.ptx", "Drums", "");
    add_row(b, "/s/Keys.ptx", "Keys", "");
    // The row's own suffix wins over the queue's "_rpp", for row 1 only.
    b.queueForTest().rows[1].overrides["output.suffix"] = " (mix)";
    // Typed text is trimmed, "/", ":" and "*" each become "-", and blank text falls back to the
    // stem. The 100-character cut comes before the suffix, so 120 typed characters preview as 104.
    const struct {
        int row;
        QString typed;
        QString expected;
    } cases[] = {
        {0, QStringLiteral("Kit"), QStringLiteral("Kit_rpp")},
        {0, QStringLiteral("  Kit  "), QStringLiteral("Kit_rpp")},
        {0, QStringLiteral("a/b:c*"), QStringLiteral("a-b-c-_rpp")},
        {0, QStringLiteral("   "), QStringLiteral("Drums_rpp")},
        {0, QString(120, QLatin1Char('x')), QString(100, QLatin1Char('x')) + QStringLiteral("_rpp")},
        {1, QStringLiteral("Keys"), QStringLiteral("Keys (mix)")},
        {2, QStringLiteral("Kit"), QString()},
    };
    // The cases share one Backend, so a preview that altered a row could upset later cases.
    for (const auto& c : cases)
        EXPECT_EQ(b.rowProjectNameFor(c.row, c.typed), c.expected) << c.row << " " << c.typed.toStdString();
}
