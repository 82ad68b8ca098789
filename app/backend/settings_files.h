// The settings' files as Backend reads and writes its data files.
#pragma once

#include "backend/backend.h"
#include "settings/settings.h"

struct Backend::SettingsFiles : Settings::Files {
    explicit SettingsFiles(Backend& b) : backend(b) {}
    bool read(const std::string& name, unsigned long long maxBytes, std::string& text) override;
    void write(const std::string& name, const std::string& text) override;
    void keepLines(const std::string& name, const std::string& lines, int count) override;
    void notice(const std::string& key, const QString& text) override;
    Backend& backend;
};
