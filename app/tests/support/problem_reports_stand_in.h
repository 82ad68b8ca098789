// A stand-in for what the problem reports and the service ask of their hosts: the settings of
// vantrel.cfg in the test's data folder (written at once on a save), a list of records with
// its marks, selection and run, and the files shown in the file manager.
#pragma once

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <vector>

#include "service/problem_reports.h"
#include "service/service.h"
#include "support/test_env.h"
#include "appstate.h"
#include "platform.h"

namespace vantrel_test {

struct ProblemReportsStandIn : Service::Host, ProblemReports::Host {
    static QString dataDir() { return home() + QStringLiteral("/.config/vantrel"); }
    static QString configPath() { return dataDir() + QStringLiteral("/vantrel.cfg"); }

    // ---- the service's host ----
    std::string setting(const char* key) const override { return settings.get(key, ""); }
    bool settingFlag(const char* key, bool def) const override { return settings.get_bool(key, def); }
    void setSetting(const char* key, const std::string& value) override { settings.set(key, value); }
    void setSettingFlag(const char* key, bool on) override { settings.set_bool(key, on); }
    void saveSettings() override {
        QDir().mkpath(dataDir());
        settings.save(configPath().toStdString());
    }
    bool converting() const override { return false; }
    bool scanning() const override { return false; }
    bool readDataFile(const std::string& name, unsigned long long maxBytes, std::string& text) override {
        return vadodo::read_file_capped((dataDir() + QLatin1Char('/')).toStdString() + name, text, maxBytes,
                                        vadodo::Links::refuse)
            .ok();
    }

    // ---- the problem reports' host ----
    const Conversion* recordByProblemId(const QString& id) const override {
        if (id.isEmpty()) return nullptr;
        for (const Conversion& c : records)
            if (c.problemId == id) return &c;
        return nullptr;
    }
    const Conversion* recordAt(int row) const override {
        return row >= 0 && row < int(records.size()) ? &records[std::size_t(row)] : nullptr;
    }
    QList<int> markedRecordRows() const override { return marks; }
    int selectedRecord() const override { return selected; }
    QStringList unsentProblemIds(int id) const override {
        QStringList ids;
        for (const Conversion& c : records)
            if (c.runId == id && !c.problem.isEmpty() && c.problemSent.isEmpty()) ids << c.problemId;
        return ids;
    }
    void markProblemsSent(const QStringList& ids, const QString& date) override {
        sent.push_back({ids, date});
        for (Conversion& c : records)
            if (!c.problemId.isEmpty() && ids.contains(c.problemId)) c.problemSent = date;
    }
    QString reportTextFor(const Conversion* record) const override {
        return record ? QStringLiteral("the report of ") + record->name : QString();
    }
    int runId() const override { return run; }
    QString converterPath() const override { return converter; }
    const vadodo::Config& config() const override { return settings; }
    void revealPath(const QString& path) override { revealed << path; }
    // The desktop: refuses every URL while `refuseUrls` is set, else hands it on (to a test's
    // URL handler).
    bool openUrl(const QUrl& url) override { return !refuseUrls && QDesktopServices::openUrl(url); }

    struct Sent {
        QStringList ids;
        QString date;
    };

    vadodo::Config settings;
    std::vector<Conversion> records;
    QList<int> marks;
    int selected = -1;
    int run = 1;
    QString converter = QStringLiteral("/opt/sesquin/sesquin");
    std::vector<Sent> sent;
    QStringList revealed;
    bool refuseUrls = false;
};

}  // namespace vantrel_test
