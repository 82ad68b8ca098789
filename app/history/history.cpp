// The conversion history: its records, file, selection and marks, the records made when a row
// ends, and the delete of marked conversions.
#include "history/history.h"

#include "queue_outputs.h"

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>


#include "common/data_files.h"
#include "common/text_helpers.h"
#include "history/conversions_file.h"
#include "history/delete_targets.h"
#include "platform/run_folders.h"
#include "platform.h"
#include "session_scan.h"

namespace {

// A path as the records keep it: "/" separators on every system; the native form is made only
// where a path is shown.
QString kept(const std::string& path) {
    return QDir::fromNativeSeparators(QString::fromStdString(path));
}
// Moves the report `name` from the project's folder into the report folder (both held by
// handle) as `name`, replacing a file there only once the new one is in place: the report first
// goes to a temporary name in the report folder (never over anything there), then over the
// target in one step. True when the report is at the target; when any step fails it is where it
// was (or, when even the way back failed, under the temporary name, then told in `stray`) and the
// file at the target is untouched.
bool move_report(const run_folders::Opened& project, const run_folders::Opened& reports, const std::string& name,
                 std::string& stray, std::string& error) {
    const std::string tmp = name + ".part-" + std::to_string(QCoreApplication::applicationPid());
    run_folders::remove_in(reports, tmp);
    bool taken = false;
    if (!run_folders::move_between(project, name, reports, tmp, taken, error)) return false;
    if (run_folders::replace_in(reports, tmp, name, error)) return true;
    std::string back;
    if (!run_folders::move_between(reports, tmp, project, name, taken, back)) stray = tmp;
    return false;
}

// " (the system's words)", or "" without any.
QString because(const std::string& error) {
    return error.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromStdString(error));
}

// Why a report folder was not entered, for the record; empty when it may be.
QString report_folder_refusal(const run_folders::Opened& opened, const QString& folder) {
    const QString name = QFileInfo(folder).fileName();
    switch (opened.refusal) {
    case run_folders::Refusal::link:
        return QStringLiteral("The report folder \u201c%1\u201d is a link to another place. Nothing was written "
                              "through it; the report was left beside the project.")
            .arg(name);
    case run_folders::Refusal::foreign:
        return QStringLiteral("The report folder \u201c%1\u201d belongs to another user, in a folder others can "
                              "write. Nothing was written in it; the report was left beside the project.")
            .arg(name);
    case run_folders::Refusal::not_folder: {
        // The folder itself, or a folder it was to be made in.
        const QString at = QDir::cleanPath(QDir::fromNativeSeparators(QString::fromStdString(opened.at)));
        if (opened.at.empty() || at == QDir::cleanPath(folder))
            return QStringLiteral("The report folder \u201c%1\u201d is not a folder; the report was left beside the "
                                  "project.")
                .arg(name);
        return QStringLiteral("The report folder \u201c%1\u201d could not be made, as \u201c%2\u201d is not a "
                              "folder; the report was left beside the project.")
            .arg(name, QFileInfo(at).fileName());
    }
    case run_folders::Refusal::unopened:
        return QStringLiteral("The report folder \u201c%1\u201d could not be opened or made%2; the report was left "
                              "beside the project.")
            .arg(name, because(opened.error));
    case run_folders::Refusal::none: break;
    }
    return {};
}

// The first shown row whose record has this project path or problem id; -1 for none.
// The row now showing the record that was selected at row `was`: looked for where it stood and
// one row down (a record added above it) first, then everywhere.
int row_of(const ConversionsModel& m, const QString& output, const QString& problemId, int was) {
    if (output.isEmpty() && problemId.isEmpty()) return -1;
    const auto is_it = [&](int r) {
        const Conversion* c = m.at(r);
        return c && ((!output.isEmpty() && c->output == output) || (!problemId.isEmpty() && c->problemId == problemId));
    };
    if (is_it(was)) return was;
    if (is_it(was + 1)) return was + 1;
    for (int r = 0; r < m.rowCount(); ++r)
        if (is_it(r)) return r;
    return -1;
}

bool has_key(const std::map<std::string, long>& m, const char* key) { return m.count(key) > 0; }

// What undo keeps a record's read state by.
QString read_key(const Conversion& c) { return c.output.isEmpty() ? QLatin1Char('\x01') + conversionKey(c) : c.output; }

