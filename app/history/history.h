// History: the conversion history's owner. It holds the records (through ConversionsModel),
// the selected conversion and the history pane's range anchor, conversions.tsv, the records made when a row ends, and the delete of marked
// conversions with its moves to the trash and back.
//
// It reads the report cache and records its share of each undo step (the records and their
// marks) in the undo history, both of the common layer; what else it needs from outside goes
// through its host (history_host.h).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/conversion.h"
#include "common/report_cache.h"
#include "common/undo_history.h"
#include "history/conversions_model.h"
#include "history/history_host.h"
#include "platform/trash_platform.h"

// What a row's history record needs, taken when the row starts.
struct RecordBasis {
    std::string session;    // the session path
    std::string name;       // the project name
    std::string reportDir;  // the row's report folder, empty for beside the project
};

// What the run knows of the row being closed.
struct RecordFacts {
    int runId = 0;                        // the run the record belongs to
    std::map<std::string, long> summary;  // the converter's "summary" pairs
    std::string warning;                  // a warning of the row's run, empty for none
    QString problem;                      // the problem text, empty for none
    QString phase;                        // the last phase shown for the row
};

class History : public QObject {
    Q_OBJECT
public:
    using Host = HistoryHost;

    History(Host& host, ReportCache& reports, UndoHistory& undo, QObject* parent = nullptr);

    ConversionsModel& model() { return model_; }
    const ConversionsModel& model() const { return model_; }

    // ---- the file ----
    // Reads conversions.tsv; the largest run id it holds (0 for none).
    int load();
    // Writes conversions.tsv now (it is on disk on return).
    bool save() const;
    // Handed to the data file writer, unless the host holds the save for a batch.
    void saveSoon() const;
    // The same, never held: the host's batch has ended.
    void saveHeldNow() const;

    // ---- records ----
    // "<ms since the epoch>-<counter>", the counter counting the ids of this process.
    static QString newProblemId();
    // The record of a converted project, made from the project and its report (the report is
    // moved to the row's report folder first, by handle; a report folder that is a link or another
    // user's is not entered, and the record says so).
    Conversion convertedRecord(const RecordBasis& basis, const std::string& written, const QString& when);
    // The record of a converted project with the run's facts; added and saved.
    void recordConverted(const RecordBasis& basis, const std::string& written, const RecordFacts& facts);
    // The record of a failed conversion; `rowGone` when its row has left the queue (the record
    // then carries the row's message). Added and saved.
    void recordFailed(const RecordBasis& basis, const QString& message, const QString& problem,
                      const RecordFacts& facts, bool rowGone);
    // Adds a record, keeping the selection on the record it was on.
    void addKeepingSelection(const Conversion& c);
    // Replaces every record with `list` (undo and redo), keeping each record's read state.
    void restoreRecords(const std::vector<Conversion>& list);
    // The text shown as a record's report.
    QString reportTextFor(const Conversion* r) const;

    // ---- the list and its marks ----
    int shownCount() const { return model_.rowCount(); }
    int totalCount() const { return int(model_.records().size()); }
    int unreadCount() const { return model_.unreadCount(); }
    int markedCount() const { return model_.markedCount(); }
    bool marked(int row) const { return model_.marked(row); }
    void mark(int row, bool on);
    void markRange(int a, int b, bool add);
    void clearMarks();
    void markAll();
    void setMarks(const QList<int>& marks) { model_.setMarks(marks); }
    bool showAll() const { return model_.showAll(); }
    void setShowAll(bool on);
    QString filter() const { return model_.filter(); }
    void setFilter(const QString& text);
    void clampSelection();
    int anchor() const { return anchor_; }
    void setAnchor(int row) { anchor_ = row; }

    // ---- the selected conversion ----
    int selected() const { return selected_; }
    void setSelected(int row);
    const Conversion* selectedRecord() const { return model_.at(selected_); }
    QString selectedReportText() const { return reportTextFor(selectedRecord()); }
    bool selectedSourceExists() const;
    // The title of what a message would attach: the one marked record, else the selected one.
    QString attachReportTitle() const;
    void markSelectedRead();
    void markAllRead();
    void relocateSelected(const QString& path);
    void relocateSelectedReport(const QString& path);

    // ---- problem reports ----
    // The ids of the run's problems not yet sent.
    QStringList runProblemIds(int runId) const;
    // Notes the records' problems as reported on `date`, saves, and tells the list and the
    // selected conversion changed.
    void markProblemsSent(const QStringList& ids, const QString& date);

    // ---- deleting the marked conversions ----
    QString deletePlan() const;
    int deleteLastCopyCount() const;
    QString firstLastCopyFolder() const;
    QString deleteSharedNote() const;
    void deleteMarked();
    // Undo of a delete: the items of `trashed` still in the trash put back where they were
    // (an entry put back gets an empty trashPath), then the records `before` put back, each one
    // whose files were among the items told again whether they are there. What could not be put
    // back is told through conversionsDeleted.
    void undoDelete(const std::vector<Conversion>& before, std::vector<TrashedFile>& trashed);
    // Redo of a delete: the items of `trashed` that came back go to the trash again (each keeping
    // its new place), and the records become `after`; a conversion an item of which could not be
    // moved again stays, and is told through conversionsDeleted as the delete tells it.
    void redoDelete(const std::vector<Conversion>& after, std::vector<TrashedFile>& trashed);
    // Moves the file or folder at `path` to the trash; `record` gets the path and, once moved,
    // the item's place in the trash. Nothing at the path is success with nothing moved.
    bool sendToTrash(const QString& path, TrashedFile& record);
    // The same with the trash's own outcome.
    trash_platform::Move moveToTrash(const QString& path, TrashedFile& record);
    // Puts every listed item back where it was, re-creating missing parent folders, never
    // over something now at that path; an entry put back gets an empty trashPath. True when
    // none failed (failed entries stay unchanged).
    static bool restoreFromTrash(std::vector<TrashedFile>& items);
    // Test hook: every move to the trash goes to `mover` instead of the system's trash.
    using TrashMover = std::function<trash_platform::Move(const QString& path)>;
    void setTrashMover(TrashMover mover) { trashMover_ = std::move(mover); }

signals:
    void conversionsChanged();
    void selectionChanged();
    void conversionsDeleted(int gone, const QString& trouble);

private:
    void writeSoon() const;
    // The same; why the report was not filed in the row's report folder goes to `reportTrouble`
    // (empty when it was, or when there was nothing to say).
    Conversion convertedRecord(const RecordBasis& basis, const std::string& written, const QString& when,
                               QString& reportTrouble);

    Host& host_;
    ReportCache& reports_;
    UndoHistory& undo_;
    ConversionsModel model_;
    int selected_ = -1;
    int anchor_ = -1;
    QTimer markReadTimer_;
    TrashMover trashMover_;
};
