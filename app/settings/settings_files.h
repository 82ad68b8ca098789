// The settings' files read and written under the data folder's rules.
#pragma once

#include "common/data_file_rules.h"
#include "settings/settings.h"

// Every call goes straight to `files`, held by reference and not owned, so the DataFiles must
// outlive this object.
struct SettingsDataFiles final : Settings::Files {
    explicit SettingsDataFiles(DataFiles& f) : files(f) {}
    bool read(const std::string& name, unsigned long long maxBytes, std::string& text) override {
        return files.read(name, maxBytes, text);
    }
    void write(const std::string& name, const std::string& text) override { files.write(name, text); }
    void writeSoon(const std::string& name, const std::string& text) override {
        // The lambda holds its own copy of the text, so the caller's string may change or go
        // before the text is asked for.
        files.writeSoon(name, [text] { return text; });
    }
    void keepLines(const std::string& name, const std::string& lines, int count) override {
        files.keepLines(name, lines, count);
    }
    void notice(const std::string& key, const QString& text) override { files.addNotice(key, text); }
    DataFiles& files;
};
