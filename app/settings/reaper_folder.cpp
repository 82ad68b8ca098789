/*
 * Walks the candidate reaper.ini files in order and takes the first projects folder named, or
 * builds a default under Documents.
 */
#include "settings/reaper_folder.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

#include "platform.h"

ReaperFolder find_reaper_folder() {
    bool any_read = false;
    for (const std::string& ini : vadodo::reaper_ini_candidates(vadodo::env_appdata(), vadodo::env_home())) {
        std::string text;
        if (!vadodo::read_text_file(ini, text)) continue;
        // Set even if this file names no folder: it separates "REAPER without that setting" from
        // "no settings found".
        any_read = true;
        std::string dir = vadodo::reaper_default_project_dir(text);
        if (!dir.empty()) return {std::move(dir), false};
    }
    if (!any_read) return {};
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) return {};
    return {QDir::toNativeSeparators(docs + QStringLiteral("/REAPER Media")).toStdString(), true};
}
