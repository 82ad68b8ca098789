// The history's side of the facade: the history's signals passed on, the properties and calls
// forwarded to it, the verdict cache of parsed converter reports, and closing a finished row
// into the history (the run's hand-offs, compose/hosts.h, hold the records' bodies).
#include "backend/backend.h"
#include "runs/runs.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "queue/session_queue.h"
#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "common/data_file_rules.h"
#include "common/data_files.h"
#include "compose/hosts.h"
#include "compose/owners.h"
#include "history/history.h"
#include "platform.h"
#include "session_scan.h"

// Joins the facade to the history, the report cache and the run's hand-offs. The history's signals
// are connected to the facade's own, so listeners need to know only the facade. Calls go the other
// way: list, marks, selection and deletion to history_, cached reports to reports_, and the
// closing of rows to the hosts that owners_ gives out. Wiring needs history_ to be set and should
// happen once, because a second round of connections would send each signal twice.
void Backend::wireHistory() {
    connect(history_, &History::conversionsChanged, this, &Backend::conversionsChanged);
    connect(history_, &History::selectionChanged, this, &Backend::selectionChanged);
    connect(history_, &History::conversionsDeleted, this, &Backend::conversionsDeleted);
}

// ---- the verdict cache ----------------------------------------------------------------------


const SeededReport& Backend::seeded(const std::string& sessionPath) const {
    // The cache's own entry is handed out by reference without a copy, so how long it stays valid
    // is decided by reports_, not here.
    return reports_->seeded(sessionPath);
}


bool Backend::seedFresh(const std::string& sessionPath) const { return reports_->fresh(sessionPath); }



// ---- closing rows into the history ----------------------------------------------------------

QString Backend::newProblemId() const { return History::newProblemId(); }

// Takes the row's details as a value of its own. recordConverted() and recordFailed() work from
// such a basis instead of a row number, so they do not depend on the row keeping its place in the
// queue.
RowRecordBasis Backend::recordBasisOf(int row) const { return owners_.hosts().runHistory.recordBasisOf(row); }

// Unlike recordConverted(), this takes a row number, so the number must still be right at the time
// of the call.
void Backend::retireRow(int row, const std::string& written) { owners_.hosts().runHistory.retireRow(row, written); }

void Backend::recordConverted(const RowRecordBasis& basis, const std::string& written) {
    owners_.hosts().runHistory.recordConverted(basis, written);
}

// This goes to the queue's host, while the calls around it go to the history's host. Marking a row
// as failed and adding a failed record are two separate calls.
void Backend::failRow(int row, const QString& message) { owners_.hosts().runQueue.failRow(row, message); }

void Backend::addFailedConversion(int row, const QString& message, const QString& problem) {
    owners_.hosts().runHistory.addFailedConversion(row, message, problem);
}

// The basis carries no row number through this signature, so the caller says with rowGone whether
// the row has already left.
void Backend::recordFailed(const RowRecordBasis& basis, const QString& message, const QString& problem,
                           bool rowGone) {
    owners_.hosts().runHistory.recordFailed(basis, message, problem, rowGone);
}

// ---- the history file -----------------------------------------------------------------------

bool Backend::saveConversions() const { return history_->save(); }
// Loading does two things: it fills the history and stores the value that load() returns as the
// run id in the runs' facts. Both history_ and runs_ must be set by then, and a later load
// replaces the run id.
void Backend::loadConversions() { runs_->facts().runId = history_->load(); }


// ---- the list, its marks and the selected conversion ----------------------------------------

ConversionsModel* Backend::conversionsModel() const { return &history_->model(); }
// Shown and total are separate counts, as the filter and the show-all setting are held by the
// history. Use the total when the question is whether the history holds anything.
int Backend::conversionCount() const { return history_->shownCount(); }
int Backend::totalConversionCount() const { return history_->totalCount(); }
int Backend::unreadCount() const { return history_->unreadCount(); }
int Backend::markedConversionCount() const { return history_->markedCount(); }
bool Backend::conversionMarked(int i) const { return history_->marked(i); }
void Backend::markConversion(int i, bool on) { history_->mark(i, on); }
// The last argument is the only difference between this call and the next: false here, true for
// the call that adds to the marks.
void Backend::markConversionRange(int a, int b) { history_->markRange(a, b, false); }
void Backend::markConversionRangeAdd(int a, int b) { history_->markRange(a, b, true); }
void Backend::clearConversionMarks() { history_->clearMarks(); }
void Backend::markAllConversions() { history_->markAll(); }
bool Backend::showAllConversions() const { return history_->showAll(); }
void Backend::setShowAllConversions(bool v) { history_->setShowAll(v); }
QString Backend::conversionFilter() const { return history_->filter(); }
void Backend::setConversionFilter(const QString& q) { history_->setFilter(q); }
void Backend::clampSelection() { history_->clampSelection(); }

