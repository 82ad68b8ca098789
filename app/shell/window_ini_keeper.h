// window.ini read and written through the data files' rules: a window made again in this run
// reads what the last one handed to the writer, bytes that are not text are set aside, and a
// failed save is made again with the newest text. Lives as long as the windows that use it.
#pragma once

#include <QString>

#include <string>

class DataFiles;

class WindowIniKeeper {
public:
    // Takes over window.ini of the data folder `dataDir` for every window that opens it.
    WindowIniKeeper(DataFiles& files, const QString& dataDir);
    ~WindowIniKeeper();
    WindowIniKeeper(const WindowIniKeeper&) = delete;
    WindowIniKeeper& operator=(const WindowIniKeeper&) = delete;

private:
    bool read(std::string& text);
    void write(const std::string& text);

    DataFiles& files_;
    int token_ = 0;
    std::string text_;    // the newest text asked for, for a retry
    bool wrote_ = false;  // text_ holds what the file is about to be
};
