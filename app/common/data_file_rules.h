// The data folder's files (vantrel.cfg, queue.tsv, presets.tsv, conversions.tsv, window.ini and
// the journal) under one set of rules: a file that exists but cannot be read is never written
// over, lines a loader could not use are written back as they were, and a failed save is told
// once, with the system's reason, and retried. A link or anything else that is not a plain file
// at a data file's name is never read or written through: it is set aside like a file that
// cannot be read. Every owner's data file goes through here.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/data_file_writer.h"

class DataFiles : public QObject {
    Q_OBJECT
public:
    // Writes (path, text) instead of the disk, in tests; answers the system's reason for a
    // failure, "" for success.
    using Write = std::function<std::string(const std::string& path, const std::string& text)>;
    // Asked as a save of `name` is asked: what to do once that save has landed (nothing when
    // empty). The journal's lines a saved history or queue holds are superseded this way.
    using Landed = std::function<std::function<void()>(const std::string& name)>;

    explicit DataFiles(std::string dir, QObject* parent = nullptr);
    ~DataFiles() override;

    const std::string& dir() const { return dir_; }

    // Reads a data file. False when it is missing (nothing said) or cannot be read: then it is
    // set aside under a new name, or, when even that fails, held.
    bool read(const std::string& name, unsigned long long maxBytes, std::string& text);
    // The same rules, the file handed to `each` in blocks as it is read, never held whole.
    // `restart` is called whenever what `each` was given so far is not to be kept (a read
    // retried, a copy that failed, a file set aside); after a false return nothing given counts.
    using Block = std::function<void(const char* bytes, std::size_t n)>;
    bool readBlocks(const std::string& name, unsigned long long maxBytes, const Block& each,
                    const std::function<void()>& restart);
    // Writes a data file (through a temporary file and a rename), with the kept lines after
    // `text`; it is on disk on return. A held file is not written. A failure is told once and
    // retried; false when this save failed.
    bool write(const std::string& name, const std::string& text);
    // The same rules, with the text made and written on the writer's thread within a fraction
    // of a second; the outcome comes back to this thread.
    void writeSoon(const std::string& name, DataFileWriter::Text text);
    // Everything asked so far is on disk.
    void flush();
    // Lines the loader could not use, written back after the rest of every save of `name`.
    void keepLines(const std::string& name, std::string lines, int count);
    // A file that is there but cannot be read is set aside under a new name, and the user
    // told; when even that fails it is held (never written).
    void setAside(const std::string& name, const std::string& reason);

    // What a retry of a failed save of `name` does (each save writes the whole file, so one
    // more save is all a retry needs); it replaces what was given before, and an empty one
    // retries nothing.
    void onRetry(const std::string& name, std::function<void()> save);
    void setLanded(Landed landed) { landed_ = std::move(landed); }

    // What the user should know about the data files: one that could not be read (which and
    // why, and what became of it), lines kept that could not be read, a save that failed and
    // is being retried. Paragraphs joined by a blank line; empty when all is well.
    QString dataNotice() const;
    void dismissDataNotice();
    // One notice under `key`; a new text under the same key replaces it.
    void addNotice(const std::string& key, const QString& text);
    void dropNotice(const std::string& key);

    // A write cut short (the program killed between making its temporary file and renaming
    // it) leaves the temporary in the folder: such plain files, named as the safe writer names
    // them for this folder's own files, are removed.
    void removeWriteLeftovers() const;

    // The history and the queue are what a user cannot make again: while a save of either
    // cannot be made in the data folder, each save also writes a copy in a folder of this
    // user's elsewhere (under the cache folder, or, when that cannot be written either, the
    // runtime folder), read back at the next start in place of the older file in the data
    // folder and removed by the first save there that lands.
    static bool keptElsewhere(const std::string& name);
    // The copy that now stands for `name` (its path), "" when the data folder's file does.
    std::string copyOf(const std::string& name) const;
    // What a quit should tell: the files whose newest save did not land in the data folder,
    // with where their copies are (or that there is none); empty when everything is saved.
    QString unsavedAtQuit() const;
    // Whether the file read at start was the copy kept elsewhere: a save in the data folder is
    // then due.
    bool readFromCopy(const std::string& name) const;

    // Saves still waiting on the writer's thread are written first: that thread reads it too.
    void setWriteForTest(Write w);
    // Told the name of each file read, in tests.
    void setReadSeenForTest(std::function<void(const std::string& name)> seen) { readSeen_ = std::move(seen); }
    bool heldForTest(const std::string& name) const;
    // The retry's wait, shortened in tests.
    void setRetryMsForTest(int ms) { retryMs_ = ms; }

signals:
    void dataNoticeChanged();

private:
    struct FileState {
        bool held = false;         // exists, could not be read, and stays as found: never written
        bool failing = false;      // its last save failed; the user was told once
        std::string keptLines;     // lines the loader could not use, written back after the rest
        std::uint64_t serial = 0;  // the newest save asked; only its outcome counts
        std::string reason;        // why its last save failed
    };
    // The reading rules of read and readBlocks: `at` reads one path (retrying or not), `drop`
    // forgets what it read.
    bool readWith(const std::string& name,
                  const std::function<bool(const std::string& path, bool retrying, std::string& reason, bool& missing)>& at,
                  const std::function<void()>& drop);
    bool saveDone(const std::string& name, std::uint64_t serial, const std::string& reason);
    // Writes one file (through the test's writer when one is given), and keeps or drops the
    // copy elsewhere by the outcome; runs on either thread.
    std::string writeOut(const std::string& path, const std::string& text);
    std::string writeCopy(const std::string& name, const std::string& text);
    void dropCopies(const std::string& name);
    QString failedSaveText(const std::string& name, const std::string& reason) const;
    std::string setAsideName(const std::string& name) const;
    // False when something that is not a plain file is there and could not be moved.
    bool setAsideWhatIsNotAFile(const std::string& name);
    void retry();

    std::string dir_;
    std::vector<std::string> copyFolders_;  // where the history's and the queue's copies may go
    mutable std::mutex copiesLock_;
    std::map<std::string, std::string> copies_;  // name -> the copy standing for it
    std::set<std::string> readFromCopy_;
    std::string lastReason_;  // why the last save that made a copy failed
    std::map<std::string, FileState> files_;
    std::vector<std::pair<std::string, QString>> notices_;
    std::vector<std::pair<std::string, std::function<void()>>> retries_;
    QTimer retryTimer_;
    int retryMs_ = 2000;
    Write write_;
    std::function<void(const std::string& name)> readSeen_;
    Landed landed_;
    // Last: it goes first, writing what it still holds.
    DataFileWriter writer_;
};
