// The data files (vantrel.cfg, queue.tsv, presets.tsv, conversions.tsv, window.ini): a file that
// exists but cannot be read is never written over, lines that cannot be read are written back
// as they were, and a failed save is told once, with the system's reason, and retried. A link
// or anything else that is not a plain file at a data file's name is never read or written
// through: it is set aside like a file that cannot be read.
#include "backend/backend.h"
#include "runs/runs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "common/data_files.h"
#include "shell/window_ini.h"
#include "platform.h"

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

constexpr int kRetryMs = 2000;

}  // namespace

QString Backend::dataNotice() const {
    QStringList parts;
    for (const auto& [key, text] : dataNotices_) parts << text;
    return parts.join(QStringLiteral("\n\n"));
}

void Backend::dismissDataNotice() {
    if (dataNotices_.empty()) return;
    dataNotices_.clear();
    emit dataNoticeChanged();
}

bool Backend::dataFileHeldForTest(const std::string& name) const {
    const auto it = dataFiles_.find(name);
    return it != dataFiles_.end() && it->second.held;
}

void Backend::addDataNotice(const std::string& key, const QString& text) {
    for (auto& [k, t] : dataNotices_) {
        if (k != key) continue;
        if (t == text) return;
        t = text;
        emit const_cast<Backend*>(this)->dataNoticeChanged();
        return;
    }
    dataNotices_.emplace_back(key, text);
    std::fprintf(stderr, "DATA %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    emit dataNoticeChanged();
}

void Backend::dropDataNotice(const std::string& key) {
    const auto it = std::find_if(dataNotices_.begin(), dataNotices_.end(),
                                 [&](const auto& n) { return n.first == key; });
    if (it == dataNotices_.end()) return;
    dataNotices_.erase(it);
    emit dataNoticeChanged();
}

bool Backend::readDataFile(const std::string& name, unsigned long long maxBytes, std::string& text) {
    const std::string path = dataDir_ + "/" + name;
    const vadodo::ReadResult r = vadodo::read_file_capped_retrying(path, text, maxBytes, vadodo::Links::refuse);
    if (r.ok()) return true;
    if (r.status == vadodo::ReadStatus::missing) return false;
    setDataFileAside(name, r.reason);
    return false;
}

std::string Backend::setAsideName(const std::string& name) const {
    const std::string stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    return data_files::set_aside_name(name, stamp);
}

void Backend::setDataFileAside(const std::string& name, const std::string& reason) {
    // It is there but cannot be read: it is never written over. Set aside under a new name
    // it stays as found for the user, and this start goes on without it.
    const std::string path = dataDir_ + "/" + name;
    const std::string aside = setAsideName(name);
    const bool moved = vadodo::RealFileOps().move_file(path, dataDir_ + "/" + aside);
    const QString why = q(reason);
    if (moved) {
        addDataNotice("read:" + name,
                      QStringLiteral("vantrel could not read %1 (%2). The file was set aside as %3 in %4, "
                                     "and vantrel started without it.")
                          .arg(q(name), why, q(aside), QDir::toNativeSeparators(q(dataDir_))));
    } else {
        dataFiles_[name].held = true;
        addDataNotice("read:" + name,
                      QStringLiteral("vantrel could not read %1 (%2). The file is left as it is and "
                                     "vantrel will not write it. Changes to it are not kept until "
                                     "you repair or remove %3 and start vantrel again.")
                          .arg(q(name), why, QDir::toNativeSeparators(q(path))));
    }
}

bool Backend::setAsideWhatIsNotAFile(const std::string& name) const {
    const std::string path = dataDir_ + "/" + name;
    const vadodo::NameIs there = vadodo::what_is_at(path);
    const char* why = there == vadodo::NameIs::link     ? "it is a symbolic link"
                      : there == vadodo::NameIs::folder ? "it is a folder"
                      : there == vadodo::NameIs::other  ? "it is not a plain file"
                                                        : nullptr;
    if (!why) return true;
    // Not written through and not replaced by a save that lands blindly: moved aside for the
    // user to see, after which the save makes a plain file of its own.
    auto* self = const_cast<Backend*>(this);
    const std::string aside = setAsideName(name);
    if (!vadodo::RealFileOps().move_file(path, dataDir_ + "/" + aside)) return false;
    self->addDataNotice("aside:" + name,
                        QStringLiteral("%1 in %2 was not a plain file (%3). It was set aside as %4, and "
                                       "vantrel saved a new %1.")
                            .arg(q(name), QDir::toNativeSeparators(q(dataDir_)), QString::fromLatin1(why), q(aside)));
    return true;
}

void Backend::keepDataLines(const std::string& name, const std::string& lines, int count) {
    dataFiles_[name].keptLines = lines;
    if (count <= 0) return;
    addDataNotice("lines:" + name,
                  count == 1 ? QStringLiteral("1 line of %1 could not be read. It is kept in the file as it is.")
                                   .arg(q(name))
                             : QStringLiteral("%1 lines of %2 could not be read. They are kept in the file as they are.")
                                   .arg(count)
                                   .arg(q(name)));
}

namespace {

// The history and the queue supersede the journal's lines their saved text holds.
std::function<void()> journal_superseded(const std::shared_ptr<RunJournal>& journal, const std::string& name,
                                         std::uint64_t applied) {
    if (!journal || (name != "conversions.tsv" && name != "queue.tsv")) return {};
    const RunJournal::Saved what = name == "queue.tsv" ? RunJournal::Saved::queue : RunJournal::Saved::history;
    return [journal, what, applied] { journal->saved(what, applied); };
}

}  // namespace

bool Backend::writeDataFile(const std::string& name, const std::string& text) const {
    DataFileState& state = dataFiles_[name];
    if (state.held) return false;
    if (!dataWriter_) setAsideWhatIsNotAFile(name);
    const std::function<void()> superseded = journal_superseded(runs_->journal(), name, runs_->journalApplied());
    const std::uint64_t serial = ++state.serial;
    const std::string path = dataDir_ + "/" + name;
    std::string whole = state.keptLines.empty() ? text : text + state.keptLines;
    std::string reason;
    if (dataWriter_) {
        reason = dataWriter_(path, whole);
    } else {
        // Through the writer, so a save of this file still waiting there never lands after
        // this one; it is on disk on return.
        auto told = std::make_shared<std::string>();
        dataFileWriter_.save(path, [whole = std::move(whole)] { return whole; },
                             [told](const std::string& why) { *told = why; });
        dataFileWriter_.flush(path);
        reason = *told;
    }
    if (reason.empty() && superseded) superseded();
    return dataSaveDone(name, serial, reason);
}

void Backend::writeDataFileSoon(const std::string& name, DataFileWriter::Text text) const {
    DataFileState& state = dataFiles_[name];
    if (state.held) return;
    if (dataWriter_) {
        writeDataFile(name, text());
        return;
    }
    setAsideWhatIsNotAFile(name);
    const std::uint64_t serial = ++state.serial;
    auto* self = const_cast<Backend*>(this);
    dataFileWriter_.save(
        dataDir_ + "/" + name,
        [text = std::move(text), kept = state.keptLines] { return kept.empty() ? text() : text() + kept; },
        // Told on the writer's thread; the notice and the retry belong to this one.
        [self, name, serial, superseded = journal_superseded(runs_->journal(), name, runs_->journalApplied())](const std::string& why) {
            if (why.empty() && superseded) superseded();
            QMetaObject::invokeMethod(
                self, [self, name, serial, why] { self->dataSaveDone(name, serial, why); }, Qt::QueuedConnection);
        });
}

bool Backend::dataSaveDone(const std::string& name, std::uint64_t serial, const std::string& reason) const {
    DataFileState& state = dataFiles_[name];
    // A newer save was asked since: its outcome is the one that counts.
    if (serial != state.serial) return reason.empty();
    auto* self = const_cast<Backend*>(this);
    if (reason.empty()) {
        if (state.failing) {
            state.failing = false;
            self->dropDataNotice("save:" + name);
        }
        return true;
    }
    if (!state.failing) {
        state.failing = true;
        self->addDataNotice("save:" + name,
                            QStringLiteral("Could not save %1 (%2). vantrel keeps what you changed and "
                                           "tries again.")
                                .arg(q(name), q(reason)));
    }
    if (!dataRetryTimer_.isActive()) {
        dataRetryTimer_.setSingleShot(true);
        dataRetryTimer_.setInterval(kRetryMs);
        QObject::disconnect(&dataRetryTimer_, nullptr, self, nullptr);
        QObject::connect(&dataRetryTimer_, &QTimer::timeout, self, &Backend::retryDataSaves);
        dataRetryTimer_.start();
    }
    return false;
}

void Backend::removeWriteLeftovers() const {
    static const QRegularExpression ours(
        QStringLiteral("^\\.(vantrel\\.cfg|queue\\.tsv|presets\\.tsv|conversions\\.tsv|window\\.ini|"
                       "windowlog\\.txt|running\\.json|usage-last\\.json)\\.[0-9a-f]{16}\\.tmp$"));
    const QDir dir(q(dataDir_));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!ours.match(name).hasMatch()) continue;
        const std::string path = dataDir_ + "/" + name.toStdString();
        if (vadodo::what_is_at(path) == vadodo::NameIs::plain_file) vadodo::RealFileOps().remove_file(path);
    }
}

