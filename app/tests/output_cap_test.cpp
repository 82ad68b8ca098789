// The bounds on what a converter prints: as the window keeps it, a line past the cap is cut
// there; as the relay follows it for the "Wrote:" line, a line past the cap is passed over.
// Either way every line after it counts, however the output was split into reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runs/output_cap.h"
#include "runs/wrote_line.h"

namespace {

// `text` handed over in reads of `read` bytes (the whole at once for 0).
std::string appended(const std::string& text, std::size_t read, std::size_t max_line) {
    std::string buf;
    bool cutting = false;
    const std::size_t step = read == 0 ? text.size() : read;
    for (std::size_t at = 0; at < text.size(); at += step) output_cap::append_lines(buf, text.substr(at, step), cutting, max_line);
    return buf;
}

}  // namespace

TEST(OutputCap, ALinePastTheCapIsCutAndTheLinesAfterItAreKept) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t maxLine;
        std::string kept;
    };
    const std::string tail = "Wrote: /a\nerror b\n";  // within a cap of 10
    const std::string after = "  Wrote: /o/Song/Song.rpp\nCould not write /o/Song/Song.rpp\n";
    const std::string big(output_cap::kMaxLine + 5000, 'x');
    const Case cases[] = {
        {"short lines", "one\ntwo\n" + tail, 10, "one\ntwo\n" + tail},
        {"one line over", "0123456789abc\n" + tail, 10, "0123456789\n" + tail},
        {"a line exactly at the cap", "0123456789\n" + tail, 10, "0123456789\n" + tail},
        {"two lines over in a row", std::string(25, 'a') + "\n" + std::string(12, 'b') + "\n" + tail, 10,
         std::string(10, 'a') + "\n" + std::string(10, 'b') + "\n" + tail},
        {"a line over, then a line cut short", std::string(30, 'c') + "\n" + tail + "last", 10,
         std::string(10, 'c') + "\n" + tail + "last"},
        {"past the real cap", big + "\n" + after, output_cap::kMaxLine,
         std::string(output_cap::kMaxLine, 'x') + "\n" + after},
    };
    for (const Case& c : cases) {
        for (std::size_t read : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(4096)}) {
            if (read > 0 && read < 100 && c.text.size() > 1000) continue;  // reads a pipe would give
            SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(read));
            EXPECT_EQ(appended(c.text, read, c.maxLine), c.kept);
        }
    }
}

// What was kept before a line is appended to counts towards that line's length: a line started
// in one buffer and ended in the next is cut at the cap all the same.
TEST(OutputCap, ALineAlreadyStartedCountsTowardsTheCap) {
    std::string buf = "head\nabcdef";
    bool cutting = false;
    output_cap::append_lines(buf, "ghijkl\nafter\n", cutting, 8);
    EXPECT_EQ(buf, "head\nabcdefgh\nafter\n");
    EXPECT_FALSE(cutting);
}

// The "Wrote:" line after a line longer than any "Wrote:" line can be: found whatever read the
// long line ends in, on its own channel or beside a long line on the other; a "Wrote:" line
// itself past the cap names nothing; the last line counts without its line feed.
TEST(WroteLine, FoundAfterALinePastTheCapHoweverTheReadsFall) {
    const QByteArray longLine(70000, 'x');
    const QByteArray wrote = "  Wrote: /o/Song/Song.rpp";
    struct Case {
        const char* what;
        QByteArray out;  // standard output
        QByteArray err;  // standard error
        QString found;
    };
    const Case cases[] = {
        {"a long line, then the line", longLine + "\n" + wrote + "\n", {}, QStringLiteral("/o/Song/Song.rpp")},
        {"two long lines, then the line", longLine + "\n" + longLine + "\n" + wrote + "\n", {},
         QStringLiteral("/o/Song/Song.rpp")},
        {"a long line on the other channel", wrote + "\n", longLine + "\nCould not\n", QStringLiteral("/o/Song/Song.rpp")},
        {"a long line, then the line without its line feed", longLine + "\n" + wrote, {},
         QStringLiteral("/o/Song/Song.rpp")},
        {"the line itself past the cap", wrote + QByteArray(70000, ' ') + "\n", {}, {}},
        {"a line exactly at the cap, then the line", QByteArray(kMaxWroteLine, 'x') + "\n" + wrote + "\n", {},
         QStringLiteral("/o/Song/Song.rpp")},
    };
    for (const Case& c : cases) {
        for (qsizetype read : {qsizetype(1000), qsizetype(4096), qsizetype(65536), qsizetype(69999), qsizetype(1) << 20}) {
            SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(read));
            WroteLine w;
            const qsizetype most = std::max(c.out.size(), c.err.size());
            for (qsizetype at = 0; at < most; at += read) {
                w.feed(0, c.out.mid(at, read), false);
                w.feed(1, c.err.mid(at, read), false);
            }
            w.feed(0, {}, true);
            w.feed(1, {}, true);
            EXPECT_EQ(w.wrote(), c.found);
        }
    }
}
