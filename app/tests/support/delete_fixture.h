// What the tests of deleting conversions stand on: projects, reports and media laid out as a
// run leaves them (in a folder of their own, beside the session, in a folder that holds a
// session), and the trash in the test's home.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include "common/conversion.h"
#include "history/conversions_model.h"
#include "support/test_env.h"

namespace vantrel_test {

inline QString write_file(const QString& path, int bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(QByteArray(bytes, 'x'));
    return path;
}

inline bool exists(const QString& path) { return QFileInfo::exists(path); }

inline Conversion record(const QString& name, const QString& source, const QString& output,
                  const QString& report) {
    Conversion c;
    c.name = name;
    c.source = source;
    c.output = output;
    c.folder = QFileInfo(output).absolutePath();
    c.report = report;
    c.runId = 1;
    return c;
}

class DeleteFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = vantrel_test::home() + QStringLiteral("/Music");
        trash = vantrel_test::home() + QStringLiteral("/data/Trash");
        qputenv("XDG_DATA_HOME", (vantrel_test::home() + QStringLiteral("/data")).toLocal8Bit());
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    // A project in its own folder with a report and a media file, the session elsewhere
    // with its audio.
    Conversion safe(const QString& name) {
        const QString session = root + u'/' + name + QStringLiteral(" PT/") + name + QStringLiteral(".ptx");
        write_file(session, 10);
        write_file(QFileInfo(session).absolutePath() + QStringLiteral("/Audio Files/a.wav"), 10);
        const QString dir = root + QStringLiteral("/Projects/") + name;
        write_file(dir + u'/' + name + QStringLiteral("-Media/a.WAV"), 2048);
        return record(name, session, write_file(dir + u'/' + name + QStringLiteral(".rpp"), 1024),
                      write_file(dir + u'/' + name + QStringLiteral("-vantrel-report.txt"), 1024));
    }
    // A project written beside its session.
    Conversion beside(const QString& name) {
        const QString dir = root + u'/' + name;
        return record(name, write_file(dir + u'/' + name + QStringLiteral(".ptx"), 4096),
                      write_file(dir + u'/' + name + QStringLiteral(".rpp"), 1024),
                      write_file(dir + u'/' + name + QStringLiteral("-vantrel-report.txt"), 1024));
    }
    // A project folder holding a Pro Tools session deep inside, the session elsewhere.
    Conversion holdingSession(const QString& name) {
        const QString dir = root + QStringLiteral("/Projects/") + name;
        write_file(dir + QStringLiteral("/Backup/Old/old.PTS"), 4096);
        return record(name, write_file(root + QStringLiteral("/Sessions/") + name + QStringLiteral(".ptx"), 10),
                      write_file(dir + u'/' + name + QStringLiteral(".rpp"), 1024),
                      write_file(dir + u'/' + name + QStringLiteral("-vantrel-report.txt"), 1024));
    }

    void load(ConversionsModel& m, std::vector<Conversion> records, const QList<int>& marks) {
        m.loadAll(std::move(records));
        m.setMarks(marks);
    }

    QString root;
    QString trash;
};

}  // namespace vantrel_test
