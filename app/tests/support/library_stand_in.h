// The library owner as a test builds it: its settings over vantrel.cfg in a folder of the
// test's home (read back by a second stand-in in the same test, as after a restart), an undo
// history whose steps put the hidden list back, and a queue that holds the sessions of
// `queued`. Made as the program makes it: the settings loaded, the library's fields taken,
// and the first scan due when a root was saved.
#pragma once

#include <QDir>

#include <map>
#include <string>

#include "common/run_lock.h"
#include "common/undo_history.h"
#include "library/library.h"
#include "platform.h"
#include "settings/settings.h"
#include "support/test_env.h"

namespace vantrel_test {

struct LibraryStandIn : Library::Host, Settings::Files {
    LibraryStandIn() {
        undo.setRestore([this](const UndoSnapshot& step, UndoHistory::Step) { library.restoreHidden(step.hidden); });
        settings.load();
        library.load();
        library.startFirstScan();
    }

    static std::string folder() {
        const std::string dir = home().toStdString() + "/library-data";
        QDir().mkpath(QString::fromStdString(dir));
        return dir;
    }
    static QString cfgPath() { return QString::fromStdString(folder() + "/vantrel.cfg"); }

    int libraryPathQueueCount(const std::string& path) const override {
        const auto it = queued.find(path);
        return it == queued.end() ? 0 : it->second;
    }

    bool read(const std::string& name, unsigned long long, std::string& text) override {
        return vadodo::read_text_file(folder() + "/" + name, text);
    }
    void write(const std::string& name, const std::string& text) override {
        vadodo::write_text_file_atomic(folder() + "/" + name, text);
    }
    void keepLines(const std::string&, const std::string&, int) override {}
    void notice(const std::string&, const QString&) override {}

    std::map<std::string, int> queued;
    RunLock lock;
    UndoHistory undo{lock};
    Settings settings{*this, lock, undo};
    Library library{settings, undo, *this};
};

}  // namespace vantrel_test
