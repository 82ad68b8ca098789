// What the queue tells those who keep its rows by index or wait on a row's verdict (the
// background checks), at once and apart from the changes the window is told of.
#pragma once

#include <QObject>

class QueueRowEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Rows were removed, moved or replaced: an index may now name another row.
    void rowsReindexed();
    // A row came in and wants a check; `again`: whatever its kept verdict says.
    void checkWanted(int row, bool again);
    // A row's check is no longer wanted.
    void checkDropped(int row);
    // The rows' destinations changed: a failed row may run now.
    void destinationsChanged();
};
