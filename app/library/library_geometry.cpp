// The library list's exact row geometry, computed for its scroll bar from the row heights the
// QML layer draws with, and the library's current row.
#include "library/library.h"

#include <algorithm>

#include "common/perf_trace.h"

void Library::setLibraryMetrics(int oneLine, int twoLine, int section, int header) {
    perfHeartbeat(this);  // once per process, and only with PTX_PERF set
    if (oneLine == lib_.oneLine && twoLine == lib_.twoLine && section == lib_.folderRow &&
        header == lib_.headerRow)
        return;
    lib_.oneLine = oneLine;
    lib_.twoLine = twoLine;
    lib_.folderRow = section;
    lib_.headerRow = header;
    lib_.geometryKey.clear();
    ++libraryLayoutRev_;
    emit libraryLayoutChanged();
}

int Library::libraryLayoutRev() const { return libraryLayoutRev_; }

// The rows' own grouping is the view's: while a view is made on a worker, the model holds
// the rows of the one before it.
void Library::ensureLibGeometry() {
    const auto& rows = libraryModel_.rows();
    const QString key = QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8/%9")
                            .arg(libraryLayoutRev_)
                            .arg(lib_.folderRev)
                            .arg(rows.size())
                            .arg(lib_.viewSettings.grouped ? 1 : 0)
                            .arg(lib_.allExpanded ? 1 : 0)
                            .arg(lib_.oneLine)
                            .arg(lib_.twoLine)
                            .arg(lib_.folderRow)
                            .arg(lib_.headerRow);
    if (key == lib_.geometryKey) return;
    lib_.geometryKey = key;
    ++g_geomBuilds;

    lib_.tops.assign(rows.size(), 0.0);
    double y = 0;
    if (!lib_.viewSettings.grouped) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            lib_.tops[i] = y;
            y += rows[i].stem_matches_folder ? lib_.oneLine : lib_.twoLine;
        }
    } else {
        std::string previous;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string group = vadodo::project_dir_of(rows[i].dir);
            const QString folder = QString::fromStdString(group);
            const bool closed = anyHeaderClosed(folderPlace(group));
            double height = 0;
            if (i > 0 && group == previous) {
                height = (closed || isCollapsed(folder)) ? 0 : lib_.oneLine;
            } else {
                for (const QString& line : headerLinesAt(folder, 0))
                    if (headerShown(line, 0)) y += lib_.headerRow;
                if (!closed) {
                    y += lib_.folderRow;
                    height = isCollapsed(folder) ? 0 : lib_.oneLine;
                }
            }
            lib_.tops[i] = y;
            y += height;
            previous = group;
        }
    }
    lib_.exactHeight = y;
}

double Library::libraryExactHeight() {
    ensureLibGeometry();
    return lib_.exactHeight;
}

double Library::libraryRowTop(int row) {
    ++g_rowTops;
    ensureLibGeometry();
    if (row < 0 || row >= int(lib_.tops.size())) return 0.0;
    return lib_.tops[std::size_t(row)];
}

// The last row whose top is not below y; among rows sharing one top, the last of them.
int Library::libraryRowAt(double y) {
    ensureLibGeometry();
    if (lib_.tops.empty()) return -1;
    const auto it = std::upper_bound(lib_.tops.begin(), lib_.tops.end(), y);
    return std::max(0, int(it - lib_.tops.begin()) - 1);
}

int Library::libraryCurrent() const { return lib_.current; }

void Library::setLibraryCurrent(int i) {
    const int n = libraryCount();
    if (i >= n) i = n - 1;
    if (i < 0) i = -1;
    if (i == lib_.current) return;
    lib_.current = i;
    emit libraryCurrentChanged();
}

void Library::moveLibraryCurrent(int delta) {
    const int n = libraryCount();
    if (n == 0) return;
    int t = 0;
    if (lib_.current != -1) {
        t = lib_.current + delta;
        if (t < 0)
            t = n - 1;
        else if (t >= n)
            t = 0;
    }
    if (t == lib_.current) return;
    lib_.current = t;
    emit libraryCurrentChanged();
}
