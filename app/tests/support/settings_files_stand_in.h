// The data folder's files in memory, for settings built without a disk: a file is its text by
// name, a save replaces it, and the kept lines and the notices are dropped.
#pragma once

#include <QString>

#include <map>
#include <string>

#include "settings/settings.h"

namespace vantrel_test {

struct SettingsFilesStandIn : Settings::Files {
    std::map<std::string, std::string> text;  // by file name
    bool read(const std::string& name, unsigned long long, std::string& out) override {
        const auto it = text.find(name);
        if (it == text.end()) return false;
        out = it->second;
        return true;
    }
    void write(const std::string& name, const std::string& t) override { text[name] = t; }
    void keepLines(const std::string&, const std::string&, int) override {}
    void notice(const std::string&, const QString&) override {}
};

}  // namespace vantrel_test
