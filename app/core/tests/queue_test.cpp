/*
 * Pins down how a queue cleans names, takes in paths, edits its rows and works out where a row's
 * project goes. The tests build a queue from plain paths, change its rows or settings directly,
 * then compare the row order or the answers of the naming calls. Naming runs as a chain: the name
 * and suffix give the project name, the settings or the row give the folder, and both make the
 * output path that the collision checks compare without regard to case. Each test has its own
 * queue, so none depends on another's changes.
 */
#include "queue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

using namespace vadodo;

namespace {

// Builds a row outside the add calls and so outside their duplicate check, which lets a test
// insert a path that is already queued.
QueueRow row_for(const std::string& path) {
    QueueRow r;
    r.path = path;
    r.stem = path_stem(path);
    r.checked = true;
    return r;
}

// Rows keep the order of `paths`, and the tests index them by that position. A path repeated, even
// in other case, gets no second row and would shift the later indices.
Queue queue_of(const std::vector<std::string>& paths) {
    Queue q;
    q.add_sessions(paths);
    return q;
}

std::vector<std::string> stems(const Queue& q) {
    std::vector<std::string> out;
    for (const QueueRow& r : q.rows) out.push_back(r.stem);
    return out;
}

}  // namespace

// Forbidden characters and control bytes become one dash each, while spaces at either end and dots
// at the tail go; a leading dot stays when other text follows. A device name is marked only when
// it is the whole name, in any case. The string with \x01 is joined from two pieces because the
// hex escape would otherwise take in the letter b.
TEST(SanitizeFilename, Table) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"", "untitled"},
        {"...", "untitled"},
        {" . . ", "untitled"},
        {"  My Song. ", "My Song"},
        {"a:b?c", "a-b-c"},
        {"\t", "-"},
        {"a\"b*c/d<e>f\\g|h", "a-b-c-d-e-f-g-h"},
        {std::string("a\x01") + "b\x1f", "a-b-"},
        {"a\x7f", "a\x7f"},
        {"CON", "CON_"},
        {"lpt9", "lpt9_"},
        {"Nul. ", "Nul_"},      // cleaned to a device name, then marked
        {"  aux", "aux_"},
        {"con.txt", "con.txt"},
        {"com10", "com10"},
        {".hidden", ".hidden"},
        {"Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
        {"Song", "Song"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitize_filename(c.in), c.out) << '"' << c.in << '"';
        // The query must agree with the cleaning itself, also for the empty name, which counts as
        // needing it because it turns into "untitled".
        EXPECT_EQ(needs_sanitizing(c.in), c.in != c.out) << '"' << c.in << '"';
        // Cleaning a clean name changes nothing.
        EXPECT_EQ(sanitize_filename(c.out), c.out);
    }
}

TEST(QueueAdd, AcceptsRefusesAndSkipsQueuedPaths) {
    Queue q;
    // Verdicts pair with paths by position. The third path folds to the first, so it counts as
    // queued rather than added: 4 added, 1 already queued and 1 refused account for the six.
    const AddReport r = q.add({"D:/S/a.ptx", "D:/S/b.wav", "d:/s/A.PTX", "D:/S/c.ptx", "D:/S/d.ptx", "D:/S/e.ptx"},
                              {SniffResult::session, SniffResult::other_format, SniffResult::session,
                               SniffResult::too_short, SniffResult::unknown});
    EXPECT_EQ(r.added, 4);  // a, c (too short is accepted), d, e (no verdict given)
    EXPECT_EQ(r.already_queued, 1);
    EXPECT_EQ(r.refused, std::vector<std::string>{"D:/S/b.wav"});
    EXPECT_EQ(r.reasons, std::vector<std::string>{"not a Pro Tools session"});
    ASSERT_EQ(q.rows.size(), 4u);
    const QueueRow& row = q.rows[0];
    EXPECT_EQ(row.path, "D:/S/a.ptx");
    EXPECT_EQ(row.stem, "a");
    EXPECT_TRUE(row.checked);
    EXPECT_FALSE(row.provisional);
    EXPECT_EQ(row.state, static_cast<int>(RowState::pending));
    EXPECT_TRUE(row.overrides.empty());
    EXPECT_EQ(row.session_mtime, 0);

    // The duplicate check also sees rows added earlier in the same call, not just those queued
    // before it.
    const AddReport again = q.add_sessions({"D:/S/new.ptx", "D:/S/new.ptx"});
    EXPECT_EQ(again.added, 1);
    EXPECT_EQ(again.already_queued, 1);
}

