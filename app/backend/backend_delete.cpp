// Deleting the marked conversions: what a delete would do, moving their projects and reports
// (or whole project folders) to the trash, and putting trashed items back for undo.
#include "backend/backend.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include "history/delete_targets.h"
#include "session_scan.h"

namespace {

// Plain files at any depth below `folder`.
qint64 folder_bytes(const QString& folder) {
    qint64 total = 0;
    // The iterator gets neither QDir::Hidden nor FollowSymlinks, so hidden files are not counted
    // and linked folders are not entered. A link that points back to a folder above it therefore
    // cannot make this loop run forever.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// The cleaned absolute folder holding `path` ("/" separators).
QString folder_of(const QString& path) {
    // absolutePath() drops the last name from the path text, so /music/song/song.rpp gives
    // /music/song even when that file is gone. cleanPath() then folds "." and ".." parts, so one
    // folder written in two ways compares equal as text.
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absolutePath());
}

// Gives the size of one delete target, file or folder. Anything that is neither, such as a path
// already gone from disk, counts as 0, so a stale record adds nothing to the plan's total.
qint64 item_bytes(const QString& path) {
    const QFileInfo fi(path);
    if (fi.isDir()) return folder_bytes(path);
    return fi.isFile() ? fi.size() : 0;
}

// The marked records in marking order, marks outside the shown list left out.
std::vector<const Conversion*> marked_records(const ConversionsModel& m) {
    // These pointers lead into the model's own records. They must not be used after loadAll()
    // replaces the list, which is why deleteMarkedConversions() collects keys rather than pointers
    // for its second pass.
    std::vector<const Conversion*> out;
    for (int row : m.marks())
        if (const Conversion* c = m.at(row)) out.push_back(c);
    return out;
}

QString joined(const QStringList& names) { return names.join(QStringLiteral(", ")); }

}  // namespace

// ---- what a delete would do -----------------------------------------------------------------

QString Backend::deletePlan() const {
    int count = 0;
    int keptSession = 0;
    int keptNotOwn = 0;
    qint64 bytes = 0;
    // This is a dry run over the same marked_records() and delete_targets() that
    // deleteMarkedConversions() uses, so a change to either one reaches both the text and the
    // deed. The sizes are read from disk again on each call, so large folders take longer.
    for (const Conversion* c : marked_records(conversionsModel_)) {
        ++count;
        const DeleteTargets t = delete_targets(*c);
        if (!t.folder.isEmpty()) bytes += folder_bytes(t.folder);
        for (const QString& item : t.items) bytes += item_bytes(item);
        // The session reason wins when both flags are set, so a conversion adds to one of the two
        // counters at most and is explained in a single paragraph.
        if (t.keptForSession) ++keptSession;
        else if (t.keptNotOwn) ++keptNotOwn;
    }
    // An empty answer means that no marked conversion is in the shown list. Otherwise the text
    // starts with the count and size, for example "2 conversions, 0 KB on disk.", and the
    // paragraphs on kept folders follow.
    if (count == 0) return {};
    QString t = count == 1 ? QStringLiteral("1 conversion")
                           : QStringLiteral("%1 conversions").arg(count);
    const QString size = bytes > 0 ? bytesText(bytes) : QStringLiteral("0 KB");
    t += QStringLiteral(", ") + size + QStringLiteral(" on disk.");
    if (keptSession == 1)
        t += QStringLiteral(
            "\n\nOne project is in a folder that contains a Pro Tools session. That folder is "
            "kept; only the project file and report are deleted.");
    else if (keptSession > 1)
        t += QStringLiteral(
                 "\n\n%1 projects are in folders that contain Pro Tools sessions. Those folders "
                 "are kept; only the project files and reports are deleted.")
                 .arg(keptSession);
    if (keptNotOwn == 1)
        t += QStringLiteral(
            "\n\nOne project is in a folder that holds other files too. That folder is kept; "
            "only what the conversion wrote is deleted.");
    else if (keptNotOwn > 1)
        t += QStringLiteral(
                 "\n\n%1 projects are in folders that hold other files too. Those folders are "
                 "kept; only what the conversions wrote is deleted.")
                 .arg(keptNotOwn);
    return t;
}

// Counts marked conversions, not files or folders: two conversions with their last copy in the
// same folder give 2.
int Backend::deleteLastCopyCount() const {
    int n = 0;
    for (const Conversion* c : marked_records(conversionsModel_))
        if (delete_targets(*c).lastCopy) ++n;
    return n;
}

