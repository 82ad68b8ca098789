// The data files: one that exists but cannot be read is never written over, lines that cannot
// be read survive a save, a failed save is told once with its cause and retried, and paths
// stored in the history that name a device or a FIFO never stop a start.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#ifdef _WIN32
#include <windows.h>
#endif

#include <functional>

#include "backend/backend.h"
#include "support/whole_app.h"
#include "common/data_files.h"
#include "platform.h"
#include "support/fake_converter.h"
#include "support/queue_rows.h"
#include "support/test_env.h"
#include "queue.h"

using namespace vantrel_test;

namespace {

using vantrel_test::data_dir;
QString data_file(const QString& name) { return data_dir() + u'/' + name; }

QStringList set_aside(const QString& name) {
    return QDir(data_dir()).entryList({name + QStringLiteral(".unreadable-*")}, QDir::AllEntries | QDir::Hidden);
}

// A change that makes each file be saved.
void change_for(vantrel_test::WholeApp& b, const QString& name) {
    if (name == QStringLiteral("vantrel.cfg")) b.setRevealFolder(!b.revealFolder());
    if (name == QStringLiteral("queue.tsv")) b.saveQueue();
    if (name == QStringLiteral("presets.tsv")) b.savePreset(QStringLiteral("Fresh"), false, -1);
    if (name == QStringLiteral("conversions.tsv")) b.saveConversions();
}

const QStringList kFiles = {QStringLiteral("vantrel.cfg"), QStringLiteral("queue.tsv"),
                            QStringLiteral("presets.tsv"), QStringLiteral("conversions.tsv")};

TEST(DataFiles, UnreadableFileIsSetAsideNeverWrittenOver) {
    for (const QString& name : kFiles) {
        SCOPED_TRACE(name.toStdString());
        QDir(data_dir()).removeRecursively();
        // A folder in the file's place cannot be read, whoever runs the test.
        ASSERT_TRUE(QDir().mkpath(data_file(name) + QStringLiteral("/inside")));
        write_file(data_file(name) + QStringLiteral("/inside/what.txt"), "the user's");
        vantrel_test::WholeApp b;
        EXPECT_TRUE(b.dataNotice().contains(name)) << b.dataNotice().toStdString();
        EXPECT_TRUE(b.dataNotice().contains(QStringLiteral("it is a folder"))) << b.dataNotice().toStdString();
        const QStringList aside = set_aside(name);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(read_file(data_dir() + u'/' + aside[0] + QStringLiteral("/inside/what.txt")), QByteArray("the user's"));
        change_for(b, name);
        EXPECT_TRUE(QFileInfo(data_file(name)).isFile());
    }
}

// When the unreadable file cannot even be set aside, it is held: left as found and never
// written while this program runs.
TEST(DataFiles, FileThatCannotBeSetAsideIsHeld) {
    const QString name = QStringLiteral("queue.tsv");
    ASSERT_TRUE(QDir().mkpath(data_file(name) + QStringLiteral("/inside")));
    // Every name it could be set aside under in the next seconds is taken.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 20; ++s)
        QDir().mkpath(data_file(name) + QStringLiteral(".unreadable-") +
                      now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral("/taken"));
    vantrel_test::WholeApp b;
    EXPECT_TRUE(b.dataFileHeldForTest("queue.tsv"));
    EXPECT_TRUE(b.dataNotice().contains(QStringLiteral("vantrel will not write it"))) << b.dataNotice().toStdString();
    add_row(b, sessions_dir() + QStringLiteral("/S.ptx"));
    b.saveQueue();
    EXPECT_TRUE(QFileInfo(data_file(name) + QStringLiteral("/inside")).isDir());
    EXPECT_FALSE(QFileInfo::exists(data_file(name) + QStringLiteral(".tmp")));
}

TEST(DataFiles, LinesThatCannotBeReadSurviveASave) {
    struct Case {
        QString name;
        QByteArray good;
        QByteArray bad;
    };
    const QString session = sessions_dir() + QStringLiteral("/S/S.ptx");
    write_file(session, "x");
    const Case cases[] = {
        {QStringLiteral("vantrel.cfg"), "output.suffix = -x\n", "this line holds no setting\n"},
        {QStringLiteral("queue.tsv"), session.toUtf8() + "\t1\t\t\t\t\t0\t\t0\t0\t\t0\n", "only\ttwo\n"},
        {QStringLiteral("presets.tsv"), "strip\tMine\tfx.skip_missing=1\t\t\n", "strip\t\t\n\xff\xfe\tbinary\tjunk\n"},
        {QStringLiteral("conversions.tsv"),
         "3\t2026-01-01 10:00\tA\t/s/A.ptx\t\t\t\tsum\t0\t2\t1\t\t\t\t\n",
         "3\ttruncated line\n\x01\x02\xff garbage\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QDir(data_dir()).removeRecursively();
        write_file(data_file(c.name), c.good + c.bad);
        vantrel_test::WholeApp b;
        EXPECT_TRUE(b.dataNotice().contains(c.name)) << b.dataNotice().toStdString();
        if (c.name == QStringLiteral("queue.tsv")) EXPECT_EQ(b.queueForTest().rows.size(), 1u);
        if (c.name == QStringLiteral("conversions.tsv")) EXPECT_EQ(b.totalConversionCount(), 1);
        change_for(b, c.name);
        const QByteArray after = read_file(data_file(c.name));
        EXPECT_TRUE(after.endsWith(c.bad)) << after.toStdString();
        EXPECT_TRUE(set_aside(c.name).isEmpty());
        // And again: the kept lines are not doubled by a second start and save.
        vantrel_test::WholeApp again;
        change_for(again, c.name);
        EXPECT_EQ(read_file(data_file(c.name)).count(c.bad), 1);
    }
}

TEST(DataFiles, ManyPresetsLoadUpToACapAndAllStayInTheFile) {
    QByteArray text;
    for (int i = 0; i < 6000; ++i) text += "strip\tP" + QByteArray::number(i) + "\tfx.skip_missing=1\t\t\n";
    write_file(data_file(QStringLiteral("presets.tsv")), text);
    vantrel_test::WholeApp b;
    EXPECT_TRUE(b.dataNotice().contains(QStringLiteral("presets.tsv holds 6000 presets; vantrel lists the first 5000")))
        << b.dataNotice().toStdString();
    b.savePreset(QStringLiteral("P0"), false, -1);  // replaces the first
    EXPECT_EQ(read_file(data_file(QStringLiteral("presets.tsv"))).count('\n'), 6000);
}

// A file is read whole into room of its own size: empty, small, past one read's chunk, large
// enough for large pages; at the cap exactly and one byte past it; and a file whose size the
// system reports as 0 although it has text (as /proc's do).
TEST(DataFiles, AFileIsReadWholeUpToItsCap) {
    struct Case {
        size_t size;
        long long cap_less;  // the cap: the size minus this
        vadodo::ReadStatus status;
    };
    const size_t large = (size_t{3} << 20) + 7;
    for (const Case c : {Case{0, 0, vadodo::ReadStatus::ok}, Case{1, -5, vadodo::ReadStatus::ok},
                         Case{65537, 0, vadodo::ReadStatus::ok}, Case{large, -1, vadodo::ReadStatus::ok},
                         Case{large, 0, vadodo::ReadStatus::ok}, Case{large, 1, vadodo::ReadStatus::too_big}}) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, cap " + std::to_string(c.size - c.cap_less));
        std::string text(c.size, '\0');
        for (size_t i = 0; i < c.size; ++i) text[i] = char('a' + (i * 7 + i / 4096) % 26);
        const QString path = home() + QStringLiteral("/read-me.txt");
        write_file(path, QByteArray::fromStdString(text));
        std::string got = "left over";
        const vadodo::ReadResult r = vadodo::read_file_capped(
            path.toStdString(), got, static_cast<unsigned long long>(static_cast<long long>(c.size) - c.cap_less));
        EXPECT_EQ(r.status, c.status) << r.reason;
        EXPECT_EQ(got, r.ok() ? text : std::string());
    }
#ifndef _WIN32
    std::string status;
    ASSERT_TRUE(vadodo::read_file_capped("/proc/self/status", status, 1 << 20).ok());
    EXPECT_NE(status.find("Name:"), std::string::npos) << status;
#endif
}

#ifdef _WIN32
// A pipe of this test's that is never written to: a read from it would wait for ever.
struct SilentPipe {
    SilentPipe() {
        name = QStringLiteral("//./pipe/vantrel-test-%1").arg(GetCurrentProcessId());
        handle = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(name).utf16()),
                                  PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT, PIPE_UNLIMITED_INSTANCES, 0, 0, 0,
                                  nullptr);
    }
    ~SilentPipe() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    QString name;
    HANDLE handle = INVALID_HANDLE_VALUE;
};
#endif