TEST(QueueQueries, CaseFoldsLettersOnly) {
    Queue q = queue_of({"D:/S/a.ptx", "D:\\S\\a.ptx"});
    EXPECT_TRUE(q.contains("d:/s/A.PTX"));
    EXPECT_TRUE(q.contains("D:\\S\\A.ptx"));
    // Slash and backslash stay different characters, so this mixed spelling matches neither row.
    EXPECT_FALSE(q.contains("D:/S\\a.ptx"));
    EXPECT_EQ(q.count_of("D:/S/A.ptx"), 1);
    // Inserting does not look for duplicates, and an index past the end appends: the count for
    // this path goes from 1 to 2.
    q.insert_row(5, row_for("d:/S/A.ptx"));
    EXPECT_EQ(q.count_of("D:/S/a.ptx"), 2);
    // Three rows give two entries, since the set holds lowered paths and two of the rows fold to
    // the same one.
    EXPECT_EQ(q.queued_paths(), (std::set<std::string>{"d:/s/a.ptx", "d:\\s\\a.ptx"}));
}

TEST(QueueQueries, CountsAndTicks) {
    Queue q = queue_of({"A.ptx", "B.ptx", "C.ptx"});
    // A provisional row stays in the list but is left out of both counts, so three rows count as
    // two, and ticking all of them later gives 2 again.
    q.rows[2].provisional = true;
    EXPECT_EQ(q.checked_count(), 2);
    EXPECT_EQ(q.live_count(), 2);
    q.set_checked(0, false);
    // An index past the end is ignored; the same holds for the override and removal calls below.
    q.set_checked(99, false);
    EXPECT_EQ(q.checked_count(), 1);
    q.set_checked_all(true);
    EXPECT_EQ(q.checked_count(), 2);
    q.set_dest_override(1, "E:/Out");
    q.set_dest_override(99, "E:/Nope");
    q.rows[1].name_override = "Kept";
    EXPECT_EQ(q.rows[1].dest_override, "E:/Out");
    // Despite the broad name, this clears the destination override and leaves the name override in
    // place.
    q.reset_all_overrides();
    EXPECT_EQ(q.rows[1].dest_override, "");
    EXPECT_EQ(q.rows[1].name_override, "Kept");
    q.remove_at(99);
    q.remove_at(0);
    EXPECT_EQ(stems(q), (std::vector<std::string>{"B", "C"}));
    q.settings.suffix = "_x";
    // Clearing drops the rows but keeps the queue's settings.
    q.clear();
    EXPECT_TRUE(q.rows.empty());
    EXPECT_EQ(q.settings.suffix, "_x");
}

