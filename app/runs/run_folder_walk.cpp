/*
 * Turns a folder path into the level names of a walk, and the outcome of such a walk into a
 * decision and a message. levels_below works on the path text alone and never looks at the disk.
 * must_refuse and refusal_text both read the same run_folders::Opened, but refusal_text has words
 * for more refusals than must_refuse stops on.
 */
#include "runs/run_folder_walk.h"

#include <QDir>
#include <QFileInfo>

namespace run_folder_walk {

namespace {

QString kind_words(Kind kind) {
    switch (kind) {
    case Kind::project: return QStringLiteral("project folder");
    case Kind::media: return QStringLiteral("media folder");
    case Kind::report: return QStringLiteral("report folder");
    }
    return QStringLiteral("folder");
}

QString shown(const std::string& path) {
    const QString p = QString::fromStdString(path);
    const QString name = QFileInfo(p).fileName();
    // A root such as "/" has no last part, so the whole path is shown instead of empty quotes.
    return name.isEmpty() ? QDir::toNativeSeparators(p) : name;
}

}  // namespace

std::vector<std::string> levels_below(const QString& chosen, const QString& folder) {
    const QString base = QDir::cleanPath(chosen);
    const QString below = QDir::cleanPath(folder);
    std::vector<std::string> out;
    if (below == base) return out;
    // The closing slash keeps "/out2" from passing as below "/out"; a root already ends with one.
    // With "/out" chosen, "/out/a/b" gives "a" and "b".
    const QString prefix = base.endsWith(u'/') ? base : base + u'/';
    if (!below.startsWith(prefix)) return out;
    for (const QString& part : below.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts)) out.push_back(part.toStdString());
    return out;
}

bool must_refuse(const run_folders::Opened& opened) {
    return opened.refusal == run_folders::Refusal::link || opened.refusal == run_folders::Refusal::foreign;
}

QString refusal_text(const run_folders::Opened& opened, const std::vector<Kind>& kinds) {
    // Level -1 takes the first kind and level 0 the second; a level past the end of `kinds` takes
    // the last one.
    const std::size_t at = std::size_t(opened.level + 1);
    const QString kind = kind_words(kinds.empty() ? Kind::project : kinds[std::min(at, kinds.size() - 1)]);
    const QString name = shown(opened.at);
    switch (opened.refusal) {
    case run_folders::Refusal::none: return {};
    case run_folders::Refusal::link:
        // Both values go into one arg call, which fills the places in a single pass, so a "%1" or
        // "%2" within a folder's name stays as it is.
        return QStringLiteral("The %1 \u201c%2\u201d is a link to another place. Nothing was written through it. "
                              "Remove the link, or choose another destination.")
            .arg(kind, name);
    case run_folders::Refusal::foreign:
        return QStringLiteral("The %1 \u201c%2\u201d belongs to another user, in a folder others can write. "
                              "Nothing was written in it. Choose another destination.")
            .arg(kind, name);
    case run_folders::Refusal::not_folder:
        return QStringLiteral("\u201c%1\u201d, where the %2 goes, is not a folder. Nothing was written. Rename it, "
                              "or choose another destination.")
            .arg(name, kind);
    case run_folders::Refusal::unopened:
        return QStringLiteral("The %1 \u201c%2\u201d could not be opened%3. Nothing was written.")
            .arg(kind, name,
                 opened.error.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromStdString(opened.error)));
    }
    return {};
}

QString replaced_text(Kind kind, const QString& folder) {
    return QStringLiteral("The %1 \u201c%2\u201d was replaced while the converter wrote into it. The project was "
                          "not recorded; look in that folder before converting again.")
        .arg(kind_words(kind), QFileInfo(folder).fileName());
}

}  // namespace run_folder_walk
