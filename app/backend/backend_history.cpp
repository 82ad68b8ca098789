// The conversion history, its list and the selected conversion; the verdict cache of parsed
// converter reports; closing a finished row into the history.
#include "backend/backend.h"
#include "runs/runs.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include <algorithm>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include "history/conversions_file.h"
#include "common/data_files.h"
#include "platform.h"
#include "session_scan.h"

namespace {

QString native(const std::string& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path));
}

// Moves a report into `dest`, replacing a file there only once the new one is in place: the
// report first goes to a temporary name beside the target, then over it. Returns where the
// report is afterwards: `dest`, or where it was when any step failed (the file at the target
// is then untouched).
QString move_report(const QString& report, const QString& dest) {
    const QString tmp = dest + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(tmp);
    if (!QFile::rename(report, tmp)) return report;
    std::error_code ec;
    std::filesystem::rename(QFileInfo(tmp).filesystemAbsoluteFilePath(),
                            QFileInfo(dest).filesystemAbsoluteFilePath(), ec);
    if (!ec) return dest;
    return QFile::rename(tmp, report) ? report : tmp;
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

}  // namespace

// ---- the verdict cache ----------------------------------------------------------------------

SeededReport Backend::parseReportText(const std::string& text, std::string* stem) {
    return parse_report_text(text, stem);
}

const SeededReport& Backend::seeded(const std::string& sessionPath) const {
    return reports_->seeded(sessionPath);
}

void Backend::rememberReport(const std::string& sessionPath, const SeededReport& report) {
    reports_->remember(sessionPath, report);
}

bool Backend::seedFresh(const std::string& sessionPath) const { return reports_->fresh(sessionPath); }

void Backend::loadSeeds() {
#ifdef VANTREL_DEVELOPER_BUILD
    // Ready-made reports of a developer's sweep, beside the build tree. Never searched in a
    // release, where such a folder could feed the queue planted verdicts.
    const std::string app_dir = QCoreApplication::applicationDirPath().toStdString();
    for (const char* up : {"/../../out/sweep", "/../../../out/sweep"}) {
        const std::string folder = app_dir + up;
        if (!QFileInfo(QString::fromStdString(folder)).isDir()) continue;
        reports_->loadSeeds(folder);
        return;
    }
#endif
}

QString Backend::rowCounts(const std::string& sessionPath) const { return reports_->counts(sessionPath); }

// ---- closing rows into the history ----------------------------------------------------------

