/*
 * Installs shell scripts named sesquin, writes session files for them and reads back the calls
 * they logged. The folder ties these together: the log is argv.log beside the script, so the path
 * an installer returns is what the log readers take.
 */
#include "support/fake_converter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace vantrel_test {

QString install_fake_converter(const QString& dir, bool full_help) {
    QDir().mkpath(dir);
    const QString target = dir + QStringLiteral("/sesquin");
    // QFile::copy does not overwrite, so a script from an earlier install has to go first.
    QFile::remove(target);
    QFile::copy(QStringLiteral(VANTREL_SOURCE_DIR "/app/tests/support/sesquin"), target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadUser | QFile::ExeUser);
    // The marker outlives a call, so installing with full help must delete one left in the same
    // folder.
    const QString marker = dir + QStringLiteral("/nohelp");
    if (full_help) {
        QFile::remove(marker);
    } else {
        QFile f(marker);
        f.open(QIODevice::WriteOnly);
    }
    return target;
}

QString fake_dir() { return home() + QStringLiteral("/tool"); }
QString sessions_dir() { return home() + QStringLiteral("/sessions"); }

QByteArray fake_session_bytes(const QString& mode) {
    // The literal is split because a hex escape takes in every hex digit after it; joined, the
    // digits would become part of the escape.
    return QByteArray("\x03" "01010101") + mode.toLatin1() + '\n';
}

QString make_fake_session(const QString& dir, const QString& name, const QString& mode) {
    const QString folder = dir + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".ptx");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(fake_session_bytes(mode));
    return path;
}

QList<QStringList> fake_converter_calls(const QString& converter) {
    QList<QStringList> calls;
    QFile f(QFileInfo(converter).absolutePath() + QStringLiteral("/argv.log"));
    // A log that cannot be opened reads as no calls.
    if (!f.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty()) calls.append(QString::fromUtf8(line).split(QLatin1Char('\t')));
    return calls;
}

QList<QStringList> fake_conversion_calls(const QString& converter) {
    QList<QStringList> out;
    // Fields 0 and 1 are the nice and merged values, so c[2] is the first argument: "nice=0,
    // merged=1, --help" is dropped, as is a call without arguments.
    for (const QStringList& c : fake_converter_calls(converter))
        if (c.size() > 2 && c[2] != QLatin1String("--help") && c[2] != QLatin1String("--version"))
            out.append(c);
    return out;
}

QString install_look_converter(const QString& dir) {
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/sesquin");
    // The loop takes the argument after -o as the project, and ${out%.*} cuts its extension:
    // a/b.rpp gives a/b-vantrel-report.txt. Help and version calls are logged but exit 0 before
    // any report is written.
    write_file(path,
               "#!/bin/sh\n"
               "here=$(cd \"$(dirname \"$0\")\" && pwd)\n"
               "line=$(printf 'nice=%s\\tmerged=1' \"$(nice)\"; for a in \"$@\"; do printf '\\t%s' \"$a\"; done)\n"
               "printf '%s\\n' \"$line\" >>\"$here/argv.log\"\n"
               "case \"$1\" in --help|--version) exit 0 ;; esac\n"
               "prev=; out=\n"
               "for a in \"$@\"; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n"
               "printf 'source   %s\\n3 tracks (3 audio/aux, 0 instrument), 1 clips, 0 MIDI notes\\n\\n"
               "NEEDS A LOOK\\n  Tempo map simplified - ramps became steps\\n    bar 12\\n\\nPRIVACY\\n' \"$1\""
               " >\"${out%.*}-vantrel-report.txt\"\n"
               "echo 'Not written (--check).'\n"
               "exit 3\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

}  // namespace vantrel_test
