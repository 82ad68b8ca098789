#include "common/data_file_rules.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/data_files.h"
#include "platform/private_files.h"
#include "platform.h"

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }


// The folders a copy of this data folder's history and queue may go to while the data folder
// cannot be written: under the user's cache folder (kept across restarts of the computer),
// else in the runtime folder (kept until the user logs out); one folder per data folder.
std::vector<std::string> copy_folders(const std::string& dir) {
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(dir), QCryptographicHash::Sha256).toHex().left(16));
    std::vector<std::string> out;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) out.push_back((cache + QStringLiteral("/vantrel-unsaved/") + key).toStdString());
    const QString runtime = private_files::private_root();
    if (!runtime.isEmpty()) out.push_back((runtime + QStringLiteral("/unsaved-") + key).toStdString());
    return out;
}

// The folder made (its parent too), this user's only; false when it cannot be.
bool make_copy_folder(const std::string& folder) {
    const QString dir = q(folder);
    const QString parent = QFileInfo(dir).path();
    if (!QDir().mkpath(QFileInfo(parent).path())) return false;
    return private_files::make_private_folder(parent) && private_files::make_private_folder(dir);
}

std::string too_large_reason(std::size_t bytes, unsigned long long cap) {
    char text[160];
    std::snprintf(text, sizeof text, "it would be %.1f MB, more than the %llu MB vantrel reads back when it starts",
                  double(bytes) / 1048576.0, cap / 1048576ULL);
    return text;
}

std::string write_private(const std::string& path, const std::string& text) {
    vadodo::WriteOptions options;
    options.private_file = true;
    const vadodo::WriteResult r = vadodo::write_file_safely(path, text, options);
    if (r.ok()) return std::string();
    return r.reason.empty() ? std::string("write failed") : r.reason;
}

}  // namespace

DataFiles::DataFiles(std::string dir, QObject* parent)
    : QObject(parent), dir_(std::move(dir)), copyFolders_(copy_folders(dir_)) {
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &DataFiles::retry);
    writer_.setWrite([this](const std::string& path, const std::string& text) { return writeOut(path, text); });
}

void DataFiles::setWriteForTest(Write w) {
    writer_.flush();
    write_ = std::move(w);
}

bool DataFiles::keptElsewhere(const std::string& name) { return name == "conversions.tsv" || name == "queue.tsv"; }

std::string DataFiles::copyOf(const std::string& name) const {
    std::lock_guard<std::mutex> hold(copiesLock_);
    const auto it = copies_.find(name);
    return it == copies_.end() ? std::string() : it->second;
}

bool DataFiles::readFromCopy(const std::string& name) const {
    std::lock_guard<std::mutex> hold(copiesLock_);
    return readFromCopy_.count(name) != 0;
}

std::string DataFiles::writeOut(const std::string& path, const std::string& text) {
    const std::string name = path.size() > dir_.size() ? path.substr(dir_.size() + 1) : path;
    // A file over the cap it is read under would be set aside unread at the next start, with
    // everything in it: the last save that fits stays on disk instead, and no copy is made.
    if (const unsigned long long cap = data_files::read_cap(name); cap && text.size() > cap)
        return too_large_reason(text.size(), cap);
    const std::string reason = write_ ? write_(path, text) : write_private(path, text);
    if (!keptElsewhere(name)) return reason;
    if (reason.empty()) {
        dropCopies(name);
    } else {
        writeCopy(name, text);
        std::lock_guard<std::mutex> hold(copiesLock_);
        lastReason_ = reason;
    }
    return reason;
}

std::string DataFiles::writeCopy(const std::string& name, const std::string& text) {
    std::lock_guard<std::mutex> hold(copiesLock_);
    for (const std::string& folder : copyFolders_) {
        const std::string path = folder + "/" + name;
        if (!make_copy_folder(folder) || !write_private(path, text).empty()) continue;
        // One copy stands for the file: one left in another folder by an earlier save goes.
        const auto was = copies_.find(name);
        if (was != copies_.end() && was->second != path &&
            vadodo::what_is_at(was->second) == vadodo::NameIs::plain_file)
            vadodo::RealFileOps().remove_file(was->second);
        copies_[name] = path;
        return path;
    }
    return {};
}