TEST(QueueRows, FreshCopiesAndInsertion) {
    Queue q = queue_of({"A.ptx", "B.ptx"});
    // The source is given a used-up state on purpose. Its tick, state and note must start fresh in
    // a copy, while its overrides, provisional mark and size must carry over.
    q.rows[0].checked = false;
    q.rows[0].state = static_cast<int>(RowState::failed);
    q.rows[0].note = "could not write";
    q.rows[0].overrides["output.suffix"] = "_alt";
    q.rows[0].provisional = true;
    q.rows[0].session_size = 1234;

    // The copy goes directly below its source, and the call returns the copy's index.
    EXPECT_EQ(q.duplicate_row(0), 1u);
    const QueueRow& copy = q.rows[1];
    EXPECT_EQ(copy.path, "A.ptx");
    EXPECT_TRUE(copy.checked);
    EXPECT_EQ(copy.state, static_cast<int>(RowState::pending));
    EXPECT_EQ(copy.note, "");
    EXPECT_TRUE(copy.provisional);
    EXPECT_EQ(copy.overrides.at("output.suffix"), "_alt");
    EXPECT_EQ(copy.session_size, 1234);
    EXPECT_EQ(q.rows[0].note, "could not write");  // the source is untouched

    EXPECT_EQ(q.insert_copy(7, 0), 3u);  // source past the end: nothing inserted
    EXPECT_EQ(q.rows.size(), 3u);
    EXPECT_EQ(q.insert_copy(2, 99), 3u);  // target past the end: appended
    EXPECT_EQ(stems(q), (std::vector<std::string>{"A", "A", "B", "B"}));
    // The source index refers to the list before the insertion: row 2 of A, A, B, B is a B, and it
    // lands at 0 even though that shifts the row it came from.
    EXPECT_EQ(q.insert_copy(2, 0), 0u);
    EXPECT_EQ(stems(q), (std::vector<std::string>{"B", "A", "A", "B", "B"}));
    // With no such source, the return value is the row count, here 5, which is not the index of
    // any row.
    EXPECT_EQ(q.duplicate_row(99), 5u);

    q.insert_row(1, row_for("Z.ptx"));
    q.insert_row(99, row_for("Y.ptx"));
    EXPECT_EQ(stems(q), (std::vector<std::string>{"B", "Z", "A", "A", "B", "B", "Y"}));
}

