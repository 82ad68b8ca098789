// The journal of ended conversions: folded into the history and the queue at start, and read
// back for an ended conversion the window did not take in through its row.
#include "runs/runs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "common/data_files.h"
#include "platform/run_folders.h"
#include "runs/run_output.h"
#include "platform.h"
#include "queue.h"

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

std::string identity(const JournalRow& row) {
    return row.session + '\x1f' + row.nameOverride + '\x1f' + row.destOverride;
}

}  // namespace

Conversion Runs::journalRecord(const JournalRow& row, const std::string& written, const QString& when) {
    RowRecordBasis basis;
    basis.session = row.session;
    basis.name = row.name;
    basis.reportDir = row.reportDir;
    Conversion c = history_->convertedRecord(basis, written, when);
    const SeededReport& verdict = history_->seeded(row.session);
    // A record that already says why it needs a look (its report left out of its folder) keeps that.
    if (c.severity == 1 && !c.summary.contains(QChar(0x001F)) && verdict.hasReport && !verdict.look.isEmpty())
        c.summary += QChar(0x001F) + verdict.look.first();
    c.runId = row.runId;
    return c;
}

std::string Runs::madeOnDisk(const JournalEntry& e) {
    const QString project = run_output::clean(q(e.project));
    if (project.isEmpty()) return {};
    // A project folder that is a link or another user's now was not the run's to write into:
    // nothing found through it is claimed.
    const QString folder = QFileInfo(project).path();
    const run_folders::Opened opened = run_folders::open_below(
        QFileInfo(folder).path().toStdString(), {QFileInfo(folder).fileName().toStdString()}, false);
    if (!opened.ok() || opened.missing) return {};
    QSet<QString> taken;
    for (const std::string& t : e.taken) taken.insert(q(t));
    std::string found;
    const QFileInfoList files = QDir(QFileInfo(project).path())
                                    .entryInfoList({QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : files) {
        if (fi.suffix().compare(QStringLiteral("rpp"), Qt::CaseInsensitive) != 0) continue;
        if (taken.contains(fi.fileName()) || !run_output::is_converter_name(project, fi.fileName())) continue;
        // The converter reserves the name with an empty file and renames the whole project
        // over it: a project with bytes in it is whole.
        if (fi.isSymLink() || !fi.isFile() || fi.size() <= 0) continue;
        if (!found.empty()) return {};  // more than one: not told apart, so none is claimed
        found = QDir::toNativeSeparators(fi.absoluteFilePath()).toStdString();
    }
    return found;
}

void Runs::readJournal() {
    journalRead_ = {};
    journalGone_.clear();
    std::string text;
    if (!host_->readDataFile(run_journal::kName, data_files::kJournalMaxBytes, text)) return;
    journalRead_ = run_journal::parse(text);
    if (journalRead_.foreign) return;
    int folded = 0;
    for (const JournalEntry& e : journalRead_.entries) {
        const std::string written = e.ended ? e.written : madeOnDisk(e);
        if (written.empty()) continue;
        if (e.row.runId > facts_.runId) facts_.runId = e.row.runId;
        journalGone_.insert(identity(e.row));
        if (history_->recordOf(e.row.runId, written)) continue;
        history_->addRecord(journalRecord(e.row, written, q(e.when)));
        ++folded;
    }
    std::fprintf(stderr, "journal: %zu conversions read, %d added to the history\n", journalRead_.entries.size(),
                 folded);
    std::fflush(stderr);
}

void Runs::foldJournal() {
    journalGone_.clear();
    const std::string path = dataDir_ + "/" + run_journal::kName;
    const bool there = vadodo::file_exists(path);
    const JournalRead read = std::move(journalRead_);
    journalRead_ = {};
    if (!there) return;
    const bool damaged = read.foreign || read.damaged > 0;
    if (!damaged) {
        // Both files are written with what the journal told; the second save that holds every
        // line of it removes it.
        journal_->resume(read.lastSeq);
        journalApplied_ = read.lastSeq;
        history_->saveConversions();
        queue_->saveQueue();
        return;
    }
    if (!read.foreign) {
        history_->saveConversions();
        queue_->saveQueue();
    }
    // What could not be read is kept for the user, and never read again.
    const std::string stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    const std::string aside = data_files::set_aside_name(run_journal::kName, stamp);
    const QString name = q(run_journal::kName);
    const QString why = read.foreign ? QStringLiteral("it is not a journal this version can read")
                        : read.damaged == 1 ? QStringLiteral("1 line is damaged")
                                            : QStringLiteral("%1 lines are damaged").arg(read.damaged);
    if (vadodo::RealFileOps().move_file(path, dataDir_ + "/" + aside)) {
        host_->addDataNotice("read:" + std::string(run_journal::kName),
                      QStringLiteral("vantrel could not read %1 (%2). The file was set aside as %3 in %4, "
                                     "and vantrel started without it.")
                          .arg(name, why, q(aside), QDir::toNativeSeparators(q(dataDir_))));
    } else {
        host_->addDataNotice("read:" + std::string(run_journal::kName),
                      QStringLiteral("vantrel could not read %1 (%2). The file is left as it is. Repair or "
                                     "remove %3 and start vantrel again.")
                          .arg(name, why, QDir::toNativeSeparators(q(path))));
    }
    journal_->forget();
}

void Runs::applyJournalEnd(const RelayEvent& e) {
    if (!e.journalRow || e.written.isEmpty()) return;
    const JournalRow& row = *e.journalRow;
    const std::string written = e.written.toStdString();
    const int index = [&] {
        for (int i = 0; i < int(doc().rows.size()); ++i) {
            const vadodo::QueueRow& r = doc().rows[std::size_t(i)];
            if (r.path == row.session && r.name_override == row.nameOverride && r.dest_override == row.destOverride)
                return i;
        }
        return -1;
    }();
    if (!history_->recordOf(row.runId, written))
        history_->addRecord(
            journalRecord(row, written, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    if (index >= 0) {
        queue_->dropConvertedRow(index);
        if (lock_.converting())
            for (int& r : run_.runRows)
                if (r > index) --r;
    }
    journalApplied_ = e.journalSeq;
    history_->saveConversionsSoon();
    queue_->saveQueueSoon();
    announce(kAnnounceQueue | kAnnounceConversions | kAnnounceSelection);
}