// A record's report path naming a device or a FIFO (on Windows a console or a named pipe) is
// refused without a wait, at start and when the record is looked at.
TEST(DataFiles, HistoryPathsNamingDevicesOrFifosNeverBlock) {
#ifdef _WIN32
    const SilentPipe pipe;
    ASSERT_NE(pipe.handle, INVALID_HANDLE_VALUE);
    const QStringList reports = {QStringLiteral("CONIN$"), pipe.name};
#else
    const QString fifo = home() + QStringLiteral("/report-fifo.txt");
    ASSERT_TRUE(make_fifo(fifo));
    const QStringList reports = {QStringLiteral("/dev/zero"), fifo};
#endif
    QByteArray text;
    for (const QString& report : reports)
        text += "1\t2026-01-01 10:00\tA\t/s/A.ptx\t" + home().toUtf8() + "/A.rpp\t\t" + report.toUtf8() +
                "\tsum\t1\t1\t1\t\t\t\t\n";
    write_file(data_file(QStringLiteral("conversions.tsv")), text);
    vantrel_test::WholeApp b;
    ASSERT_EQ(b.totalConversionCount(), 2);
    for (const Conversion& c : b.conversionsModel()->records()) EXPECT_FALSE(c.summary.contains(QChar(0x1f)));
    b.setSelectedConversion(0);
    b.setSelectedConversion(1);
}

}  // namespace
