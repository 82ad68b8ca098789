// Queue rows for tests of the queue's edits: rows put straight into Backend's queue.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace vantrel_test {
class WholeApp;
}

namespace vantrel_test {

// Appends one ticked row per stem, for the session "/s/<stem>.ptx" (a stem holding "/" is
// taken as the whole path).
void put_rows(vantrel_test::WholeApp& b, const std::vector<std::string>& stems);

// Appends one row for the session at `session`, ticked or not.
void add_row(vantrel_test::WholeApp& b, const QString& session, bool ticked = true);

// The stems, or the renames where set, of the queue's rows in order.
std::vector<std::string> row_names(vantrel_test::WholeApp& b);

}  // namespace vantrel_test
