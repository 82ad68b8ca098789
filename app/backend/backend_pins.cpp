// A queued session's own settings, the clears and the settings clipboard: forwards to the
// rows' settings.
#include "backend/backend.h"
#include "compose/owners.h"
#include "editing/row_settings.h"
#include "queue/session_queue.h"
#include "settings/settings.h"

// Passes the calls about a queued row's own settings to one RowSettings object, which this
// accessor takes from owners_ at each call. The pointer is dereferenced without a test, so the
// owners must be filled before these methods run. Two things go elsewhere: the count of custom
// rows is the queue's, and the state and text of the settings clipboard are read from settings_,
// though copying and pasting go through the row settings. The preset methods that act on rows use
// the same accessor.
RowSettings& Backend::rowSettings() const { return *owners_.rowSettings; }

QString Backend::rowOverride(int row, const QString& key) const { return rowSettings().rowOverride(row, key); }
bool Backend::rowSuffixPinned(int row) const { return rowSettings().rowSuffixPinned(row); }
bool Backend::rowDestOverridden(int row) const { return rowSettings().rowDestOverridden(row); }
bool Backend::rowReportOverridden(int row) const { return rowSettings().rowReportOverridden(row); }
int Backend::rowOverrideCount(int row) const { return rowSettings().rowOverrideCount(row); }
// This and rowHasSettings are two names for one question: both ask rowHasOwn, so they can't give
// different answers for a row.
bool Backend::rowCustom(int i) const { return rowSettings().rowHasOwn(i); }
bool Backend::rowHasSettings(int i) const { return rowSettings().rowHasOwn(i); }
// Counted by the queue, while nextCustomRow steps through the row settings; the two have to agree
// on what a custom row is.
int Backend::customRowCount() const { return queue_->customRowCount(); }
int Backend::nextCustomRow(int after) const { return rowSettings().nextCustomRow(after); }
bool Backend::anySettingsIn(int row) const { return rowSettings().anySettingsIn(row); }
QString Backend::overridesText(int row) const { return rowSettings().overridesText(row); }
// Reads the clipboard's has field alone, so asking whether there is something to paste doesn't
// build the text.
bool Backend::hasCopiedSettings() const { return settings_->clipboard().has; }
QString Backend::copiedSettingsText() const { return settings_->copiedSettingsText(); }

void Backend::setRowOverride(int row, const QString& key, const QString& value) {
    rowSettings().setRowOverride(row, key, value);
}
void Backend::pinRowSuffix(int row, const QString& v) { rowSettings().pinRowSuffix(row, v); }
void Backend::clearRowOverrides(int row) { rowSettings().clearRowOverrides(row); }
void Backend::restoreRowDefaults(int i) { rowSettings().restoreRowDefaults(i); }
void Backend::clearRowSettingsOrMarked(int row) { rowSettings().clearRowSettingsOrMarked(row); }
void Backend::clearAllCustom() { rowSettings().clearAllCustom(); }
void Backend::resetAllOverrides() { rowSettings().resetAllOverrides(); }
void Backend::copyRowSettings(int row) { rowSettings().copyRowSettings(row); }
void Backend::pasteRowSettings(int row) { rowSettings().pasteRowSettings(row); }
// Takes the rows as a QVariantList, the form in which QML passes a JavaScript array. The entries
// are not checked here to be row numbers.
void Backend::pasteRowSettingsMany(const QVariantList& rows) { rowSettings().pasteRowSettingsMany(rows); }
