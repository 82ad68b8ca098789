// The queue as a list model for the QML layer. It holds no rows of its own: every value is
// read from its source, the owner of the queue, when the view asks.
#pragma once

#include <QAbstractListModel>

#include <cstdint>
#include <string>

struct SeededReport;
namespace vadodo {
struct Queue;
}

class QueueModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Role numbers are part of the interface: Qt's first user role on, in this order.
    enum Role {
        NameRole = Qt::UserRole + 1,  // 257
        DisplayNameRole,
        PathRole,
        CheckedRole,
        StateRole,
        StateTextRole,
        NoteRole,
        DestRole,
        DestIsDefaultRole,
        OverriddenRole,
        RenamedRole,
        BytesTextRole,
        CollidesRole,
        TracksRole,
        FxTextRole,
        HasReportRole,
        SharedWithRole,
        OverrideCountRole,
        OverridesTextRole,
        MarkedRole,
        PendingRole,  // 277
    };

    // What the model reads of the queue and its verdicts.
    class Source {
    public:
        virtual const vadodo::Queue& queue() const = 0;
        // The line under a row's name; the row is inside the queue.
        virtual QString stateText(int row) const = 0;
        // The media size text of a session (UTF-8 path), "" while it is not known.
        virtual QString mediaBytesTextOf(const std::string& path) = 0;
        virtual bool rowCollides(int row) const = 0;
        virtual const SeededReport& seeded(const std::string& sessionPath) const = 0;
        virtual int sharedCount(int row) const = 0;
        virtual QString overridesText(int row) const = 0;
        virtual bool queueMarked(int row) const = 0;
        // Moves a row in the queue itself, inside the model's move notification.
        virtual void moveQueueRow(int from, int to) = 0;

    protected:
        ~Source() = default;
    };

    explicit QueueModel(Source* source, QObject* parent = nullptr);
    ~QueueModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // One row's verdict changed (its state, note or stamp): every role of the row is read
    // again, but the revision stays, since no output name, destination or tick moved and the
    // collisions and shared-media counts of the revision still hold.
    void verdictChanged(int row);
    // The rows changed as a whole.
    void resetAll();
    // Every role of every row may read differently; the rows themselves stayed, so the list
    // keeps its place and its delegates.
    void allRowsChanged();
    // The roles that depend on the whole queue changed for every row.
    void runChanged_();
    // The marks changed.
    void marksChanged_();
    // Moves one row (to end at index `to`) with the model's move notification; false when the
    // move is refused and nothing moved.
    bool rowMoved_(int from, int to);

    // Insertions and removals, announced by the operation that makes them around its change.
    void beginInsert(int first, int last) {
        showHeldRows();
        beginInsertRows(QModelIndex(), first, last);
    }
    void endInsert() { endInsertRows(); }
    void beginRemove(int first, int last) {
        // Held rows that all leave are not shown at all.
        if (heldFirst_ >= first && heldLast_ <= last) heldFirst_ = heldLast_ = -1;
        showHeldRows();
        beginRemoveRows(QModelIndex(), first, last);
    }
    void endRemove() { endRemoveRows(); }

    // While held, the rows told changed one by one (verdictChanged) are gathered and shown as
    // one change of the rows between the first and the last of them: at the end of the
    // outermost hold, or before rows come, go, move or are reset, so no index goes stale.
    void holdRows() { ++held_; }
    void releaseRows() {
        if (held_ > 0 && --held_ == 0) showHeldRows();
    }

private:
    void showHeldRows();
    Source* source_;
    int held_ = 0;
    int heldFirst_ = -1;
    int heldLast_ = -1;
};