// Plain files at any depth below `folder`.
qint64 folder_bytes(const QString& folder) {
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// The cleaned absolute folder holding `path` ("/" separators).
QString folder_of(const QString& path) {
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absolutePath());
}

qint64 item_bytes(const QString& path) {
    const QFileInfo fi(path);
    if (fi.isDir()) return folder_bytes(path);
    return fi.isFile() ? fi.size() : 0;
}

// The marked records in marking order, marks outside the shown list left out.
std::vector<const Conversion*> marked_records(const ConversionsModel& m) {
    std::vector<const Conversion*> out;
    for (int row : m.marks())
        if (const Conversion* c = m.at(row)) out.push_back(c);
    return out;
}

QString joined(const QStringList& names) { return names.join(QStringLiteral(", ")); }

}  // namespace

History::History(Host& host, ReportCache& reports, UndoHistory& undo, QObject* parent)
    : QObject(parent), host_(host), reports_(reports), undo_(undo), model_(this) {
    // Each undo step holds the records and their marks; putting them back is restoreRecords.
    undo_.addPart([this](UndoSnapshot& s) {
        s.conversionMarks = model_.marks();
        s.conversions.assign(model_.records().begin(), model_.records().end());
    });
    // A selected record is read at the next turn of the event loop.
    markReadTimer_.setSingleShot(true);
    markReadTimer_.setInterval(0);
    connect(&markReadTimer_, &QTimer::timeout, this, &History::markSelectedRead);
}

// ---- the file -------------------------------------------------------------------------------

int History::load() {
    // Read as it comes, a block at a time: the file's text is never held whole.
    ConversionsReader reader;
    if (!host_.readHistoryBlocks([&](const char* bytes, std::size_t n) { reader.take(bytes, n); },
                                 [&] { reader.restart(); }))
        return 0;
    LoadedHistory loaded = reader.finish();
    complete_summaries_oldest_first(loaded.oldestFirst);
    // The lines that made no record are handed over, not copied.
    host_.keepHistoryLines(std::move(loaded.unusable), loaded.unusableCount);
    std::fprintf(stderr, "history: %lld records read, %d lines kept aside\n", static_cast<long long>(loaded.oldestFirst.size()),
                 loaded.unusableCount);
    std::fflush(stderr);
    model_.loadOldestFirst(std::move(loaded.oldestFirst));
    return loaded.maxRunId;
}

bool History::save() const {
    return host_.writeHistoryText(conversions_text_oldest_first(model_.oldestFirst()));
}

void History::saveSoon() const {
    // Within a batch of a run's reports the history is written once, at the batch's end.
    if (host_.historySaveHeld()) return;
    writeSoon();
}

void History::saveHeldNow() const { writeSoon(); }

// The records are shared with the writer (no copy unless the history changes while it still
// holds them) and turned into the file's text on its thread.
void History::writeSoon() const {
    host_.writeHistoryTextSoon([records = model_.oldestFirst()] {
        return conversions_text_oldest_first(records);
    });
}

// ---- records --------------------------------------------------------------------------------

