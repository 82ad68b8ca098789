/*
 * Tells which files in a project's folder a run created, by comparing the folder with a set of
 * paths taken before the converter started. entries_below() takes that set, forget_stale_claim()
 * drops leftovers from it, and new_converter_files() and made_by_run() later test against it. The
 * set is searched by plain text, so paths on both sides have to go through clean().
 */
#include "runs/run_output.h"

#include <QDir>
#include <QFileInfo>

#include "platform.h"

namespace run_output {

namespace {

// A depth of 0 lists the folder's own entries and goes no deeper. The limit is shared through
// `out`, so once it is full each deeper call stops at its first entry.
void walk(const QString& folder, int depth, int max_entries, QSet<QString>& out) {
    const QFileInfoList list = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // A folder's own entries first, so the project's folder itself is always listed whole.
    for (const QFileInfo& fi : list) {
        if (out.size() >= max_entries) return;
        out.insert(clean(fi.absoluteFilePath()));
    }
    if (depth <= 0) return;
    for (const QFileInfo& fi : list)
        if (fi.isDir() && !fi.isSymLink()) walk(fi.absoluteFilePath(), depth - 1, max_entries, out);
}

// Only the last dot counts: "Song.v2.rpp" gives "Song.v2". A name whose only dot comes first, such
// as ".rpp", is all stem, and ext_of() then gives nothing.
QString stem_of(const QString& fileName) {
    const int dot = fileName.lastIndexOf(u'.');
    return dot <= 0 ? fileName : fileName.left(dot);
}

QString ext_of(const QString& fileName) {
    const int dot = fileName.lastIndexOf(u'.');
    return dot <= 0 ? QString() : fileName.mid(dot);
}

}  // namespace

// Links are not resolved, so a path that does not exist yet works too and a link keeps its own
// name.
QString clean(const QString& path) {
    if (path.isEmpty()) return {};
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

QSet<QString> entries_below(const QString& folder, int max_depth, int max_entries) {
    QSet<QString> out;
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) walk(folder, max_depth, max_entries, out);
    return out;
}

namespace {

bool ascii_digit(QChar c) { return c >= u'0' && c <= u'9'; }

// The end of a name after the project's own part: nothing, or a temporary file's ".tmp" with
// up to three digits.
bool temp_tail(QStringView rest) {
    if (rest.isEmpty()) return true;
    if (!rest.startsWith(u".tmp")) return false;
    rest = rest.mid(4);
    if (rest.size() > 3) return false;
    for (QChar c : rest)
        if (!ascii_digit(c)) return false;
    return true;
}

// After the stem and its number: the project's extension or the report's ending, then the tail.
bool kind_and_tail(QStringView rest, QStringView ext) {
    // With a project that has no extension, `ext` is empty and matches anything; the report's
    // ending then fails as a tail and is caught by the second test.
    static constexpr QStringView report = u"-vantrel-report.txt";
    if (rest.startsWith(ext) && temp_tail(rest.mid(ext.size()))) return true;
    return rest.startsWith(report) && temp_tail(rest.mid(report.size()));
}

}  // namespace

// For "Song.rpp", the name "Song (2).rpp.tmp1" leaves " (2).rpp.tmp1" after the stem; the number
// is passed over and ".rpp.tmp1" is extension and tail. Case matters throughout.
bool is_converter_name(const QString& project, const QString& name) {
    const QString file = QFileInfo(project).fileName();
    const QString stem = stem_of(file);
    const QString ext = ext_of(file);
    if (!name.startsWith(stem)) return false;
    const QStringView rest = QStringView(name).mid(stem.size());
    if (kind_and_tail(rest, ext)) return true;
    // A numbered name: " (" with one to four digits and ")".
    if (!rest.startsWith(u" (")) return false;
    // Digits are read from index 2 to 5. " (12345)" stops at the fifth digit, which is not ")",
    // and is refused.
    qsizetype i = 2;
    while (i < rest.size() && i < 6 && ascii_digit(rest[i])) ++i;
    if (i == 2 || i >= rest.size() || rest[i] != u')') return false;
    return kind_and_tail(rest.mid(i + 1), ext);
}

QStringList new_converter_files(const QString& project, const QSet<QString>& before) {
    QStringList out;
    const QString folder = QFileInfo(clean(project)).path();
    const QFileInfoList list = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& fi : list) {
        // isFile() follows links, so a link to a file has to be ruled out by itself.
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
    // is_converter_name() also accepts reports and temporaries, so the extension is what makes
    // this a project.
    if (fi.suffix().compare(QStringLiteral("rpp"), Qt::CaseInsensitive) != 0) return false;
    if (!is_converter_name(p, fi.fileName())) return false;
    if (fi.isSymLink() || !fi.isFile()) return false;
    return !before.contains(w);
}

QString converter_temporary(const QString& project) {
    // The limit counts UTF-8 bytes, not characters: a name of 251 bytes still takes ".tmp" whole,
    // one of 252 loses at least its last byte.
    constexpr qsizetype kMaxName = 255;
    const qsizetype sep = project.lastIndexOf(u'/');
    const QString folder = project.left(sep + 1);
    const QByteArray name = project.mid(sep + 1).toUtf8();
    if (name.size() + 4 <= kMaxName) return project + QStringLiteral(".tmp");
    qsizetype keep = kMaxName - 4;
    // Back over the continuation bytes of a character the cut would split.
    for (int k = 0; k < 3 && keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80; ++k) --keep;
    if ((static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) keep = kMaxName - 4;
    return folder + QString::fromUtf8(name.left(keep)) + QStringLiteral(".tmp");
}

bool forget_stale_claim(const QString& project, QSet<QString>& before) {
    const QString p = clean(project);
    if (p.isEmpty()) return false;
    const QString folder = QFileInfo(p).path();
    const QString ext = ext_of(QFileInfo(p).fileName());
    bool forgot = false;
    // The loop goes over a copy because it removes from `before` on the way.
    const QSet<QString> names = before;
    for (const QString& path : names) {
        const QFileInfo claim(path);
        if (claim.path() != folder || !claim.fileName().endsWith(ext)) continue;
        if (!is_converter_name(p, claim.fileName())) continue;
        // A claim is an empty plain file with its temporary beside it. An empty project without
        // one stays in `before` and is not taken for this run's.
        if (claim.isSymLink() || !claim.isFile() || claim.size() != 0) continue;
        const QFileInfo temp(converter_temporary(path));
        if (temp.isSymLink() || !temp.isFile()) continue;
        before.remove(path);
        before.remove(clean(temp.filePath()));
        forgot = true;
    }
    return forgot;
}

QStringList make_folder(const QString& folder) {
    QStringList missing;
    // Collects the missing levels from the deepest up, before anything is made. For /a/b/c with
    // only /a there, that is /a/b/c, then /a/b.
    for (QString d = QFileInfo(folder).absoluteFilePath(); !d.isEmpty() && !QFileInfo::exists(d);
         d = QFileInfo(d).path()) {
        missing.append(QDir::cleanPath(d));
        // A root is its own parent, so a missing one would keep the loop going for ever.
        if (QFileInfo(d).path() == d) break;
    }
    vadodo::RealFileOps().mkdir_p(folder.toStdString());
    QStringList made;
    // Lists only levels that are folders now, so a creation that failed halfway reports just what
    // exists.
    for (const QString& d : missing)
        if (QFileInfo(d).isDir()) made.append(d);
    return made;
}

}  // namespace run_output
