// The queue's ticks, marks, range anchors, current row, find and view window: forwards to the
// queue's editing; the flag that tells the view a bulk change is under way: to the queue.
#include "backend/backend.h"
#include "history/history.h"
#include "queue/session_queue.h"
#include "runs/runs.h"

#include "editing/queue_editing.h"
#include "editing/queue_settings_edits.h"


// Passes calls about the queue's rows to two owners: editing_ takes the ticks, marks, current row,
// find, filter and view window, while queue_ answers the ticked and attention counts and holds the
// bulk-change flag. Row numbers and texts go through unchecked and unchanged, so range rules
// belong to the object called. The selection anchor has two homes, chosen by the pane number.
// wireEditing joins the signals of the queue's editing and of the queue's settings to Backend's
// own, so a listener needs to know only Backend.
int Backend::checkedCount() const { return queue_->checkedCount(); }
bool Backend::rowChecked(int row) const { return editing_->rowChecked(row); }
void Backend::setChecked(int i, bool on) { editing_->setChecked(i, on); }
void Backend::setAllChecked(bool on) { editing_->setAllChecked(on); }
void Backend::setCheckedRange(int a, int b, bool on) { editing_->setCheckedRange(a, b, on); }
void Backend::setCheckedRowOrMarked(int row, bool on) { editing_->setCheckedRowOrMarked(row, on); }
void Backend::toggleCurrent() { editing_->toggleCurrent(); }
void Backend::toggleCheckedSelection() { editing_->toggleCheckedSelection(); }
QVariantList Backend::queueMarkedRows() const { return editing_->markedRows(); }

int Backend::queueMarkedCount() const { return editing_->markedCount(); }
bool Backend::queueMarked(int row) const { return editing_->marked(row); }
int Backend::firstMarkedQueueRow() const { return editing_->firstMarkedRow(); }
QList<int> Backend::selectionFor(int row) const { return editing_->selectionFor(row); }
// Builds the full list through the same call as selectionFor and takes its size, so the two agree
// for the same state, but a count costs as much as the list.
int Backend::selectionCountFor(int row) const { return int(editing_->selectionFor(row).size()); }
void Backend::setQueueMarked(int row, bool on) { editing_->setMarked(row, on); }
void Backend::markQueueRange(int a, int b) { editing_->markRange(a, b); }
void Backend::markQueueRangeAdd(int a, int b) { editing_->markRangeAdd(a, b); }
void Backend::clearQueueMarks() { editing_->clearMarks(); }
void Backend::markAllQueue() { editing_->markAll(); }
void Backend::markAllCollisions() { editing_->markAllCollisions(); }

// Pane 1 is the history; any other number falls to the queue. So selectAnchor(1) reads history_,
// while selectAnchor(0) and selectAnchor(2) both read editing_.
int Backend::selectAnchor(int pane) const { return pane == 1 ? history_->anchor() : editing_->anchor(); }

// Has to branch on the same test as selectAnchor, or an anchor set for one pane would be read back
// from the other. The queue's side assigns to what anchor() returns, so that call must go on
// returning a reference to the stored row, and no setter runs there as it does for the history.
void Backend::setSelectAnchor(int pane, int row) {
    if (pane == 1)
        history_->setAnchor(row);
    else
        editing_->anchor() = row;
}

int Backend::queueCurrent() const { return editing_->currentRow(); }
void Backend::setQueueCurrent(int i) { editing_->setCurrent(i); }
void Backend::moveQueueCurrent(int delta, bool extend) { editing_->moveCurrent(delta, extend); }

void Backend::setQueueFilterText(const QString& text) { editing_->setFilterText(text); }
bool Backend::queueRowShown(int i) const { return editing_->rowShown(i); }
int Backend::queueFindCount(const QString& text) const { return editing_->findCount(text); }
int Backend::queueFindNext(const QString& text, int after) const { return editing_->findNext(text, after); }
QVariantList Backend::queueFindRuns(const QString& text) const { return editing_->findRuns(text); }

// Both counts come from the queue, but stepping to the next such row is done by the queue's
// editing, so a change to what needs attention has to reach both owners.
int Backend::attentionRowCount() const { return queue_->attentionRowCount(); }
int Backend::attentionCount() const { return queue_->attentionCount(); }
int Backend::nextAttentionRow(int after) const { return editing_->nextAttentionRow(after); }

void Backend::setQueueView(int first, int last) { editing_->setView(first, last); }
QString Backend::rowDisplayName(int row) const { return editing_->rowDisplayName(row); }
void Backend::revealRow(int i) { editing_->revealRow(i); }
QString Backend::devRowState(int) const { return {}; }

QString Backend::rowBaseName(int row) const { return editing_->rowBaseName(row); }
QString Backend::rowProjectNameFor(int row, const QString& text) const { return editing_->rowProjectNameFor(row, text); }

bool Backend::bulkQueueChange() const { return queue_->bulkChange(); }
// Nothing here pairs the two calls: whoever calls beginBulk must also reach endBulk, on early
// returns too. The view hears of the flag through bulkQueueChangeChanged, which wireQueue joins
// up.
void Backend::beginBulk() { queue_->beginBulk(); }
void Backend::endBulk() { queue_->endBulk(); }

// The queue's editing and the queue's settings: their signals come out of the facade.
void Backend::wireEditing() {
    // Signal joined to signal, so the arguments pass on with no slot between. Call this once,
    // after editing_ is set: a second call would connect each pair again and every emission would
    // arrive twice.
    connect(editing_, &QueueEditing::rowRevealed, this, &Backend::rowRevealed);
    connect(editing_, &QueueEditing::rowUpdated, this, &Backend::rowUpdated);
    connect(editing_, &QueueEditing::rowNudged, this, &Backend::rowNudged);
    connect(editing_, &QueueEditing::copiesShown, this, &Backend::copiesShown);
    connect(editing_, &QueueEditing::renameRequested, this, &Backend::renameRequested);
    connect(editing_, &QueueEditing::destinationsTested, this, &Backend::destinationsTested);
    connect(editing_, &QueueEditing::settingsChanged, this, &Backend::settingsChanged);
    // queueSettings() dereferences owners_.queueSettings, so that owner must exist by now.
    // Backend::settingsChanged also comes from editing_ above and from the service in wireService;
    // a listener can't tell which one raised it.
    connect(&queueSettings(), &QueueSettingsEdits::settingsChanged, this, &Backend::settingsChanged);
}