QString History::newProblemId() {
    static int counter = 0;
    return QStringLiteral("%1-%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(++counter);
}

Conversion History::convertedRecord(const RecordBasis& basis, const std::string& writtenPath, const QString& when) {
    QString trouble;
    Conversion c = convertedRecord(basis, writtenPath, when, trouble);
    if (!trouble.isEmpty()) {
        c.summary += QChar(0x001F) + trouble;
        c.severity = 1;
    }
    return c;
}

Conversion History::convertedRecord(const RecordBasis& basis, const std::string& writtenPath, const QString& when,
                                    QString& reportTrouble) {
    const std::string& session = basis.session;
    const std::string written = kept(writtenPath).toStdString();
    const std::string report_dir = kept(basis.reportDir).toStdString();

    Conversion c;
    c.name = QString::fromStdString(basis.name);
    c.source = kept(session);
    c.output = kept(written);
    c.folder = kept(vadodo::path_dir(written));
    c.when = when;

    std::string report = existing_report_for(written);
    if (!report_dir.empty()) {
        // Both folders by handle: the report folder made below its parent (made as it is named,
        // as the run made it), never through a link or into another user's folder; the project's
        // folder the same way, so a report is only ever taken from the folder it was written in.
        const QString folder = QDir::cleanPath(QString::fromStdString(report_dir));
        const QString parent = QFileInfo(folder).path();
        // A parent that cannot be made shows as the report folder not opened, below.
        QDir().mkpath(parent);
        const run_folders::Opened reports =
            run_folders::open_below(parent.toStdString(), {QFileInfo(folder).fileName().toStdString()}, true);
        const bool has_report = vadodo::file_exists(report);
        // A link or another user's folder is told whatever there is to move; a folder that
        // cannot be used otherwise only when a report stays out of it.
        const bool must_tell = reports.refusal == run_folders::Refusal::link ||
                               reports.refusal == run_folders::Refusal::foreign;
        if (must_tell || has_report) reportTrouble = report_folder_refusal(reports, folder);
        const QString project_folder = QDir::cleanPath(QFileInfo(QString::fromStdString(report)).path());
        const run_folders::Opened project = run_folders::open_below(
            QFileInfo(project_folder).path().toStdString(), {QFileInfo(project_folder).fileName().toStdString()}, false);
        const bool same = reports.held && project.held && reports.device == project.device && reports.node == project.node;
        if (has_report && reports.ok() && reports.held && project.ok() && project.held && !same) {
            const std::string name = vadodo::path_file(report);
            const QString shown = QFileInfo(folder).fileName();
            std::string stray, error;
            if (move_report(project, reports, name, stray, error)) {
                report = vadodo::path_join(folder.toStdString(), name);
            } else if (!stray.empty()) {
                report = vadodo::path_join(folder.toStdString(), stray);
                reportTrouble = QStringLiteral("The report could not take its name in the report folder "
                                               "\u201c%1\u201d%2; it is there as \u201c%3\u201d.")
                                    .arg(shown, because(error), QString::fromStdString(stray));
            } else {
                reportTrouble = QStringLiteral("The report could not be moved into the report folder \u201c%1\u201d%2; "
                                               "it was left beside the project.")
                                    .arg(shown, because(error));
            }
        }
    }
    c.report = kept(report);

    std::string text;
    if (vadodo::read_text_file(report, text)) reports_.remember(session, parse_report_text(text));

    const SeededReport verdict = reports_.seeded(session);
    if (verdict.hasReport) {
        c.summary = countsText(verdict.tracks, verdict.plugins, verdict.withSettings);
        c.severity = verdict.look.isEmpty() ? 0 : 1;
    } else {
        c.summary = QStringLiteral("Converted");
    }
    c.exists = record_file_at(QString::fromStdString(written));
    c.reportExists = record_file_at(QString::fromStdString(report));
    return c;
}

void History::recordConverted(const RecordBasis& basis, const std::string& written, const RecordFacts& facts) {
    QString trouble;
    Conversion c = convertedRecord(basis, written,
                                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), trouble);
    const SeededReport& verdict = reports_.seeded(basis.session);
    const std::map<std::string, long>& summary = facts.summary;
    bool needs_look = c.severity == 1;
    if (has_key(summary, "tracks") && has_key(summary, "fx") && has_key(summary, "written")) {
        c.summary = countsText(int(summary.at("tracks")), int(summary.at("fx")), int(summary.at("written")));
        if (has_key(summary, "needs_look")) needs_look = summary.at("needs_look") > 0;
    }
    if (!facts.warning.empty() || !trouble.isEmpty()) needs_look = true;
    c.severity = needs_look ? 1 : 0;
    // The report left out of its folder is told first: it is where the user looks for it.
    if (!trouble.isEmpty())
        c.summary += QChar(0x001F) + trouble;
    else if (!facts.warning.empty())
        c.summary += QChar(0x001F) + QString::fromStdString(facts.warning);
    else if (needs_look && verdict.hasReport && !verdict.look.isEmpty())
        c.summary += QChar(0x001F) + verdict.look.first();

    c.runId = facts.runId;
    if (!facts.problem.isEmpty()) {
        c.problem = facts.problem;
        c.detail = facts.phase;
        c.problemId = newProblemId();
    }
    addKeepingSelection(c);
    saveSoon();
}

void History::recordFailed(const RecordBasis& basis, const QString& message, const QString& problem,
                           const RecordFacts& facts, bool rowGone) {
    Conversion c;
    c.name = QString::fromStdString(basis.name);
    c.source = QString::fromStdString(basis.session);
    c.when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    c.summary = QStringLiteral("Didn\u2019t convert");
    // A row that left the queue keeps its message only here.
    if (rowGone && !message.isEmpty()) c.summary += QChar(0x001F) + message;
    c.ok = false;
    c.severity = 2;
    c.unread = true;
    c.runId = facts.runId;
    if (!problem.isEmpty()) {
        c.problem = problem;
        c.detail = facts.phase;
        c.problemId = newProblemId();
    }
    addKeepingSelection(c);
    saveSoon();
}