// The target is the row's index after the move: moving 0 to 2 in A, B, C gives B, C, A. Index 3 is
// already out of range, and either index being so leaves the order alone instead of being clamped
// as in an insertion.
TEST(QueueRows, MoveRow) {
    struct Case {
        std::uint64_t from;
        std::uint64_t to;
        std::vector<std::string> want;
    } cases[] = {
        {0, 2, {"B", "C", "A"}},
        {2, 0, {"C", "A", "B"}},
        {0, 1, {"B", "A", "C"}},
        {1, 1, {"A", "B", "C"}},
        {3, 0, {"A", "B", "C"}},
        {0, 3, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        Queue q = queue_of({"A.ptx", "B.ptx", "C.ptx"});
        q.move_row(c.from, c.to);
        EXPECT_EQ(stems(q), c.want) << c.from << " -> " << c.to;
    }
}

// The base is the row's name override or else the path's stem; the suffix comes from the row's pin
// or else the settings. The joined text is then cleaned.
TEST(OutputNaming, ProjectName) {
    Queue q = queue_of({"D:/S/My: Song.ptx"});
    EXPECT_EQ(q.project_name(0), "My- Song");
    q.settings.suffix = "_v2";
    EXPECT_EQ(q.project_name(0), "My- Song_v2");
    q.rows[0].name_override = "Mix";
    EXPECT_EQ(q.project_name(0), "Mix_v2");
    q.rows[0].overrides["output.suffix"] = "";
    EXPECT_EQ(q.project_name(0), "Mix");  // an empty pin beats the queue's suffix
    q.rows[0].overrides["output.suffix"] = " (alt)";
    EXPECT_EQ(q.project_name(0), "Mix (alt)");
    q.rows[0].name_override = "con";
    q.rows[0].overrides.clear();
    q.settings.suffix = "";
    EXPECT_EQ(q.project_name(0), "con_");
    EXPECT_EQ(q.project_name(1), "");
}

TEST(OutputNaming, SuffixCannotLeaveTheProjectFolder) {
    // The suffix is user text too: separators and trailing dots in it are
    // cleaned with the name, so the project stays in destination/name/.
    Queue q = queue_of({"D:/S/Song.ptx"});
    q.settings.dest_mode = 2;
    q.settings.dest_path = "E:/Out";
    // Joined to the stem this is "Song/../../x". Each slash becomes a dash, so the dots that
    // remain are plain characters inside one folder name.
    q.settings.suffix = "/../../x";
    EXPECT_EQ(q.project_name(0), "Song-..-..-x");
    EXPECT_EQ(q.resolve_out(0), "E:/Out/Song-..-..-x/Song-..-..-x.rpp");
    q.settings.suffix = ". ";
    EXPECT_EQ(q.project_name(0), "Song");
    q.settings.suffix = "";
    // Neither "co" nor "n" is a device name, but together they are, so the check has to run on the
    // joined name.
    q.rows[0].name_override = "co";
    q.settings.suffix = "n";
    EXPECT_EQ(q.project_name(0), "con_");
}

// Mode 0 takes the REAPER folder and falls back to the session's own folder when that is empty;
// mode 2 takes the chosen path even when empty; 1 and the unknown 7 use the session's folder. A
// trailing separator is kept in the folder but not doubled in the output path.
TEST(OutputNaming, DestinationAndProjectPath) {
    Queue q = queue_of({"D:/S/Song.ptx", "Bare.ptx"});
    struct Case {
        int mode;
        const char* reaper_dir;
        const char* dest_path;
        const char* dir0;
        const char* out0;
    } cases[] = {
        {0, "R:/Projects", "", "R:/Projects", "R:/Projects/Song/Song.rpp"},
        {0, "R:/Projects/", "", "R:/Projects/", "R:/Projects/Song/Song.rpp"},
        {0, "", "X:/y", "D:/S", "D:/S/Song/Song.rpp"},
        {1, "R:/Projects", "X:/y", "D:/S", "D:/S/Song/Song.rpp"},
        {2, "R:/Projects", "X:\\y\\", "X:\\y\\", "X:\\y\\Song/Song.rpp"},
        {2, "R:/Projects", "", "", "Song/Song.rpp"},
        {7, "R:/Projects", "X:/y", "D:/S", "D:/S/Song/Song.rpp"},
    };
    for (const Case& c : cases) {
        q.settings.dest_mode = c.mode;
        q.settings.reaper_dir = c.reaper_dir;
        q.settings.dest_path = c.dest_path;
        EXPECT_EQ(q.resolve_dir(0), c.dir0) << "mode " << c.mode;
        EXPECT_EQ(q.resolve_out(0), c.out0) << "mode " << c.mode;
    }
    q.settings.dest_mode = 1;
    EXPECT_EQ(q.resolve_out(1), "Bare/Bare.rpp");
    // A row's own destination wins over the folder that mode 2 would take from the settings.
    q.set_dest_override(0, "O:/Override");
    q.settings.dest_mode = 2;
    EXPECT_EQ(q.resolve_out(0), "O:/Override/Song/Song.rpp");
    EXPECT_EQ(q.resolve_dir(5), "");
    EXPECT_EQ(q.resolve_out(5), "");
}

TEST(OutputNaming, OutputTaken) {
    Queue q = queue_of({"D:/S/Song.ptx", "D:/T/Other.ptx", "D:/S/Third.ptx"});
    q.rows[1].provisional = true;
    q.rows[1].checked = false;
    EXPECT_TRUE(q.output_taken(0, "Song"));   // the row's own current name
    EXPECT_TRUE(q.output_taken(0, "SONG"));
    EXPECT_TRUE(q.output_taken(0, "third"));
    EXPECT_FALSE(q.output_taken(0, "Other"));  // that row writes into D:/T
    EXPECT_TRUE(q.output_taken(1, "other"));   // provisional and unticked rows count
    EXPECT_FALSE(q.output_taken(0, "New"));
    EXPECT_FALSE(q.output_taken(3, "Song"));
    // The candidate is compared as a complete project name, suffix included, so a new suffix frees
    // "Song" and takes "Song_v2".
    q.settings.suffix = "_v2";
    EXPECT_FALSE(q.output_taken(0, "Song"));
    EXPECT_TRUE(q.output_taken(0, "Song_v2"));
}

TEST(OutputNaming, Collisions) {
    Queue q = queue_of({"D:/A/Song.ptx", "D:/B/Song.ptx", "D:/C/SONG.ptx", "D:/D/song.ptx", "D:/E/song.ptx",
                        "D:/F/Other.ptx"});
    q.settings.dest_mode = 2;
    q.settings.dest_path = "E:/Out";
    q.rows[1].checked = false;     // unticked: ignored
    q.rows[4].provisional = true;  // provisional: ignored
    // Rows 0, 2 and 3 share one lowered output. Each later row is paired with the first of them,
    // not with its neighbour, and the report keeps the later row's own spelling.
    const std::vector<Collision> c = q.collisions();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].first_row, 0u);
    EXPECT_EQ(c[0].row, 2u);
    EXPECT_EQ(c[0].output, "E:/Out/SONG/SONG.rpp");
    EXPECT_EQ(c[1].first_row, 0u);
    EXPECT_EQ(c[1].row, 3u);
    EXPECT_EQ(c[1].output, "E:/Out/song/song.rpp");

    q.rows[2].name_override = "Song 2";
    q.rows[3].dest_override = "E:/Elsewhere";
    EXPECT_TRUE(q.collisions().empty());
}

