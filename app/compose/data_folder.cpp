#include "compose/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <string>

#include "appstate.h"
#include "platform.h"

namespace compose {

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

bool is_dir(const QString& path) { return QFileInfo(path).isDir(); }

// A rename that never replaces an existing file or folder.
bool rename_new(const QString& from, const QString& to) {
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) return false;
    return QDir().rename(from, to);
}

void print_line(const QByteArray& line) {
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

// Older versions kept their data in <parent>/Vantrel/vantrel or <parent>/Vantrel/sesquin. The
// old folder moves in as a whole when there is no data folder yet, else entry by entry; a
// data folder that already holds settings is never touched.
void migrate_data_folder(const QString& data) {
    const QString parent = QFileInfo(data).path();
    QString old = parent + QStringLiteral("/Vantrel/vantrel");
    if (!is_dir(old)) old = parent + QStringLiteral("/Vantrel/sesquin");
    if (!is_dir(old)) return;
    if (QFileInfo::exists(data + QStringLiteral("/vantrel.cfg")) ||
        QFileInfo::exists(data + QStringLiteral("/sesquin.cfg")))
        return;

    const QString moving = parent + QStringLiteral("/vantrel-moving");
    bool ok = rename_new(old, moving);
    if (ok) {
        QDir().rmdir(parent + QStringLiteral("/Vantrel"));  // only when empty
        if (!QFileInfo::exists(data)) {
            ok = rename_new(moving, data);
        } else {
            const QStringList entries = QDir(moving).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
            for (const QString& e : entries)
                if (!rename_new(moving + QLatin1Char('/') + e, data + QLatin1Char('/') + e)) ok = false;
            QDir().rmdir(moving);  // only when empty
        }
    }
    print_line(QByteArray("data folder: ") + (ok ? "moved" : "could NOT move") + ' ' +
               old.toLocal8Bit() + " -> " + data.toLocal8Bit() + '\n');
}

// A folder whose name differs from "vantrel" only in case becomes the data folder, but only
// while no folder of exactly that name exists: on a case-sensitive file system the two are
// different folders, and the real one is never replaced.
void fix_data_folder_case(const QString& data) {
    const QString parent = QFileInfo(data).path();
    const QStringList names = QDir(parent).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    if (names.contains(QStringLiteral("vantrel"))) return;
    for (const QString& name : names) {
        if (name.compare(QStringLiteral("vantrel"), Qt::CaseInsensitive) != 0) continue;
        const QString temp = parent + QStringLiteral("/vantrel-renaming");
        const bool ok = rename_new(parent + QLatin1Char('/') + name, temp) && rename_new(temp, data);
        print_line(QByteArray("data folder: ") + (ok ? "corrected" : "could NOT correct") +
                   " the name " + name.toLocal8Bit() + " -> vantrel\n");
        if (ok) return;
    }
}

}  // namespace

QString settleDataFolder() {
    const std::string dir = vadodo::app_data_dir(vadodo::env_appdata(), vadodo::running_on_windows(),
                                                 vadodo::running_on_macos(), "vantrel");
    const QString data = q(dir);
    migrate_data_folder(data);
    fix_data_folder_case(data);
    vadodo::RealFileOps().mkdir_p(dir);
    const std::string cfg = dir + "/vantrel.cfg";
    const std::string old_cfg = dir + "/sesquin.cfg";
    if (!vadodo::file_exists(cfg) && vadodo::file_exists(old_cfg))
        QFile::rename(QString::fromStdString(old_cfg), QString::fromStdString(cfg));
    return data;
}

}  // namespace compose