void History::addKeepingSelection(const Conversion& c) {
    const int was_row = selected_;
    const Conversion* was = model_.at(was_row);
    const QString was_output = was ? was->output : QString();
    const QString was_problem = was ? was->problemId : QString();
    model_.add(c);
    selected_ = row_of(model_, was_output, was_problem, was_row);
}

void History::restoreRecords(const std::vector<Conversion>& list) {
    // Undo never changes whether a conversion was read.
    std::map<QString, bool> unread;
    for (const Conversion& c : model_.records()) unread[read_key(c)] = c.unread;
    std::vector<Conversion> copy = list;
    for (Conversion& c : copy) {
        const auto it = unread.find(read_key(c));
        if (it != unread.end()) c.unread = it->second;
    }
    model_.loadAll(std::move(copy));
    selected_ = -1;
    save();
    emit conversionsChanged();
    emit selectionChanged();
}

QString History::reportTextFor(const Conversion* r) const {
    if (!r) return {};
    if (r->ok) {
        if (r->reportExists && !r->report.isEmpty()) {
            // A recorded path: a plain file within the cap, never a device or FIFO.
            std::string text;
            if (vadodo::read_text_file(r->report.toStdString(), text)) return QString::fromStdString(text);
        }
        const SeededReport& cached = reports_.seeded(r->source.toStdString());
        if (cached.hasReport) return cached.text;
        return QStringLiteral(
            "No report was found for this conversion.\n\nThe report is saved next to the "
            "project as <name>-vantrel-report.txt. If the report was moved, use Find the "
            "report\u2026 to locate the file.");
    }
    QString t = QStringLiteral("This session did not convert.\n\n");
    if (!r->problem.isEmpty()) {
        const int colon = r->problem.indexOf(QStringLiteral(": "));
        t += QStringLiteral("What happened:  ") +
             (colon < 0 ? r->problem : r->problem.mid(colon + 2)) + u'\n';
    }
    if (!r->detail.isEmpty()) t += QStringLiteral("While:          ") + r->detail + u'\n';
    t += QStringLiteral("Session:        ") + QDir::toNativeSeparators(r->source) +
         QStringLiteral("\n\n");
    // Only a session that is still queued can be tried again from the queue; a record whose
    // row was removed since says so instead of pointing at a row that is not there.
    const std::string source = QDir::fromNativeSeparators(r->source).toStdString();
    const bool queued = !source.empty() && host_.sessionQueued(source);
    t += queued ? QStringLiteral("The session is still in the queue to try again. ")
                : QStringLiteral("The session is no longer in the queue; add it again to try again. ");
    t += QStringLiteral("A problem report is how problems like this one get fixed.\n");
    return t;
}

// ---- the list and its marks -----------------------------------------------------------------

void History::mark(int row, bool on) {
    if (on == model_.marked(row)) return;
    undo_.push();
    model_.setMarked(row, on);
    emit conversionsChanged();
}

void History::markRange(int a, int b, bool add) {
    undo_.push();
    model_.markRange(a, b, add);
    emit conversionsChanged();
}

void History::clearMarks() {
    if (model_.markedCount() == 0) return;
    undo_.push();
    anchor_ = -1;
    model_.clearMarks();
    emit conversionsChanged();
}

void History::markAll() {
    if (model_.markedCount() == model_.rowCount()) return;
    undo_.push();
    anchor_ = -1;
    model_.markAll();
    emit conversionsChanged();
}

void History::setShowAll(bool on) {
    model_.setShowAll(on);
    clampSelection();
}

void History::setFilter(const QString& text) {
    model_.setFilter(text);
    clampSelection();
}

void History::clampSelection() {
    if (model_.rowCount() == 0 || selected_ >= model_.rowCount()) selected_ = -1;
    emit conversionsChanged();
    emit selectionChanged();
}

// ---- the selected conversion ----------------------------------------------------------------

