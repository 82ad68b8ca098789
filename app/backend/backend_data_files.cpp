// The facade's side of the data files: their rules are DataFiles' (made and wired by the
// composition); here window.ini is read and written through them and saved again after a failure.
#include "backend/backend.h"

#include <functional>
#include <memory>

#include "common/data_file_rules.h"
#include "common/data_files.h"
#include "shell/window_ini.h"

QString Backend::dataNotice() const { return dataFiles_->dataNotice(); }
void Backend::dismissDataNotice() { dataFiles_->dismissDataNotice(); }
void Backend::setDataWriterForTest(DataWriter w) { dataFiles_->setWriteForTest(std::move(w)); }
bool Backend::dataFileHeldForTest(const std::string& name) const { return dataFiles_->heldForTest(name); }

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
    dataFiles_->onRetry("window.ini", [this] {
        dataFiles_->writeSoon("window.ini", [text = windowIniOwner_.text] { return text; });
    });
    windowIniOwner_.token = WindowIniFile::setHooks(appDataDir() + QStringLiteral("/window.ini"), std::move(hooks));
}
