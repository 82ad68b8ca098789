// queue.tsv, the saved queue: one line per row, 12 TAB-separated fields, LF after every line,
// no header. The session's path keeps every byte (a tab, a line break or a backslash in it
// written as "\t", "\n", "\r", "\\"); other text fields are made tab-safe; a row's check
// verdict (ready or needs a look) is written with the session's stamp, its counts text and the
// converter build that made it, and comes back only while that build and a counts text hold.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "queue_row.h"

namespace queue_file {

// The saved line of one row, LF included. `counts` and `converter_build` are written only for
// a row holding a verdict (state 2 or 3).
std::string queue_line(const vadodo::QueueRow& row, const std::string& counts,
                       std::int32_t converter_build);

// The file read in one pass. `lines`: the fields of every line that can make a row, in file
// order; blank lines, lines of fewer than 5 fields and lines that are not UTF-8 are left out,
// and a CR before a line's LF is not part of its last field. `unusable`: the lines left out
// that are not blank, each with its line feed, as they were; `unusableCount` how many.
struct QueueText {
    std::vector<std::vector<std::string>> lines;
    std::string unusable;
    int unusableCount = 0;
};
QueueText split_queue_file(std::string_view text);

// The `lines` of split_queue_file.
std::vector<std::vector<std::string>> split_queue_text(const std::string& text);


// The pins of a saved pins field: "key=value" pieces joined by ";". A piece without "=" or
// starting with it is ignored, a value may hold "=", a later key wins; the retired settings
// and "fx.no_predict" are dropped.
std::map<std::string, std::string> parse_pins(const std::string& field);

// What one saved line restores.
struct RestoredRow {
    vadodo::QueueRow row;      // ticked only for exactly "1"; pending unless the verdict holds
    bool verdict = false;      // the verdict came back
    std::string counts;        // its counts text (trimmed), when it did
};

// The row of a line's fields (at least 5). The verdict is kept only when the line names
// `converter_build` (any build when it is 0), has a counts text and a state of 2 or 3.
RestoredRow restore_row(const std::vector<std::string>& fields, std::int32_t converter_build);

// The rows the whole file restores, in file order, with its unusable lines as split_queue_file
// gives them. The file is taken in up to `parts` pieces, cut at line ends, on as many threads
// at once; the result is the same as one pass over it. A piece worth a thread of its own holds
// kMinPiece bytes at least.
constexpr std::size_t kMinPiece = 256 * 1024;
struct RestoredQueue {
    std::vector<vadodo::QueueRow> rows;  // as restore_row gives them
    std::vector<char> verdict;           // by row: the verdict came back
    std::vector<std::string> counts;     // by row: its counts text, when it did
    std::string unusable;
    int unusableCount = 0;
};
RestoredQueue restore_queue_file(std::string_view text, std::int32_t converter_build, unsigned parts);

// A decimal number of the whole (trimmed) field; false for anything else or an overflow.
bool read_int64(const std::string& field, std::int64_t& out);

// A row's own folder (its destination or its report folder) as the queue keeps it: an
// absolute folder as it is, anything else none, so that the row follows the queue's
// destination; a relative folder would be taken against the program's working folder.
std::string own_folder(std::string folder);

// A row's identity for undo and sorting: path, 0x1F, name override, 0x1F, destination override.
std::string rowKey(const vadodo::QueueRow& row);

}  // namespace queue_file