void History::setSelected(int v) {
    if (v == selected_) return;
    if (v < 0) {
        selected_ = -1;
        markReadTimer_.stop();
        emit selectionChanged();
        return;
    }
    if (v >= model_.rowCount()) return;
    selected_ = v;
    model_.restat(v);
    markReadTimer_.start();
    emit selectionChanged();
}

bool History::selectedSourceExists() const {
    const Conversion* c = selectedRecord();
    return c && !c->source.isEmpty() && vadodo::file_exists(c->source.toStdString());
}

QString History::attachReportTitle() const {
    const QList<int>& marks = model_.marks();
    if (marks.size() == 1) {
        const Conversion* c = model_.at(marks.first());
        return c ? c->name : QString();
    }
    if (marks.isEmpty()) {
        const Conversion* c = selectedRecord();
        return c ? c->name : QString();
    }
    return {};
}

void History::markSelectedRead() {
    if (const Conversion* c = model_.at(selected_); c && c->unread) model_.markRead(selected_);
    save();
    emit conversionsChanged();
}

void History::markAllRead() {
    if (model_.markAllRead() == 0) return;
    save();
    emit conversionsChanged();
}

void History::relocateSelected(const QString& path) {
    if (path.isEmpty() || !vadodo::file_exists(path.toStdString())) return;
    const QString project = QDir::fromNativeSeparators(path);
    model_.relocate(selected_, project, QFileInfo(project).absolutePath());
    save();
    emit conversionsChanged();
    emit selectionChanged();
}

void History::relocateSelectedReport(const QString& path) {
    if (path.isEmpty() || !vadodo::file_exists(path.toStdString())) return;
    model_.relocateReport(selected_, QDir::fromNativeSeparators(path));
    save();
    emit conversionsChanged();
    emit selectionChanged();
}

// ---- problem reports ------------------------------------------------------------------------

QStringList History::runProblemIds(int runId) const {
    QStringList ids;
    for (const Conversion& c : model_.records())
        if (c.runId == runId && !c.problem.isEmpty() && c.problemSent.isEmpty()) ids << c.problemId;
    return ids;
}

void History::markProblemsSent(const QStringList& ids, const QString& date) {
    for (const QString& id : ids) model_.markProblemSent(id, date);
    save();
    emit conversionsChanged();
    emit selectionChanged();
}

// ---- what a delete would do -----------------------------------------------------------------

