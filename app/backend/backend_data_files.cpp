// The facade's side of the data files: their rules are DataFiles'; here they are made, told how
// each file is saved again after a failure, and window.ini is read and written through them.
#include "backend/backend.h"
#include "runs/runs.h"

#include <functional>
#include <memory>

#include "common/data_file_rules.h"
#include "common/data_files.h"
#include "shell/window_ini.h"

namespace {

// The history and the queue supersede the journal's lines their saved text holds.
std::function<void()> journal_superseded(const std::shared_ptr<RunJournal>& journal, const std::string& name,
                                         std::uint64_t applied) {
    if (!journal || (name != "conversions.tsv" && name != "queue.tsv")) return {};
    const RunJournal::Saved what = name == "queue.tsv" ? RunJournal::Saved::queue : RunJournal::Saved::history;
    return [journal, what, applied] { journal->saved(what, applied); };
}

}  // namespace

void Backend::wireDataFiles() {
    dataFiles_ = new DataFiles(dataDir_, this);
    connect(dataFiles_, &DataFiles::dataNoticeChanged, this, &Backend::dataNoticeChanged);
    dataFiles_->setLanded([this](const std::string& name) -> std::function<void()> {
        if (!runs_) return {};
        return journal_superseded(runs_->journal(), name, runs_->journalApplied());
    });
    dataFiles_->onRetry("vantrel.cfg", [this] { saveConfig(); });
    dataFiles_->onRetry("queue.tsv", [this] { saveQueue(); });
    dataFiles_->onRetry("presets.tsv", [this] { savePresetsFile(); });
    dataFiles_->onRetry("conversions.tsv", [this] { saveConversions(); });
    dataFiles_->onRetry("window.ini", [this] {
        dataFiles_->writeSoon("window.ini", [text = windowIniOwner_.text] { return text; });
    });
}

QString Backend::dataNotice() const { return dataFiles_->dataNotice(); }
void Backend::dismissDataNotice() { dataFiles_->dismissDataNotice(); }
void Backend::setDataWriterForTest(DataWriter w) { dataFiles_->setWriteForTest(std::move(w)); }
bool Backend::dataFileHeldForTest(const std::string& name) const { return dataFiles_->heldForTest(name); }
bool Backend::readDataFile(const std::string& name, unsigned long long maxBytes, std::string& text) {
    return dataFiles_->read(name, maxBytes, text);
}
void Backend::addDataNotice(const std::string& key, const QString& text) { dataFiles_->addNotice(key, text); }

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
        if (!dataFiles_->read("window.ini", kWindowIniMaxBytes, text)) return false;
        if (data_files::clean_utf8(text)) return true;
        // Random bytes are no settings: the file goes aside for the user, the window starts
        // on its first size.
        text.clear();
        dataFiles_->setAside("window.ini", "it holds bytes that are not text");
        return false;
    };
    hooks.write = [this](const std::string& text) {
        windowIniOwner_.text = text;
        windowIniOwner_.wrote = true;
        dataFiles_->writeSoon("window.ini", [text] { return text; });
    };
    windowIniOwner_.token = WindowIniFile::setHooks(appDataDir() + QStringLiteral("/window.ini"), std::move(hooks));
}
