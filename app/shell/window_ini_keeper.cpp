#include "shell/window_ini_keeper.h"

#include "common/data_file_rules.h"
#include "common/data_files.h"
#include "shell/window_ini.h"

WindowIniKeeper::WindowIniKeeper(DataFiles& files, const QString& dataDir) : files_(files) {
    WindowIniFile::Hooks hooks;
    hooks.read = [this](std::string& text) { return read(text); };
    hooks.write = [this](const std::string& text) { write(text); };
    files_.onRetry("window.ini", [this] { files_.writeSoon("window.ini", [text = text_] { return text; }); });
    token_ = WindowIniFile::setHooks(dataDir + QStringLiteral("/window.ini"), std::move(hooks));
}

WindowIniKeeper::~WindowIniKeeper() {
    if (token_) WindowIniFile::clearHooks(token_);
    files_.onRetry("window.ini", {});
}

bool WindowIniKeeper::read(std::string& text) {
    // A window made again in this run reads what the last one handed to the writer, which may
    // not have reached the disk yet.
    if (wrote_) {
        text = text_;
        return true;
    }
    if (!files_.read("window.ini", kWindowIniMaxBytes, text)) return false;
    if (data_files::clean_utf8(text)) return true;
    // Random bytes are no settings: the file goes aside for the user, the window starts on its
    // first size.
    text.clear();
    files_.setAside("window.ini", "it holds bytes that are not text");
    return false;
}

void WindowIniKeeper::write(const std::string& text) {
    text_ = text;
    wrote_ = true;
    files_.writeSoon("window.ini", [text] { return text; });
}
