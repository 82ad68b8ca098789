// vantrel's console answers, run on the real program with no display at all: --help, -h and
// --version print and end with 0 before any window is needed, and the build's LICENSES folder
// stands beside the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <vector>

#include "shell/command_line.h"
#include "support/test_env.h"

namespace {

struct Ended {
    bool finished = false;
    int code = -1;
    QString out;
    QString err;
};

// Runs vantrel with `args` and no display: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset.
Ended run_without_display(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(vantrel_test::vantrel_path(), args);
    Ended e;
    if (!p.waitForStarted(30000)) return e;
    e.finished = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
    e.code = p.exitCode();
    e.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    e.err = QString::fromLocal8Bit(p.readAllStandardError());
    if (!e.finished) p.kill(), p.waitForFinished(5000);
    return e;
}

}  // namespace

TEST(CommandLine, HelpAndVersionAnswerOnTheConsoleWithoutADisplay) {
    struct Case {
        QStringList args;
        QString says;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: vantrel [options]"},
        {{"-h"}, "Usage: vantrel [options]"},
        {{"--version"}, "vantrel 1.0.2\n"},
        // The first of them counts; a session named before it is not queued.
        {{"Song.ptx", "--version", "--help"}, "vantrel 1.0.2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Ended e = run_without_display(c.args);
        ASSERT_TRUE(e.finished) << e.err.toStdString();
        EXPECT_EQ(e.code, 0) << e.err.toStdString();
        EXPECT_TRUE(e.out.startsWith(c.says)) << e.out.toStdString();
        EXPECT_TRUE(e.err.isEmpty()) << e.err.toStdString();
    }
    // The help names every option the program takes.
    const Ended help = run_without_display({"--help"});
    for (const char* option : {"-h, --help", "--version", "--settings-open", "--  "})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(option))) << option;
}

TEST(CommandLine, OnlyOptionsBeforeTwoDashesAreAnsweredOnTheConsole) {
    using command_line::ConsoleAsk;
    struct Case {
        std::vector<const char*> args;
        ConsoleAsk ask;
    };
    const Case cases[] = {
        {{}, ConsoleAsk::none},
        {{"Song.ptx"}, ConsoleAsk::none},
        {{"--settings-open", "Song.ptx"}, ConsoleAsk::none},
        {{"-h"}, ConsoleAsk::help},
        {{"Song.ptx", "--help"}, ConsoleAsk::help},
        {{"--version", "-h"}, ConsoleAsk::version},
        // After "--" a name that looks like an option is a session's.
        {{"--", "--help"}, ConsoleAsk::none},
        {{"--", "--version"}, ConsoleAsk::none},
        {{"-help"}, ConsoleAsk::none},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv{const_cast<char*>("vantrel")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        EXPECT_EQ(command_line::console_ask(int(argv.size()) - 1, argv.data()), c.ask)
            << (c.args.empty() ? "" : c.args.front());
    }
}

TEST(CommandLine, TheBuildPutsTheLicenceTextsBesideTheProgram) {
    const QDir dir(QFileInfo(vantrel_test::vantrel_path()).absolutePath() + QStringLiteral("/LICENSES"));
    ASSERT_TRUE(dir.exists());
    for (const char* name : {"vantrel.txt", "Qt-LGPL-3.0.txt", "Qt-GPL-3.0.txt", "OpenSSL-Apache-2.0.txt",
                             "MonaSans-OFL-1.1.txt", "SchibstedGrotesk-OFL-1.1.txt"}) {
        const QFileInfo f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.isFile() && f.size() > 0) << name;
    }
}