void DataFiles::dropCopies(const std::string& name) {
    std::lock_guard<std::mutex> hold(copiesLock_);
    const auto it = copies_.find(name);
    if (it == copies_.end()) return;
    // The data folder holds all the copy did, and more: the copy would only be older.
    if (vadodo::what_is_at(it->second) == vadodo::NameIs::plain_file) vadodo::RealFileOps().remove_file(it->second);
    copies_.erase(it);
    readFromCopy_.erase(name);
}

QString DataFiles::failedSaveText(const std::string& name, const std::string& reason) const {
    QString text = QStringLiteral("Could not save %1 (%2). vantrel keeps what you changed and tries again.")
                       .arg(q(name), q(reason));
    const std::string copy = copyOf(name);
    if (!copy.empty())
        text += QStringLiteral(" Until then a copy is kept in %1, and vantrel reads it back when it starts.")
                    .arg(QDir::toNativeSeparators(q(copy)));
    return text;
}

QString DataFiles::unsavedAtQuit() const {
    // A file whose copy stands for it is not saved in the data folder, whether or not the
    // outcome of its last save has come back to this thread yet.
    std::set<std::string> unsaved;
    {
        std::lock_guard<std::mutex> hold(copiesLock_);
        for (const auto& [name, copy] : copies_) unsaved.insert(name);
    }
    for (const auto& [name, state] : files_)
        if (state.failing) unsaved.insert(name);
    QStringList kept;
    QStringList lost;
    for (const std::string& name : unsaved) {
        const std::string copy = copyOf(name);
        const QString what = name == "conversions.tsv" ? QStringLiteral("The history (conversions.tsv)")
                             : name == "queue.tsv"     ? QStringLiteral("The queue (queue.tsv)")
                                                       : q(name);
        if (!copy.empty())
            kept << QStringLiteral("%1 is saved in %2 instead; vantrel reads it back from there when it starts.")
                        .arg(what, QDir::toNativeSeparators(q(copy)));
        else
            lost << QStringLiteral("%1 could not be saved anywhere else: what changed in it since its last save "
                                   "is lost when vantrel quits.").arg(what);
    }
    if (kept.isEmpty() && lost.isEmpty()) return {};
    QString reason;
    for (const auto& [name, state] : files_)
        if (!state.reason.empty() && unsaved.count(name) && reason.isEmpty()) reason = q(state.reason);
    {
        std::lock_guard<std::mutex> hold(copiesLock_);
        if (reason.isEmpty() && !lastReason_.empty()) reason = q(lastReason_);
    }
    return QStringLiteral("vantrel could not save its files in %1%2.")
               .arg(QDir::toNativeSeparators(q(dir_)),
                    reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)) +
           QLatin1Char(' ') + (kept + lost).join(QLatin1Char(' ')) +
           QStringLiteral(" To keep everything in the data folder, make it writable (or free some space) and "
                          "start vantrel again.");
}

DataFiles::~DataFiles() = default;

QString DataFiles::dataNotice() const {
    QStringList parts;
    for (const auto& [key, text] : notices_) parts << text;
    return parts.join(QStringLiteral("\n\n"));
}

void DataFiles::dismissDataNotice() {
    if (notices_.empty()) return;
    notices_.clear();
    emit dataNoticeChanged();
}

bool DataFiles::heldForTest(const std::string& name) const {
    const auto it = files_.find(name);
    return it != files_.end() && it->second.held;
}