int Backend::selectedConversion() const { return history_->selected(); }
void Backend::setSelectedConversion(int v) { history_->setSelected(v); }

QString Backend::selectedReportTitle() const {
    // The record is null when no conversion is selected. This and the getters below test for that
    // on each call and then give an empty text or false, so callers need no test of their own.
    const Conversion* c = history_->selectedRecord();
    return c ? c->name : QString();
}
QString Backend::selectedReportText() const { return history_->selectedReportText(); }
QString Backend::selectedOutput() const {
    const Conversion* c = history_->selectedRecord();
    // Output and report paths are turned to the platform's separators for display. Code that
    // compares them with stored paths must convert them back first.
    return c ? QDir::toNativeSeparators(c->output) : QString();
}
QString Backend::selectedReportPath() const {
    const Conversion* c = history_->selectedRecord();
    return c ? QDir::toNativeSeparators(c->report) : QString();
}
bool Backend::selectedExists() const {
    const Conversion* c = history_->selectedRecord();
    // The flag is the one stored in the record and the disk is not read here, so it is as old as
    // the record's last check.
    return c && c->exists;
}
bool Backend::selectedReportExists() const {
    const Conversion* c = history_->selectedRecord();
    return c && c->reportExists;
}
QString Backend::selectedProblem() const {
    const Conversion* c = history_->selectedRecord();
    return c ? c->problem : QString();
}
QString Backend::selectedProblemSent() const {
    const Conversion* c = history_->selectedRecord();
    return c ? c->problemSent : QString();
}
QString Backend::selectedProblemId() const {
    const Conversion* c = history_->selectedRecord();
    return c ? c->problemId : QString();
}
bool Backend::selectedConverted() const {
    const Conversion* c = history_->selectedRecord();
    return c && c->ok;
}
QString Backend::selectedSource() const {
    const Conversion* c = history_->selectedRecord();
    // Unlike the output and report paths, the source is given exactly as stored, without changing
    // separators.
    return c ? c->source : QString();
}
bool Backend::selectedSourceExists() const { return history_->selectedSourceExists(); }
QString Backend::attachReportTitle() const { return history_->attachReportTitle(); }
void Backend::markSelectedRead() { history_->markSelectedRead(); }
void Backend::markAllRead() { history_->markAllRead(); }
void Backend::relocateSelected(const QString& path) { history_->relocateSelected(path); }
void Backend::relocateSelectedReport(const QString& path) { history_->relocateSelectedReport(path); }
QString Backend::reportTextFor(const Conversion* r) const { return history_->reportTextFor(r); }

// ---- deleting conversions -------------------------------------------------------------------

QString Backend::deletePlan() const { return history_->deletePlan(); }
int Backend::deleteLastCopyCount() const { return history_->deleteLastCopyCount(); }
QString Backend::firstLastCopyFolder() const { return history_->firstLastCopyFolder(); }
QString Backend::deleteSharedNote() const { return history_->deleteSharedNote(); }
void Backend::deleteMarkedConversions() { history_->deleteMarked(); }
bool Backend::sendToTrash(const QString& path, Trashed& record) { return history_->sendToTrash(path, record); }
bool Backend::sendToTrash(const QString& path) {
    // The caller gets no record back, so it cannot restore the item through restoreFromTrash().
    // Use the form with a Trashed record when undo is needed.
    Trashed ignored;
    return history_->sendToTrash(path, ignored);
}
// A static call that needs no history object. It changes the items it is given, so the caller's
// list must be the one kept for another try.
bool Backend::restoreFromTrash(std::vector<Trashed>& items) { return History::restoreFromTrash(items); }


// ---- the runs' side: the records the journal brings ----------------------------------------