// Takes the first match in marking order, not list order. An output of /music/song/song.rpp gives
// /music/song in the platform's separators, and without a match the answer is empty.
QString Backend::firstLastCopyFolder() const {
    for (const Conversion* c : marked_records(conversionsModel_))
        if (delete_targets(*c).lastCopy) return QDir::toNativeSeparators(folder_of(c->output));
    return {};
}

QString Backend::deleteSharedNote() const {
    QStringList folders;
    for (const Conversion* c : marked_records(conversionsModel_)) {
        if (c->output.isEmpty()) continue;
        // The shared audio folder is a sibling of the project's folder. For the output
        // /music/song/song.rpp, folder_of() gives /music/song, its absolutePath() is /music, and
        // the shared folder's name is added to that.
        const QString shared = QDir::cleanPath(QFileInfo(folder_of(c->output)).absolutePath() +
                                               u'/' + QString::fromUtf8(vadodo::SHARED_AUDIO_DIRNAME));
        const QString shown = QDir::toNativeSeparators(shared);
        // A shared folder is named only if it is on disk, and only once however many marked
        // projects sit beside it. With two or more different folders the note names none of them.
        if (QFileInfo(shared).isDir() && !folders.contains(shown)) folders << shown;
    }
    if (folders.isEmpty()) return {};
    if (folders.size() == 1)
        return QStringLiteral("Audio shared with other projects stays where it is, in ") +
               folders.first() + u'.';
    return QStringLiteral(
        "Audio shared with other projects stays where it is, in the folders beside these.");
}

// ---- the delete -----------------------------------------------------------------------------

void Backend::deleteMarkedConversions() {
    const QList<int> marks = conversionsModel_.marks();
    if (marks.isEmpty()) return;
    // The undo step has to come before the first move, because each moved item is attached to the
    // newest step. Without it, the items would be added to whatever step came before.
    pushUndo();

    QStringList lastCopy, refused, failed;
    QSet<QString> goneKeys;
    int gone = 0;
    // Moves one item; a refusal or a lock keeps the item and its conversion.
    enum class Kept { none, refused, failed };
    // Moves one path and turns the platform's outcome into the reason it stayed, if it did. Only a
    // real move is recorded for undo. An item already missing counts as done, so a record whose
    // files are gone can still leave the list.
    auto trash = [this](const QString& path) {
        Trashed record;
        const trash_platform::Move m = moveToTrash(path, record);
        switch (m.outcome) {
        case trash_platform::Outcome::Moved: addTrashedToNewestStep(record); return Kept::none;
        case trash_platform::Outcome::Missing: return Kept::none;
        case trash_platform::Outcome::Refused: return Kept::refused;
        // Locked leaves the switch and ends as Kept::failed, which later gives the "files are in
        // use" paragraph.
        case trash_platform::Outcome::Locked: break;
        }
        return Kept::failed;
    };

    QStringList untouched;
    for (const Conversion* c : marked_records(conversionsModel_)) {
        const DeleteTargets t = delete_targets(*c);
        if (t.lastCopy) lastCopy << c->name;
        // The conversion is only noted here. It still goes through the steps below and leaves the
        // list if nothing of it is refused or locked.
        if (t.noProject && !c->output.isEmpty()) untouched << c->name;
        bool wasRefused = false, wasFailed = false;
        // The flags are only ever set, never cleared, so one item that stayed marks the whole
        // conversion even if later items move. With one refused and one locked item, its name
        // lands in both lists.
        const auto note = [&](Kept k) {
            wasRefused |= k == Kept::refused;
            wasFailed |= k == Kept::failed;
        };
        if (!t.folder.isEmpty()) {
            // A whole folder moves as one item and can be put back as one. The single items are
            // used only when no folder is given.
            note(trash(t.folder));
        } else {
            // Every item is tried even when one before it stayed.
            for (const QString& path : t.items) note(trash(path));
        }
        if (wasRefused) refused << c->name;
        if (wasFailed) failed << c->name;
        if (!wasRefused && !wasFailed) {
            ++gone;
            goneKeys.insert(conversionKey(*c));
        }
    }

    if (gone > 0) {
        std::vector<Conversion> kept;
        // The pass runs over the model's full records, so those without a mark are carried over.
        // Matching is by conversionKey(), so records with equal keys leave together.
        for (const Conversion& c : conversionsModel_.records()) {
            if (goneKeys.contains(conversionKey(c))) continue;
            kept.push_back(c);
            // The survivors are looked up on disk again, because a folder that was just moved may
            // have held a project or report that another record points to.
            kept.back().exists = !c.output.isEmpty() && QFileInfo::exists(c.output);
            kept.back().reportExists = !c.report.isEmpty() && QFileInfo::exists(c.report);
        }
        conversionsModel_.loadAll(std::move(kept));
        // The selection is a row number in the old list, so it is dropped before the signals go
        // out. Otherwise it could point at a different conversion.
        selectedConversion_ = -1;
        saveConversions();
        emit conversionsChanged();
        emit selectionChanged();
    } else {
        // No record left, so the row numbers still fit. The rows are checked again because some of
        // a conversion's items may have moved before another one stayed.
        for (int row : marks) conversionsModel_.restat(row);
    }

    QStringList paragraphs;
    if (!lastCopy.isEmpty()) {
        QString p = lastCopy.size() == 1
                        ? QStringLiteral("The audio in ") + lastCopy.first() +
                              QStringLiteral(" is the only copy on this machine, so that audio was kept.")
                        : QStringLiteral("The audio in these is the only copy on this machine, so "
                                         "that audio was kept: ") +
                              joined(lastCopy) + u'.';
        p += QStringLiteral(
            " The project files and reports were deleted. Move the audio to a safe location, or "
            "delete those folders manually.");
        paragraphs << p;
    }
    if (!untouched.isEmpty())
        paragraphs << (untouched.size() == 1
                           ? QStringLiteral("Nothing on disk was deleted for ") + untouched.first() +
                                 QStringLiteral(": its record does not name a REAPER project.")
                           : QStringLiteral("Nothing on disk was deleted for these, as their records "
                                            "do not name REAPER projects: ") +
                                 joined(untouched) + u'.');
    if (!refused.isEmpty()) {
        const QString bin = trash_platform::bin_word();
        paragraphs << (refused.size() == 1
                           ? refused.first() + QStringLiteral(" could not be moved to the ") + bin +
                                 QStringLiteral(", so it was kept. Delete it manually if you no "
                                                "longer need it.")
                           : QStringLiteral("These could not be moved to the ") + bin +
                                 QStringLiteral(", so they were kept: ") + joined(refused) +
                                 QStringLiteral(". Delete them manually if you no longer need them."));
    }
    if (!failed.isEmpty())
        paragraphs << (failed.size() == 1 ? QStringLiteral("Could not delete ")
                                          : QStringLiteral("Could not delete these: ")) +
                          joined(failed) +
                          QStringLiteral(". Some files are in use. If the project is open in "
                                         "REAPER, close the project and try again.");
    // Sent even when nothing was deleted, so the reasons still reach the listener. The text is
    // empty when there is nothing to explain.
    emit conversionsDeleted(gone, paragraphs.join(QStringLiteral("\n\n")));
}