void DataFiles::addNotice(const std::string& key, const QString& text) {
    for (auto& [k, t] : notices_) {
        if (k != key) continue;
        if (t == text) return;
        t = text;
        emit dataNoticeChanged();
        return;
    }
    notices_.emplace_back(key, text);
    std::fprintf(stderr, "DATA %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    emit dataNoticeChanged();
}

void DataFiles::dropNotice(const std::string& key) {
    const auto it = std::find_if(notices_.begin(), notices_.end(), [&](const auto& n) { return n.first == key; });
    if (it == notices_.end()) return;
    notices_.erase(it);
    emit dataNoticeChanged();
}

bool DataFiles::read(const std::string& name, unsigned long long maxBytes, std::string& text) {
    return readWith(
        name,
        [&](const std::string& path, bool retrying, std::string& reason, bool& missing) {
            const vadodo::ReadResult r = retrying
                                             ? vadodo::read_file_capped_retrying(path, text, maxBytes, vadodo::Links::refuse)
                                             : vadodo::read_file_capped(path, text, maxBytes, vadodo::Links::refuse);
            reason = r.reason;
            missing = r.status == vadodo::ReadStatus::missing;
            return r.ok();
        },
        [&] {
            text.clear();
            text.shrink_to_fit();
        });
}

bool DataFiles::readBlocks(const std::string& name, unsigned long long maxBytes, const Block& each,
                           const std::function<void()>& restart) {
    return readWith(
        name,
        [&](const std::string& path, bool retrying, std::string& reason, bool& missing) {
            const vadodo::ReadResult r =
                retrying ? vadodo::read_file_blocks_retrying(path, maxBytes, each, restart, vadodo::Links::refuse)
                         : vadodo::read_file_blocks(path, maxBytes, each, vadodo::Links::refuse);
            reason = r.reason;
            missing = r.status == vadodo::ReadStatus::missing;
            return r.ok();
        },
        restart);
}

bool DataFiles::readWith(
    const std::string& name,
    const std::function<bool(const std::string& path, bool retrying, std::string& reason, bool& missing)>& at,
    const std::function<void()>& drop) {
    if (readSeen_) readSeen_(name);
    const std::string path = dir_ + "/" + name;
    std::string reason;
    bool missing = false;
    // A copy kept elsewhere is newer than the file here: the save that made it did not land
    // here, and the first one that does removes it. It is read under the same rules; one that
    // cannot be read is left as it is and the file here is read instead.
    if (keptElsewhere(name))
        for (const std::string& folder : copyFolders_) {
            const std::string copy = folder + "/" + name;
            if (!at(copy, false, reason, missing) || !private_files::not_own_file(q(copy)).isEmpty()) {
                drop();
                continue;
            }
            {
                std::lock_guard<std::mutex> hold(copiesLock_);
                copies_[name] = copy;
                readFromCopy_.insert(name);
            }
            addNotice("copy:" + name,
                      QStringLiteral("vantrel read %1 from the copy it kept in %2, because its last save in %3 "
                                     "could not be made.")
                          .arg(q(name), QDir::toNativeSeparators(q(folder)), QDir::toNativeSeparators(q(dir_))));
            return true;
        }
    const bool ok = at(path, true, reason, missing);
    if (missing) {
        drop();
        return false;
    }
    // Only a file of this user's alone is taken in: one another user made, or one with a
    // second name elsewhere, is set aside as a file that cannot be read.
    const QString notOwn = private_files::not_own_file(q(path));
    if (ok && notOwn.isEmpty()) return true;
    drop();
    setAside(name, notOwn.isEmpty() ? reason : notOwn.toStdString());
    return false;
}

std::string DataFiles::setAsideName(const std::string& name) const {
    const std::string stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    return data_files::set_aside_name(name, stamp);
}

void DataFiles::setAside(const std::string& name, const std::string& reason) {
    // It is there but cannot be read: it is never written over. Set aside under a new name
    // it stays as found for the user, and this start goes on without it.
    const std::string path = dir_ + "/" + name;
    const std::string aside = setAsideName(name);
    const bool moved = vadodo::RealFileOps().move_file(path, dir_ + "/" + aside);
    const QString why = q(reason);
    if (moved) {
        addNotice("read:" + name,
                  QStringLiteral("vantrel could not read %1 (%2). The file was set aside as %3 in %4, "
                                 "and vantrel started without it.")
                      .arg(q(name), why, q(aside), QDir::toNativeSeparators(q(dir_))));
    } else {
        files_[name].held = true;
        addNotice("read:" + name,
                  QStringLiteral("vantrel could not read %1 (%2). The file is left as it is and "
                                 "vantrel will not write it. Changes to it are not kept until "
                                 "you repair or remove %3 and start vantrel again.")
                      .arg(q(name), why, QDir::toNativeSeparators(q(path))));
    }
}

bool DataFiles::setAsideWhatIsNotAFile(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    const vadodo::NameIs there = vadodo::what_is_at(path);
    const char* why = there == vadodo::NameIs::link     ? "it is a symbolic link"
                      : there == vadodo::NameIs::folder ? "it is a folder"
                      : there == vadodo::NameIs::other  ? "it is not a plain file"
                                                        : nullptr;
    if (!why) return true;
    // Not written through and not replaced by a save that lands blindly: moved aside for the
    // user to see, after which the save makes a plain file of its own.
    const std::string aside = setAsideName(name);
    if (!vadodo::RealFileOps().move_file(path, dir_ + "/" + aside)) return false;
    addNotice("aside:" + name,
              QStringLiteral("%1 in %2 was not a plain file (%3). It was set aside as %4, and "
                             "vantrel writes a new %1 in its place.")
                  .arg(q(name), QDir::toNativeSeparators(q(dir_)), QString::fromLatin1(why), q(aside)));
    return true;
}

void DataFiles::keepLines(const std::string& name, std::string lines, int count) {
    files_[name].keptLines = std::move(lines);
    if (count <= 0) return;
    addNotice("lines:" + name,
              count == 1 ? QStringLiteral("1 line of %1 could not be read. It is kept in the file as it is.").arg(q(name))
                         : QStringLiteral("%1 lines of %2 could not be read. They are kept in the file as they are.")
                               .arg(count)
                               .arg(q(name)));
}

bool DataFiles::write(const std::string& name, const std::string& text) {
    FileState& state = files_[name];
    if (state.held) return false;
    if (!write_) setAsideWhatIsNotAFile(name);
    const std::function<void()> landed = landed_ ? landed_(name) : std::function<void()>();
    const std::uint64_t serial = ++state.serial;
    const std::string path = dir_ + "/" + name;
    std::string whole = state.keptLines.empty() ? text : text + state.keptLines;
    std::string reason;
    if (write_) {
        reason = writeOut(path, whole);
    } else {
        // Through the writer, so a save of this file still waiting there never lands after
        // this one; it is on disk on return.
        auto told = std::make_shared<std::string>();
        writer_.save(path, [whole = std::move(whole)] { return whole; }, [told](const std::string& why) { *told = why; });
        writer_.flush(path);
        reason = *told;
    }
    if (reason.empty() && landed) landed();
    return saveDone(name, serial, reason);
}

void DataFiles::writeSoon(const std::string& name, DataFileWriter::Text text) {
    FileState& state = files_[name];
    if (state.held) return;
    if (write_) {
        write(name, text());
        return;
    }
    setAsideWhatIsNotAFile(name);
    const std::uint64_t serial = ++state.serial;
    writer_.save(
        dir_ + "/" + name,
        [text = std::move(text), kept = state.keptLines] { return kept.empty() ? text() : text() + kept; },
        // Told on the writer's thread; the notice and the retry belong to this one.
        [this, name, serial, landed = landed_ ? landed_(name) : std::function<void()>()](const std::string& why) {
            if (why.empty() && landed) landed();
            QMetaObject::invokeMethod(
                this, [this, name, serial, why] { saveDone(name, serial, why); }, Qt::QueuedConnection);
        });
}

void DataFiles::flush() { writer_.flush(); }

bool DataFiles::saveDone(const std::string& name, std::uint64_t serial, const std::string& reason) {
    FileState& state = files_[name];
    // A newer save was asked since: its outcome is the one that counts.
    if (serial != state.serial) return reason.empty();
    if (reason.empty()) {
        if (state.failing) {
            state.failing = false;
            dropNotice("save:" + name);
        }
        dropNotice("copy:" + name);
        return true;
    }
    state.reason = reason;
    // Told once (a notice the user put away stays away); the text changes when where its
    // copy is does.
    const QString told = failedSaveText(name, reason);
    if (!state.failing) {
        state.failing = true;
        addNotice("save:" + name, told);
    } else {
        for (auto& [key, text] : notices_)
            if (key == "save:" + name && text != told) {
                text = told;
                emit dataNoticeChanged();
            }
    }
    if (!retryTimer_.isActive()) {
        retryTimer_.setInterval(retryMs_);
        retryTimer_.start();
    }
    return false;
}

void DataFiles::onRetry(const std::string& name, std::function<void()> save) {
    for (auto& [known, was] : retries_)
        if (known == name) {
            was = std::move(save);
            return;
        }
    retries_.emplace_back(name, std::move(save));
}

void DataFiles::retry() {
    for (const auto& [name, save] : retries_) {
        const auto it = files_.find(name);
        if (it != files_.end() && it->second.failing && save) save();
    }
}

void DataFiles::removeWriteLeftovers() const {
    static const QRegularExpression ours(
        QStringLiteral("^\\.(vantrel\\.cfg|queue\\.tsv|presets\\.tsv|conversions\\.tsv|window\\.ini|"
                       "windowlog\\.txt|running\\.json|usage-last\\.json)\\.[0-9a-f]{16}\\.tmp$"));
    const QDir dir(q(dir_));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!ours.match(name).hasMatch()) continue;
        const std::string path = dir_ + "/" + name.toStdString();
        if (vadodo::what_is_at(path) == vadodo::NameIs::plain_file) vadodo::RealFileOps().remove_file(path);
    }
}
