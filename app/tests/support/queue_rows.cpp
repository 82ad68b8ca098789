/*
 * Builds queue rows from session paths and appends them to the app's queue through its test
 * access, without scanning any session, and reads the displayed names back.
 */
#include "support/queue_rows.h"

#include "support/whole_app.h"
#include "session_scan.h"
#include "queue.h"

namespace vantrel_test {

void put_rows(vantrel_test::WholeApp& b, const std::vector<std::string>& stems) {
    for (const std::string& s : stems) {
        vadodo::QueueRow row;
        row.path = s.find('/') == std::string::npos ? "/s/" + s + ".ptx" : s;
        // Taken from the finished path, so a whole path given as a stem is also cut down to its
        // stem.
        row.stem = vadodo::path_stem(row.path);
        row.checked = true;
        b.editQueueForTest().rows.push_back(row);
    }
}

void add_row(vantrel_test::WholeApp& b, const QString& session, bool ticked) {
    vadodo::QueueRow r;
    r.path = session.toStdString();
    r.stem = vadodo::path_stem(r.path);
    r.checked = ticked;
    b.editQueueForTest().rows.push_back(r);
}

std::vector<std::string> row_names(vantrel_test::WholeApp& b) {
    std::vector<std::string> out;
    for (const vadodo::QueueRow& r : b.queueForTest().rows)
        out.push_back(r.name_override.empty() ? r.stem : r.name_override);
    return out;
}

}  // namespace vantrel_test