QString History::deletePlan() const {
    int count = 0;
    int keptSession = 0;
    int keptNotOwn = 0;
    qint64 bytes = 0;
    for (const Conversion* c : marked_records(model_)) {
        ++count;
        const DeleteTargets t = delete_targets(*c);
        if (!t.folder.isEmpty()) bytes += folder_bytes(t.folder);
        for (const QString& item : t.items) bytes += item_bytes(item);
        if (!t.reportApart.isEmpty()) bytes += item_bytes(t.reportApart);
        if (t.keptForSession) ++keptSession;
        else if (t.keptNotOwn) ++keptNotOwn;
    }
    if (count == 0) return {};
    QString t = count == 1 ? QStringLiteral("1 conversion")
                           : QStringLiteral("%1 conversions").arg(count);
    const QString size = bytes > 0 ? bytes_text(bytes) : QStringLiteral("0 KB");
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

int History::deleteLastCopyCount() const {
    int n = 0;
    for (const Conversion* c : marked_records(model_))
        if (delete_targets(*c).lastCopy) ++n;
    return n;
}

QString History::firstLastCopyFolder() const {
    for (const Conversion* c : marked_records(model_))
        if (delete_targets(*c).lastCopy) return QDir::toNativeSeparators(folder_of(c->output));
    return {};
}

QString History::deleteSharedNote() const {
    QStringList folders;
    for (const Conversion* c : marked_records(model_)) {
        if (c->output.isEmpty()) continue;
        const QString shared = QDir::cleanPath(QFileInfo(folder_of(c->output)).absolutePath() +
                                               u'/' + QString::fromUtf8(vadodo::SHARED_AUDIO_DIRNAME));
        const QString shown = QDir::toNativeSeparators(shared);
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

namespace {

QString clean_path(const QString& path) {
    if (path.isEmpty()) return {};
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

// What a trashed item is of conversion `c`, in the words the texts use: its project's folder,
// its project file, its report or its media folder; "" when it is none of them.
QString item_word(const Conversion& c, const QString& path) {
    if (c.output.isEmpty() || path.isEmpty()) return {};
    const QString p = clean_path(path);
    const QString project = clean_path(c.output);
    const QString folder = QFileInfo(project).path();
    if (p == project) return QStringLiteral("project file");
    if (p == folder) return QStringLiteral("project folder");
    if (!c.report.isEmpty() && p == clean_path(c.report)) return QStringLiteral("report");
    if (QFileInfo(p).path() == folder && p.endsWith(QStringLiteral("-Media"))) return QStringLiteral("media folder");
    return {};
}

// Whether `path` is `item` or lies inside it.
bool at_or_below(const QString& path, const QString& item) {
    if (path.isEmpty() || item.isEmpty()) return false;
    const QString p = clean_path(path);
    const QString i = clean_path(item);
    return p == i || p.startsWith(i + u'/');
}

// The conversions a delete (or its redo) named, by what became of them.
struct DeleteOutcome {
    QStringList lastCopy;   // went, their media kept
    QStringList untouched;  // went, their records naming no project
    QStringList refused;    // kept, nothing of them moved, an item refused by the trash
    QStringList failed;     // kept, an item in use
    QStringList partly;     // kept, some items moved: "name (what went)"
};

// The texts of what did not go as planned, "" when everything went completely.
QString delete_trouble(const DeleteOutcome& o) {
    QStringList paragraphs;
    if (!o.lastCopy.isEmpty()) {
        QString p = o.lastCopy.size() == 1
                        ? QStringLiteral("The audio in ") + o.lastCopy.first() +
                              QStringLiteral(" is the only copy on this machine, so that audio was kept.")
                        : QStringLiteral("The audio in these is the only copy on this machine, so "
                                         "that audio was kept: ") +
                              joined(o.lastCopy) + u'.';
        p += QStringLiteral(
            " The project files and reports were deleted. Move the audio to a safe location, or "
            "delete those folders manually.");
        paragraphs << p;
    }
    if (!o.untouched.isEmpty())
        paragraphs << (o.untouched.size() == 1
                           ? QStringLiteral("Nothing on disk was deleted for ") + o.untouched.first() +
                                 QStringLiteral(": its record does not name a REAPER project.")
                           : QStringLiteral("Nothing on disk was deleted for these, as their records "
                                            "do not name REAPER projects: ") +
                                 joined(o.untouched) + u'.');
    const QString bin = trash_platform::bin_word();
    if (!o.refused.isEmpty()) {
        paragraphs << (o.refused.size() == 1
                           ? o.refused.first() + QStringLiteral(" could not be moved to the ") + bin +
                                 QStringLiteral(", so it was kept. Delete it manually if you no "
                                                "longer need it.")
                           : QStringLiteral("These could not be moved to the ") + bin +
                                 QStringLiteral(", so they were kept: ") + joined(o.refused) +
                                 QStringLiteral(". Delete them manually if you no longer need them."));
    }
    if (!o.partly.isEmpty())
        paragraphs << (o.partly.size() == 1
                           ? QStringLiteral("Only part of ") + o.partly.first() + QStringLiteral(" went to the ") +
                                 bin + QStringLiteral(", so its conversion was kept. Ctrl+Z puts that part back.")
                           : QStringLiteral("Only part of these went to the ") + bin +
                                 QStringLiteral(", so their conversions were kept: ") + joined(o.partly) +
                                 QStringLiteral(". Ctrl+Z puts those parts back."));
    if (!o.failed.isEmpty())
        paragraphs << (o.failed.size() == 1 ? QStringLiteral("Could not delete ")
                                            : QStringLiteral("Could not delete these: ")) +
                          joined(o.failed) +
                          QStringLiteral(". Some files are in use. If the project is open in "
                                         "REAPER, close the project and try again.");
    return paragraphs.join(QStringLiteral("\n\n"));
}

// Moves each of `paths` of conversion `c` to the trash, every one tried even when one before
// it stayed; what moved is added to `moved`. A refusal or a lock keeps the conversion: false,
// with its name in `outcome`.
bool trash_conversion(History& history, const Conversion& c, const QStringList& paths,
                      std::vector<TrashedFile>& moved, DeleteOutcome& outcome) {
    bool wasRefused = false, wasFailed = false;
    QStringList went;
    for (const QString& path : paths) {
        TrashedFile record;
        switch (history.moveToTrash(path, record).outcome) {
        case trash_platform::Outcome::Moved:
            moved.push_back(record);
            went << (item_word(c, path).isEmpty() ? QFileInfo(path).fileName() : item_word(c, path));
            break;
        case trash_platform::Outcome::Missing: break;
        case trash_platform::Outcome::Refused: wasRefused = true; break;
        case trash_platform::Outcome::Locked: wasFailed = true; break;
        }
    }
    if (!wasRefused && !wasFailed) return true;
    // What went is told as gone, and undo holds it: the conversion is not "kept" whole.
    if (!went.isEmpty())
        outcome.partly << c.name + QStringLiteral(" (") + joined(went) + u')';
    else if (wasRefused)
        outcome.refused << c.name;
    if (wasFailed) outcome.failed << c.name;
    return false;
}

}  // namespace

void History::deleteMarked() {
    const QList<int> marks = model_.marks();
    if (marks.isEmpty()) return;
    undo_.push();
    // The step the delete pushed keeps what went, for its undo.
    std::vector<TrashedFile> moved;
    DeleteOutcome outcome;
    QSet<QString> goneKeys;
    int gone = 0;
    for (const Conversion* c : marked_records(model_)) {
        const DeleteTargets t = delete_targets(*c);
        QStringList items = t.folder.isEmpty() ? t.items : QStringList{t.folder};
        if (!t.reportApart.isEmpty()) items << t.reportApart;
        const bool went = trash_conversion(*this, *c, items, moved, outcome);
        if (!went) continue;
        if (t.lastCopy) outcome.lastCopy << c->name;
        if (t.noProject && !c->output.isEmpty()) outcome.untouched << c->name;
        ++gone;
        goneKeys.insert(conversionKey(*c));
    }
    if (UndoSnapshot* newest = undo_.newest())
        newest->trashed.insert(newest->trashed.end(), moved.begin(), moved.end());

    if (gone > 0) {
        std::vector<Conversion> kept;
        for (const Conversion& c : model_.records()) {
            if (goneKeys.contains(conversionKey(c))) continue;
            kept.push_back(c);
            kept.back().exists = record_file_at(c.output);
            kept.back().reportExists = record_file_at(c.report);
        }
        model_.loadAll(std::move(kept));
        selected_ = -1;
        save();
        emit conversionsChanged();
        emit selectionChanged();
    } else {
        for (int row : marks) model_.restat(row);
    }
    emit conversionsDeleted(gone, delete_trouble(outcome));
}

void History::undoDelete(const std::vector<Conversion>& before, std::vector<TrashedFile>& trashed) {
    // Only what is in the trash is put back; an item a redo could not move again is where it was.
    std::vector<TrashedFile> inTrash;
    for (const TrashedFile& t : trashed)
        if (!t.trashPath.isEmpty()) inTrash.push_back(t);
    const bool allBack = History::restoreFromTrash(inTrash);
    std::size_t k = 0;
    for (TrashedFile& t : trashed)
        if (!t.trashPath.isEmpty()) t = inTrash[k++];

    // The records as they were, each one a moved item held told again whether its files are there.
    std::vector<Conversion> list = before;
    for (Conversion& c : list) {
        const bool touched = std::any_of(trashed.begin(), trashed.end(), [&](const TrashedFile& t) {
            return at_or_below(c.output, t.path) || at_or_below(c.report, t.path);
        });
        if (!touched) continue;
        c.exists = record_file_at(c.output);
        c.reportExists = record_file_at(c.report);
    }
    restoreRecords(list);
    if (allBack) return;

    // What stayed in the trash, by conversion: "name (what)".
    QStringList names;
    std::map<QString, QStringList> what;
    for (const TrashedFile& t : inTrash) {
        if (t.trashPath.isEmpty()) continue;
        QString name, word;
        for (const Conversion& c : before) {
            word = item_word(c, t.path);
            if (!word.isEmpty()) {
                name = c.name;
                break;
            }
        }
        if (name.isEmpty()) name = QDir::toNativeSeparators(t.path);
        if (!what.count(name)) names << name;
        if (!word.isEmpty()) what[name] << word;
        else what[name];
    }
    QStringList shown;
    for (const QString& name : names)
        shown << (what[name].isEmpty() ? name : name + QStringLiteral(" (") + joined(what[name]) + u')');
    const QString bin = trash_platform::bin_word();
    emit conversionsDeleted(
        0, shown.size() == 1
               ? shown.first() + QStringLiteral(" could not be put back from the ") + bin +
                     QStringLiteral(". If it is still in the ") + bin + QStringLiteral(", restore it from there.")
               : QStringLiteral("These could not be put back from the ") + bin + QStringLiteral(": ") +
                     joined(shown) + QStringLiteral(". If they are still in the ") + bin +
                     QStringLiteral(", restore them from there."));
}

void History::redoDelete(const std::vector<Conversion>& after, std::vector<TrashedFile>& trashed) {
    QSet<QString> staying;
    for (const Conversion& c : after) staying.insert(conversionKey(c));
    // The conversions this step takes out of the history, and each moved item's owner among them.
    std::vector<Conversion> leaving;
    for (const Conversion& c : model_.records())
        if (!staying.contains(conversionKey(c))) leaving.push_back(c);
    // The moved items of each leaving conversion (the first that names the item), in the order
    // they were moved.
    std::vector<std::vector<std::size_t>> items(leaving.size());
    std::vector<bool> owned(trashed.size(), false);
    for (std::size_t i = 0; i < trashed.size(); ++i)
        for (std::size_t j = 0; j < leaving.size() && !owned[i]; ++j)
            if (!item_word(leaving[j], trashed[i].path).isEmpty()) {
                items[j].push_back(i);
                owned[i] = true;
            }

    // What came back goes to the trash again, each item keeping its new place for a later undo;
    // what never came back is in the trash still and stays as it is.
    DeleteOutcome outcome;
    QSet<QString> kept;
    for (std::size_t i = 0; i < trashed.size(); ++i) {
        // An item no leaving conversion names: sent again on its own.
        if (owned[i] || !trashed[i].trashPath.isEmpty()) continue;
        TrashedFile record;
        if (moveToTrash(trashed[i].path, record).outcome == trash_platform::Outcome::Moved) trashed[i] = record;
    }
    for (std::size_t j = 0; j < leaving.size(); ++j) {
        QStringList paths;
        for (const std::size_t i : items[j])
            if (trashed[i].trashPath.isEmpty()) paths << trashed[i].path;
        std::vector<TrashedFile> moved;
        if (!trash_conversion(*this, leaving[j], paths, moved, outcome)) kept.insert(conversionKey(leaving[j]));
        for (const TrashedFile& m : moved)
            for (const std::size_t i : items[j])
                if (trashed[i].path == m.path) trashed[i] = m;
    }

    if (kept.isEmpty()) {
        restoreRecords(after);
        return;
    }
    // A conversion whose files stayed stays, as in the delete itself.
    std::vector<Conversion> list;
    for (const Conversion& c : model_.records()) {
        if (!staying.contains(conversionKey(c)) && !kept.contains(conversionKey(c))) continue;
        list.push_back(c);
        list.back().exists = record_file_at(c.output);
        list.back().reportExists = record_file_at(c.report);
    }
    const int gone = int(model_.records().size() - list.size());
    restoreRecords(list);
    emit conversionsDeleted(gone, delete_trouble(outcome));
}

// ---- the trash ------------------------------------------------------------------------------

trash_platform::Move History::moveToTrash(const QString& path, TrashedFile& record) {
    record.path = path;
    record.trashPath.clear();
    trash_platform::Move m;
    m.outcome = trash_platform::Outcome::Missing;
    if (path.isEmpty()) return m;
    const QString absolute = clean_path(path);
    const QFileInfo fi(absolute);
    if (!fi.exists() && !fi.isSymLink()) return m;
    m = trashMover_ ? trashMover_(absolute) : trash_platform::move_to_trash(absolute);
    if (m.outcome == trash_platform::Outcome::Moved) record.trashPath = m.trashPath;
    return m;
}

bool History::sendToTrash(const QString& path, TrashedFile& record) {
    const trash_platform::Outcome o = moveToTrash(path, record).outcome;
    return o == trash_platform::Outcome::Moved || o == trash_platform::Outcome::Missing;
}

bool History::restoreFromTrash(std::vector<TrashedFile>& items) {
    bool allBack = true;
    for (TrashedFile& t : items) {
        if (t.path.isEmpty() || t.trashPath.isEmpty() ||
            !trash_platform::put_back(t.trashPath, QDir::fromNativeSeparators(t.path))) {
            allBack = false;
            continue;
        }
        t.trashPath.clear();
    }
    return allBack;
}