QString Backend::newProblemId() const {
    static int counter = 0;
    return QStringLiteral("%1-%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(++counter);
}

RowRecordBasis Backend::recordBasisOf(int row) const {
    RowRecordBasis basis;
    if (row < 0 || row >= int(queue_->doc().rows.size())) return basis;
    const vadodo::QueueRow& r = queue_->doc().rows[std::size_t(row)];
    basis.session = r.path;
    basis.name = queue_->doc().project_name(std::uint64_t(row));
    basis.reportDir = r.report_dir_override;
    basis.out = queue_->doc().resolve_out(std::uint64_t(row));
    return basis;
}

void Backend::retireRow(int row, const std::string& written) {
    if (row < 0 || row >= int(queue_->doc().rows.size())) return;
    recordConverted(recordBasisOf(row), written);

    queue_->model().beginRemoveRow(row);
    queue_->doc().remove_at(row);
    queue_->model().endRemoveRow();
    // A converted row cannot come back: the undo history ends here, and the save of the queue
    // without the row is asked at once (written beside the interface, not 600 ms later); a
    // quit writes what the writer still holds, so a quit straight after never brings it back.
    clearUndoHistory();
    queue_->stopAutosave();
    saveQueueSoon();

    libraryModel_.refreshQueueMarks();
    runs_->announce(Runs::kAnnounceQueue | Runs::kAnnounceConversions | Runs::kAnnounceSelection);
}

Conversion Backend::convertedRecord(const RowRecordBasis& basis, const std::string& written, const QString& when) {
    const std::string& session = basis.session;
    const std::string& report_dir = basis.reportDir;

    Conversion c;
    c.name = QString::fromStdString(basis.name);
    c.source = QString::fromStdString(session);
    c.output = native(written);
    c.folder = native(vadodo::path_dir(written));
    c.when = when;

    std::string report = existing_report_for(written);
    if (!report_dir.empty()) {
        const QString dir = native(report_dir);
        QDir().mkpath(dir);
        const std::string dest = report_dir + "/" + vadodo::path_file(report);
        const QString from = QString::fromStdString(report);
        const QString to = QString::fromStdString(dest);
        if (vadodo::file_exists(report) &&
            QFileInfo(from).absoluteFilePath() != QFileInfo(to).absoluteFilePath())
            report = move_report(from, to).toStdString();
    }
    c.report = native(report);

    std::string text;
    if (vadodo::read_text_file(report, text)) rememberReport(session, parseReportText(text));

    const SeededReport verdict = seeded(session);
    if (verdict.hasReport) {
        c.summary = countsText(verdict.tracks, verdict.plugins, verdict.withSettings);
        c.severity = verdict.look.isEmpty() ? 0 : 1;
    } else {
        c.summary = QStringLiteral("Converted");
    }
    c.exists = vadodo::file_exists(written);
    c.reportExists = vadodo::file_exists(report);
    return c;
}

void Backend::recordConverted(const RowRecordBasis& basis, const std::string& written) {
    Conversion c =
        convertedRecord(basis, written, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    const SeededReport& verdict = seeded(basis.session);
    RunFacts& run = runs_->facts();
    bool needs_look = c.severity == 1;
    if (has_key(run.summary, "tracks") && has_key(run.summary, "fx") &&
        has_key(run.summary, "written")) {
        c.summary = countsText(int(run.summary.at("tracks")), int(run.summary.at("fx")),
                               int(run.summary.at("written")));
        if (has_key(run.summary, "needs_look")) needs_look = run.summary.at("needs_look") > 0;
    }
    if (!run.rowWarning.empty()) needs_look = true;
    c.severity = needs_look ? 1 : 0;
    if (!run.rowWarning.empty())
        c.summary += QChar(0x001F) + QString::fromStdString(run.rowWarning);
    else if (needs_look && verdict.hasReport && !verdict.look.isEmpty())
        c.summary += QChar(0x001F) + verdict.look.first();

    const std::string above = vadodo::path_dir(vadodo::path_dir(written));
    if (run.folder.empty())
        run.folder = above;
    else if (ascii_lower(run.folder) != ascii_lower(above))
        run.oneFolder = false;
    ++run.converted;

    c.runId = run.runId;
    if (!run.rowProblem.isEmpty()) {
        c.problem = run.rowProblem;
        c.detail = run.phaseText;
        c.problemId = newProblemId();
    }

    const int was_row = selectedConversion_;
    const Conversion* was = conversionsModel_.at(was_row);
    const QString was_output = was ? was->output : QString();
    const QString was_problem = was ? was->problemId : QString();
    conversionsModel_.add(c);
    saveConversionsSoon();
    selectedConversion_ = row_of(conversionsModel_, was_output, was_problem, was_row);
}

void Backend::failRow(int row, const QString& message) {
    if (row < 0 || row >= int(queue_->doc().rows.size())) return;
    queue_->doc().rows[row].state = static_cast<std::int32_t>(vadodo::RowState::failed);
    queue_->doc().rows[row].note = message.toStdString();
    queue_->model().verdictChanged(row);
}

void Backend::addFailedConversion(int row, const QString& message, const QString& problem) {
    if (row < 0 || row >= int(queue_->doc().rows.size())) return;
    recordFailed(recordBasisOf(row), message, problem, false);
}

void Backend::recordFailed(const RowRecordBasis& basis, const QString& message, const QString& problem,
                           bool rowGone) {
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
    c.runId = runs_->facts().runId;
    if (!problem.isEmpty()) {
        c.problem = problem;
        c.detail = runs_->facts().phaseText;
        c.problemId = newProblemId();
    }

    const int was_row = selectedConversion_;
    const Conversion* was = conversionsModel_.at(was_row);
    const QString was_output = was ? was->output : QString();
    const QString was_problem = was ? was->problemId : QString();
    conversionsModel_.add(c);
    selectedConversion_ = row_of(conversionsModel_, was_output, was_problem, was_row);
    saveConversionsSoon();
    runs_->announce(Runs::kAnnounceConversions | Runs::kAnnounceSelection);
}

// ---- the history file -----------------------------------------------------------------------

bool Backend::saveConversions() const {
    return writeDataFile("conversions.tsv", conversions_text_oldest_first(conversionsModel_.oldestFirst()));
}

// The records are shared with the writer (no copy unless the history changes while it still
// holds them) and turned into the file's text on its thread.
void Backend::saveConversionsSoon() const {
    // Within a batch of a run's reports the history is written once, at the batch's end.
    if (runs_->holdSave(Runs::kAnnounceSaveHistory)) return;
    writeDataFileSoon("conversions.tsv", [records = conversionsModel_.oldestFirst()] {
        return conversions_text_oldest_first(records);
    });
}

void Backend::loadConversions() {
    std::string text;
    if (!readDataFile("conversions.tsv", data_files::kConversionsMaxBytes, text)) return;
    LoadedConversions loaded = parse_conversions_text(text);
    complete_summaries(loaded.records);
    keepDataLines("conversions.tsv", loaded.unusable, loaded.unusableCount);
    conversionsModel_.loadAll(std::move(loaded.records));
    runs_->facts().runId = loaded.maxRunId;
}

// ---- the list and its marks -----------------------------------------------------------------

ConversionsModel* Backend::conversionsModel() const {
    return const_cast<ConversionsModel*>(&conversionsModel_);
}
int Backend::conversionCount() const { return conversionsModel_.rowCount(); }
int Backend::totalConversionCount() const { return int(conversionsModel_.records().size()); }
int Backend::unreadCount() const { return conversionsModel_.unreadCount(); }
int Backend::markedConversionCount() const { return conversionsModel_.markedCount(); }
bool Backend::conversionMarked(int i) const { return conversionsModel_.marked(i); }

void Backend::markConversion(int i, bool on) {
    if (on == conversionsModel_.marked(i)) return;
    pushUndo();
    conversionsModel_.setMarked(i, on);
    emit conversionsChanged();
}

void Backend::markConversionRange(int a, int b) {
    pushUndo();
    conversionsModel_.markRange(a, b, false);
    emit conversionsChanged();
}

void Backend::markConversionRangeAdd(int a, int b) {
    pushUndo();
    conversionsModel_.markRange(a, b, true);
    emit conversionsChanged();
}

void Backend::clearConversionMarks() {
    if (conversionsModel_.markedCount() == 0) return;
    pushUndo();
    setSelectAnchor(1, -1);
    conversionsModel_.clearMarks();
    emit conversionsChanged();
}

void Backend::markAllConversions() {
    if (conversionsModel_.markedCount() == conversionsModel_.rowCount()) return;
    pushUndo();
    setSelectAnchor(1, -1);
    conversionsModel_.markAll();
    emit conversionsChanged();
}

bool Backend::showAllConversions() const { return conversionsModel_.showAll(); }
void Backend::setShowAllConversions(bool v) {
    conversionsModel_.setShowAll(v);
    clampSelection();
}

QString Backend::conversionFilter() const { return conversionsModel_.filter(); }
void Backend::setConversionFilter(const QString& q) {
    conversionsModel_.setFilter(q);
    clampSelection();
}

void Backend::clampSelection() {
    if (conversionsModel_.rowCount() == 0 || selectedConversion_ >= conversionsModel_.rowCount())
        selectedConversion_ = -1;
    emit conversionsChanged();
    emit selectionChanged();
}

// ---- the selected conversion ----------------------------------------------------------------

int Backend::selectedConversion() const { return selectedConversion_; }

void Backend::setSelectedConversion(int v) {
    if (v == selectedConversion_) return;
    if (v < 0) {
        selectedConversion_ = -1;
        markReadTimer_.stop();
        emit selectionChanged();
        return;
    }
    if (v >= conversionCount()) return;
    selectedConversion_ = v;
    conversionsModel_.restat(v);
    markReadTimer_.start();
    emit selectionChanged();
}

namespace {
const Conversion* selected_of(const ConversionsModel& m, int row) { return m.at(row); }
}  // namespace

QString Backend::selectedReportTitle() const {
    const Conversion* c = selected_of(conversionsModel_, selectedConversion_);
    return c ? c->name : QString();
}
QString Backend::selectedReportText() const {
    const Conversion* c = selected_of(conversionsModel_, selectedConversion_);
    return c ? reportTextFor(c) : QString();
}
QString Backend::selectedOutput() const {
    const Conversion* c = selected_of(conversionsModel_, selectedConversion_);
    return c ? c->output : QString();
}
QString Backend::selectedReportPath() const {
    const Conversion* c = selected_of(conversionsModel_, selectedConversion_);
    return c ? c->report : QString();
}
bool Backend::selectedExists() const {
    const Conversion* c = selected_of(conversionsModel_, selectedConversion_);
    return c && c->exists;
}
bool Backend::selectedReportExists() const {
    const Conversion* c = selected_of(conversionsModel_, selectedConversion_);
    return c && c->reportExists;
}
QString Backend::selectedProblem() const {
    const Conversion* c = selected_of(conversionsModel_, selectedConversion_);
    return c ? c->problem : QString();
}
QString Backend::selectedProblemSent() const {
    const Conversion* c = selected_of(conversionsModel_, selectedConversion_);
    return c ? c->problemSent : QString();
}
QString Backend::selectedProblemId() const {
    const Conversion* c = selected_of(conversionsModel_, selectedConversion_);
    return c ? c->problemId : QString();
}
bool Backend::selectedConverted() const {
    const Conversion* c = selected_of(conversionsModel_, selectedConversion_);
    return c && c->ok;
}
QString Backend::selectedSource() const {
    const Conversion* c = selected_of(conversionsModel_, selectedConversion_);
    return c ? c->source : QString();
}
bool Backend::selectedSourceExists() const {
    const Conversion* c = selected_of(conversionsModel_, selectedConversion_);
    return c && !c->source.isEmpty() && vadodo::file_exists(c->source.toStdString());
}

QString Backend::attachReportTitle() const {
    const QList<int>& marks = conversionsModel_.marks();
    if (marks.size() == 1) {
        const Conversion* c = conversionsModel_.at(marks.first());
        return c ? c->name : QString();
    }
    if (marks.isEmpty()) return selectedReportTitle();
    return {};
}

void Backend::markSelectedRead() {
    if (const Conversion* c = conversionsModel_.at(selectedConversion_); c && c->unread)
        conversionsModel_.markRead(selectedConversion_);
    saveConversions();
    emit conversionsChanged();
}

void Backend::markAllRead() {
    if (conversionsModel_.markAllRead() == 0) return;
    saveConversions();
    emit conversionsChanged();
}

void Backend::relocateSelected(const QString& path) {
    if (path.isEmpty() || !vadodo::file_exists(path.toStdString())) return;
    const QString project = QDir::toNativeSeparators(path);
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    conversionsModel_.relocate(selectedConversion_, project, folder);
    saveConversions();
    emit conversionsChanged();
    emit selectionChanged();
}

void Backend::relocateSelectedReport(const QString& path) {
    if (path.isEmpty() || !vadodo::file_exists(path.toStdString())) return;
    conversionsModel_.relocateReport(selectedConversion_, QDir::toNativeSeparators(path));
    saveConversions();
    emit conversionsChanged();
    emit selectionChanged();
}

QString Backend::reportTextFor(const Conversion* r) const {
    if (!r) return {};
    if (r->ok) {
        if (r->reportExists && !r->report.isEmpty()) {
            // A recorded path: a plain file within the cap, never a device or FIFO.
            std::string text;
            if (vadodo::read_text_file(r->report.toStdString(), text)) return QString::fromStdString(text);
        }
        const SeededReport& cached = seeded(r->source.toStdString());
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
    const bool queued = !source.empty() && std::any_of(queue_->doc().rows.begin(), queue_->doc().rows.end(),
                                                       [&](const vadodo::QueueRow& row) {
                                                           return !row.provisional && row.path == source;
                                                       });
    t += queued ? QStringLiteral("The session is still in the queue to try again. ")
                : QStringLiteral("The session is no longer in the queue; add it again to try again. ");
    t += QStringLiteral("A problem report is how problems like this one get fixed.\n");
    return t;
}