// A long queue is worked out in parts at once: its collisions are those of a plain walk, in
// row order, with pairs whose rows lie in different parts and names differing only in case.
TEST(OutputNaming, CollisionsOfALongQueueMatchAPlainWalk) {
    std::vector<std::string> paths;
    // The running number makes each name unique, and a single destination folder below makes the
    // source folders irrelevant, so only the renamed rows can collide.
    for (int i = 0; i < 40000; ++i) paths.push_back("D:/S" + std::to_string(i % 997) + "/Song " + std::to_string(i) + ".ptx");
    Queue q = queue_of(paths);
    q.settings.dest_mode = 2;
    q.settings.dest_path = "E:/Out";
    q.rows[39999].name_override = "SONG 3";     // the last part's row meets the first's
    q.rows[20001].name_override = "song 20000";  // neighbours either side of a middle cut
    q.rows[30000].name_override = "Song 3";      // a third of one name
    q.rows[30001].name_override = "Song 3";
    q.rows[30001].checked = false;              // unticked: no part of it
    q.rows[12].dest_override = "E:/Elsewhere";
    q.rows[25000].provisional = true;
    q.rows[25000].name_override = "Song 3";

    // The plain walk: each ticked row against the first earlier row of the same lowered output.
    std::vector<Collision> plain;
    std::map<std::string, std::uint64_t> first;
    for (std::uint64_t i = 0; i < q.rows.size(); ++i) {
        if (!q.rows[i].checked || q.rows[i].provisional) continue;
        std::string key = q.resolve_out(i);
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        // The insertion leaves an existing entry untouched, so `it->second` stays the earliest row
        // with that output.
        const auto [it, fresh] = first.emplace(key, i);
        if (!fresh) plain.push_back(Collision{it->second, i, q.resolve_out(i)});
    }
    const std::vector<Collision> got = q.collisions();
    ASSERT_EQ(got.size(), plain.size());
    // The three pairs are 20000 with 20001, 3 with 30000 and 3 with 39999. The fixed count keeps
    // the test from passing when both walks find nothing.
    ASSERT_EQ(got.size(), 3u);
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].first_row, plain[k].first_row) << k;
        EXPECT_EQ(got[k].row, plain[k].row) << k;
        EXPECT_EQ(got[k].output, plain[k].output) << k;
    }
}
