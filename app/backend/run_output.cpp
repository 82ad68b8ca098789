/*
 * Tells which files beside a project came from a converter run. A caller takes entries_below
 * before the run and passes that set as `before` to new_converter_files or made_by_run afterwards;
 * a file counts when its name fits the project's and its path is not in the set. Paths are
 * compared as text, so both sides go through clean.
 */
#include "backend/run_output.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace run_output {

namespace {

// The count is shared by the whole recursion through `out`, so the cap holds for the tree and not
// per folder. Depth 0 lists the folder's own entries only.
void walk(const QString& folder, int depth, int max_entries, QSet<QString>& out) {
    const QFileInfoList list = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // A folder's own entries first, so the project's folder itself is always listed whole.
    for (const QFileInfo& fi : list) {
        if (out.size() >= max_entries) return;
        out.insert(clean(fi.absoluteFilePath()));
    }
    if (depth <= 0) return;
    // Linked folders are listed but not entered, so a link back to a parent cannot loop.
    for (const QFileInfo& fi : list)
        if (fi.isDir() && !fi.isSymLink()) walk(fi.absoluteFilePath(), depth - 1, max_entries, out);
}

QString stem_of(const QString& fileName) {
    // A leading dot starts no extension: ".rpp" is all stem, while "Song.v2.rpp" splits into
    // "Song.v2" and ".rpp".
    const int dot = fileName.lastIndexOf(u'.');
    return dot <= 0 ? fileName : fileName.left(dot);
}

QString ext_of(const QString& fileName) {
    const int dot = fileName.lastIndexOf(u'.');
    return dot <= 0 ? QString() : fileName.mid(dot);
}

}  // namespace

QString clean(const QString& path) {
    if (path.isEmpty()) return {};
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

QSet<QString> entries_below(const QString& folder, int max_depth, int max_entries) {
    QSet<QString> out;
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) walk(folder, max_depth, max_entries, out);
    return out;
}

bool is_converter_name(const QString& project, const QString& name) {
    const QString file = QFileInfo(project).fileName();
    const QString stem = QRegularExpression::escape(stem_of(file));
    const QString ext = QRegularExpression::escape(ext_of(file));
    static const QString numbered = QStringLiteral("(?: \\(\\d{1,4}\\))?");
    static const QString temp = QStringLiteral("(?:\\.tmp\\d{0,3})?");
    // For "Song.rpp" this takes "Song.rpp", "Song (2).rpp.tmp1" and "Song-vantrel-report.txt", but
    // not "Song2.rpp". Escaping keeps brackets and dots in a project's name literal.
    const QRegularExpression re(QStringLiteral("^") + stem + numbered +
                                QStringLiteral("(?:") + ext + QStringLiteral("|-vantrel-report\\.txt)") +
                                temp + QStringLiteral("$"));
    return re.match(name).hasMatch();
}

QStringList new_converter_files(const QString& project, const QSet<QString>& before) {
    QStringList out;
    const QString folder = QFileInfo(clean(project)).path();
    const QFileInfoList list = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& fi : list) {
        if (fi.isSymLink() || !fi.isFile()) continue;
        const QString path = clean(fi.absoluteFilePath());
        if (before.contains(path) || !is_converter_name(project, fi.fileName())) continue;
        out << path;
    }
    return out;
}

bool made_by_run(const QString& written, const QString& project, const QSet<QString>& before) {
    if (written.isEmpty() || project.isEmpty()) return false;
    const QString w = clean(written);
    const QString p = clean(project);
    const QFileInfo fi(w);
    if (fi.path() != QFileInfo(p).path()) return false;
    // Leaves out the reports and temporary names that is_converter_name also accepts: the suffix
    // of "Song.rpp.tmp1" is "tmp1".
    if (fi.suffix().compare(QStringLiteral("rpp"), Qt::CaseInsensitive) != 0) return false;
    if (!is_converter_name(p, fi.fileName())) return false;
    if (fi.isSymLink() || !fi.isFile()) return false;
    return !before.contains(w);
}

}  // namespace run_output