Backend::WindowIniOwner::~WindowIniOwner() {
    if (token) WindowIniFile::clearHooks(token);
}

void Backend::ownWindowIni() {
    WindowIniFile::Hooks hooks;
    hooks.read = [this](std::string& text) {
        // A window made again in this run reads what the last one handed to the writer, which
        // may not have reached the disk yet.
        if (windowIniOwner_.wrote) {
            text = windowIniOwner_.text;
            return true;
        }
        if (!readDataFile("window.ini", kWindowIniMaxBytes, text)) return false;
        if (data_files::clean_utf8(text)) return true;
        // Random bytes are no settings: the file goes aside for the user, the window starts
        // on its first size.
        text.clear();
        setDataFileAside("window.ini", "it holds bytes that are not text");
        return false;
    };
    hooks.write = [this](const std::string& text) {
        windowIniOwner_.text = text;
        windowIniOwner_.wrote = true;
        writeDataFileSoon("window.ini", [text] { return text; });
    };
    windowIniOwner_.token = WindowIniFile::setHooks(appDataDir() + QStringLiteral("/window.ini"), std::move(hooks));
}

void Backend::retryDataSaves() {
    // Each save writes the whole file from memory, so one more try is all a retry needs.
    const auto failing = [this](const char* name) {
        const auto it = dataFiles_.find(name);
        return it != dataFiles_.end() && it->second.failing;
    };
    if (failing("vantrel.cfg")) saveConfig();
    if (failing("queue.tsv")) saveQueue();
    if (failing("presets.tsv")) savePresetsFile();
    if (failing("conversions.tsv")) saveConversions();
    if (failing("window.ini"))
        writeDataFileSoon("window.ini", [text = windowIniOwner_.text] { return text; });
}
