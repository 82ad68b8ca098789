// The conversion history as a list model for the QML layer. It owns the records (newest run
// first), the rows shown after the filter and the newest-run restriction, the marked rows
// and the read state. A row is a position in the shown list, not a record index.
//
// The records are kept oldest first, so a run's records go in at the end of the list: adding
// one moves only the records of its own run, however long the history is.
#pragma once

#include <QAbstractListModel>
#include <QList>

#include <vector>

#include "common/conversion.h"

// The records newest run first: a view of the model's list, valid until the model changes.
class ConversionRecords {
public:
    using const_iterator = QList<Conversion>::const_reverse_iterator;
    explicit ConversionRecords(const QList<Conversion>& oldest_first) : list_(&oldest_first) {}
    const_iterator begin() const { return list_->crbegin(); }
    const_iterator end() const { return list_->crend(); }
    qsizetype size() const { return list_->size(); }
    bool empty() const { return list_->isEmpty(); }
    const Conversion& operator[](qsizetype i) const { return (*list_)[list_->size() - 1 - i]; }

private:
    const QList<Conversion>* list_;
};

class ConversionsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1,  // 257
        OutputRole,
        FolderRole,
        WhenRole,
        SummaryRole,
        OkRole,
        ExistsRole,
        UnreadRole,
        RunIdRole,
        SeverityRole,
        MarkedRole,
        RunFirstRole,
        ProblemRole,
        ProblemSentRole,  // 270
    };

    explicit ConversionsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The records, shown or not, newest run first.
    ConversionRecords records() const { return ConversionRecords(records_); }
    // The same records oldest first, as the model keeps them. The list is shared, not copied,
    // by whoever takes it (the file writer's snapshot); a change made while a copy is held
    // copies it then.
    const QList<Conversion>& oldestFirst() const { return records_; }
    // The record shown at a row; null outside the shown list.
    const Conversion* at(int row) const;

    bool showAll() const { return showAll_; }
    const QString& filter() const { return filter_; }
    void setShowAll(bool on);
    void setFilter(const QString& text);

    // Inserts the record by run (newest first), then by name without regard to case, after
    // records of an equal name, as one inserted row when it is shown; the marks are cleared.
    // A newer run while only the newest run is shown rebuilds the shown list.
    void add(const Conversion& c);
    // Replaces every record; rebuilds the shown list.
    void loadAll(std::vector<Conversion> records);
    // The same for records already oldest first: taken over as they are.
    void loadOldestFirst(QList<Conversion> records);
    // The first record with this problem id; null for an empty id or none. Valid until the
    // records next change.
    const Conversion* byProblemId(const QString& id) const;

    // Marks: rows of the shown list, in the order they were marked.
    bool marked(int row) const { return marks_.contains(row); }
    int markedCount() const { return int(marks_.size()); }
    QList<int> markedRows() const { return marks_; }
    const QList<int>& marks() const { return marks_; }
    void setMarks(const QList<int>& marks);
    void markAll();
    void clearMarks();
    void markRange(int a, int b, bool add);
    void setMarked(int row, bool on);

    int unreadCount() const;
    // Clears every unread flag; returns how many changed.
    int markAllRead();
    void markRead(int row);

    // Re-reads whether the row's project and report are on disk.
    void restat(int row);
    void relocate(int row, const QString& output, const QString& folder);
    void relocateReport(int row, const QString& report);
    void markProblemSent(const QString& id, const QString& date);

private:
    bool passes_(const Conversion& c) const;
    void rebuild_();
    bool validRow_(int row) const { return row >= 0 && row < int(rows_.size()); }
    void signalRows_(int first, int last, const QList<int>& roles);
    void signalAll_(int role);

    QList<Conversion> records_;  // oldest first
    std::vector<int> rows_;      // the shown records' indices, in the shown order
    QList<int> marks_;
    bool showAll_ = true;
    QString filter_;
};