// ---- the trash ------------------------------------------------------------------------------

trash_platform::Move Backend::moveToTrash(const QString& path, Trashed& record) {
    // The record is reset first, so a reused one cannot carry an old trash path. A filled
    // trashPath then means that this call moved the item.
    record.path = path;
    record.trashPath.clear();
    trash_platform::Move m;
    m.outcome = trash_platform::Outcome::Missing;
    if (path.isEmpty()) return m;
    const QString absolute =
        QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
    const QFileInfo fi(absolute);
    // exists() follows links and is false for a link whose target is gone. The second test lets
    // such a link be moved too.
    if (!fi.exists() && !fi.isSymLink()) return m;
    m = trashMover_ ? trashMover_(absolute) : trash_platform::move_to_trash(absolute);
    if (m.outcome == trash_platform::Outcome::Moved) record.trashPath = m.trashPath;
    return m;
}

bool Backend::sendToTrash(const QString& path, Trashed& record) {
    const trash_platform::Outcome o = moveToTrash(path, record).outcome;
    // Missing counts as success, since the path is free afterwards either way. Refused and Locked
    // both give false, and a caller that needs to tell them apart calls moveToTrash().
    return o == trash_platform::Outcome::Moved || o == trash_platform::Outcome::Missing;
}

bool Backend::sendToTrash(const QString& path) {
    Trashed ignored;
    return sendToTrash(path, ignored);
}

bool Backend::restoreFromTrash(std::vector<Trashed>& items) {
    bool allBack = true;
    for (Trashed& t : items) {
        // An item without a trash path was never moved or is already back. It counts as not
        // restored, but the loop goes on with the rest. An empty list gives true.
        if (t.path.isEmpty() || t.trashPath.isEmpty() ||
            !trash_platform::put_back(t.trashPath, QDir::fromNativeSeparators(t.path))) {
            allBack = false;
            continue;
        }
        // Clearing the path keeps a second call from putting the same item back again. Items that
        // failed keep theirs and can be tried again.
        t.trashPath.clear();
    }
    return allBack;
}
