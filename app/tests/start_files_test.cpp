// The files the start reads before anything else (running.json and vantrel.cfg; the lock is
// the instance test's): a FIFO, a link, a device, another user's file or one with a second name
// at their names is never read through. It is set aside, told in plain words, and the start
// goes on without it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "backend/backend.h"
#include "common/data_files.h"
#include "shell/startup_env.h"
#include "support/capture_stderr.h"
#include "support/test_env.h"
#include "support/whole_app.h"

using namespace vantrel_test;

namespace {

using vantrel_test::data_dir;

enum class Kind { fifo, link, device, otherOwner, secondName };

struct Planted {
    Kind kind;
    const char* what;
    const char* reason;  // what the notice says of it
};

const Planted kPlanted[] = {
    {Kind::fifo, "a FIFO", "it is not a plain file"},
    {Kind::link, "a symbolic link", "it is a symbolic link"},
    {Kind::device, "a device", "it is not a plain file"},
    {Kind::otherOwner, "another user's file", "it belongs to another user"},
    {Kind::secondName, "a file with a second name", "it has a second name (a hard link)"},
};

// What was planted at a start file's name. A FIFO is held open for reading and writing by the
// test with the content in it: an open by the program can never wait on it, and a read by the
// program would take bytes out of it.
struct Plant {
    bool made = false;
    int fifo = -1;
    ~Plant() {
        if (fifo >= 0) ::close(fifo);
    }
    // The bytes still waiting in the FIFO.
    int waiting() const {
        int n = -1;
        return ::ioctl(fifo, FIONREAD, &n) == 0 ? n : -1;
    }
};

// `victim` is what a link or a second name points at; it holds `content` too.
void plant(Plant& p, Kind kind, const QString& path, const QString& victim, const QByteArray& content) {
    const QByteArray at = QFile::encodeName(path);
    const QByteArray target = QFile::encodeName(victim);
    write_file(victim, content);
    switch (kind) {
    case Kind::fifo:
        if (::mkfifo(at.constData(), 0600) != 0) return;
        p.fifo = ::open(at.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        p.made = p.fifo >= 0 && ::write(p.fifo, content.constData(), size_t(content.size())) == content.size();
        return;
    case Kind::link:
        p.made = ::symlink(target.constData(), at.constData()) == 0;
        return;
    case Kind::device:
        // The null device's numbers; only the super-user may make one.
        p.made = ::mknod(at.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        return;
    case Kind::otherOwner:
        write_file(path, content);
        p.made = ::chown(at.constData(), 65534, 65534) == 0;
        return;
    case Kind::secondName:
        p.made = ::link(target.constData(), at.constData()) == 0;
        return;
    }
}

QStringList set_aside(const QString& name) {
    return QDir(data_dir()).entryList({name + QStringLiteral(".unreadable-*")}, QDir::AllEntries | QDir::System);
}

}  // namespace

// Each kind at each name: the start completes with the default it would have without the
// file, the notice names the file, why in plain words and where it was set aside, and what a
// link or a second name points at stays as it was.
TEST(StartFiles, WhatIsNotThisUsersPlainFileIsSetAsideAndTheStartGoesOn) {
    struct File {
        const char* name;
        QByteArray content;
    };
    const File files[] = {
        {"running.json", "{\"during\":\"converting\"}"},
        {"vantrel.cfg", "ui.text_scale = 150\nui.theme = light\n"},
    };
    int cases = 0;
    for (const File& f : files)
        for (const Planted& kind : kPlanted) {
            const QString name = QString::fromLatin1(f.name);
            SCOPED_TRACE(std::string(f.name) + " as " + kind.what);
            QDir(data_dir()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(data_dir()));
            const QString victim = home() + QStringLiteral("/victim-") + name;
            Plant p;
            plant(p, kind.kind, data_dir() + QLatin1Char('/') + name, victim, f.content);
            if (!p.made) {
                ASSERT_NE(geteuid(), 0u) << "could not plant it";
                continue;  // a device or another user's file needs the super-user
            }
            ++cases;
            if (name == QStringLiteral("vantrel.cfg")) {
                // The text size is read before the application exists, under the same rules.
                qunsetenv("QT_SCALE_FACTOR");
                qunsetenv("VANTREL_TEXT_SCALE");
                startup_env::prepare();
                EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
                qunsetenv("QT_SCALE_FACTOR");
                qunsetenv("VANTREL_TEXT_SCALE");
            }
            std::unique_ptr<vantrel_test::WholeApp> b;
            const QByteArray err = capture_stderr([&] { b = std::make_unique<WholeApp>(); });
            const QString notice = b->dataNotice();
            EXPECT_TRUE(notice.contains(QStringLiteral("vantrel could not read %1 (%2)").arg(name, QLatin1String(kind.reason))))
                << notice.toStdString();
            const QStringList aside = set_aside(name);
            ASSERT_EQ(aside.size(), 1) << notice.toStdString();
            EXPECT_TRUE(notice.contains(QStringLiteral("set aside as ") + aside.first())) << notice.toStdString();
            EXPECT_FALSE(notice.contains(QStringLiteral("Too many levels"))) << notice.toStdString();
            EXPECT_TRUE(err.contains("DATA vantrel could not read " + name.toUtf8())) << err.toStdString();
            // Nothing of it was taken in: no crash offer from the marker, no settings from the file.
            EXPECT_TRUE(b->crashDetails().isEmpty()) << b->crashDetails().toStdString();
            EXPECT_EQ(b->themeMode(), QStringLiteral("dark"));
            EXPECT_EQ(b->textScale(), 100);
            EXPECT_EQ(read_file(victim), f.content);
            if (p.fifo >= 0) EXPECT_EQ(p.waiting(), f.content.size()) << "the FIFO was read";
            // What the program writes at the name now is a plain file of its own.
            const QFileInfo now(data_dir() + QLatin1Char('/') + name);
            if (now.exists()) EXPECT_TRUE(now.isFile() && !now.isSymLink());
        }
    EXPECT_GE(cases, 6);
}

// The text size is read before the application exists under the configuration's own cap: a
// vantrel.cfg past it is not read at all (the settings then set it aside), so an outsized file
// costs nothing there.
TEST(StartFiles, TheTextSizeIsNotReadFromAConfigurationPastItsCap) {
    ASSERT_TRUE(QDir().mkpath(data_dir()));
    const QByteArray line = "ui.text_scale = 150\n";
    QByteArray big = line;
    big += QByteArray(int(data_files::kConfigMaxBytes), '#');
    big += '\n';
    for (const QByteArray& text : {line, big}) {
        SCOPED_TRACE(text.size());
        write_file(data_dir() + QStringLiteral("/vantrel.cfg"), text);
        qunsetenv("QT_SCALE_FACTOR");
        qunsetenv("VANTREL_TEXT_SCALE");
        startup_env::prepare();
        EXPECT_EQ(qEnvironmentVariable("QT_SCALE_FACTOR"), text == line ? QStringLiteral("1.5") : QString());
        qunsetenv("QT_SCALE_FACTOR");
        qunsetenv("VANTREL_TEXT_SCALE");
    }
}
