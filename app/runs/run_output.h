// What one row's run wrote into its project folder: the folder's entries when the row started,
// the names the converter writes under, and whether a written path is a project the run made.
// Cancel and the history take from here only what the run itself created.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace run_output {

// The clean absolute form of a path ("/" separators, no "." or "..").
QString clean(const QString& path);

// Every entry (files, folders, links; hidden ones too) at most `max_depth` levels below
// `folder`, as clean absolute paths; links are listed, never followed. At most `max_entries`.
QSet<QString> entries_below(const QString& folder, int max_depth = 3, int max_entries = 100000);

// The temporary the converter writes `project` through first: ".tmp" after the name, the name
// cut (at a whole UTF-8 character) where the two would pass 255 bytes.
QString converter_temporary(const QString& project);

// A converter stopped while writing (its window killed, say) leaves the empty file that held
// the project's name with its temporary beside it; the next converter for that name takes both
// over as its own and writes the project there. Such leftovers under the project's name or one
// of its numbered names (the converter takes over the first it comes to) are taken out of
// `before`, so the project written over one counts as this run's. True when there was one.
bool forget_stale_claim(const QString& project, QSet<QString>& before);

// Creates `folder` with its missing parents; gives the levels it made (clean absolute paths).
QStringList make_folder(const QString& folder);

// Whether `name` is one the converter writes for the project `project`: the project itself or a
// numbered name of it ("Song (2).rpp"), their reports ("Song (2)-vantrel-report.txt"), and the
// temporary files it writes them through (a ".tmp" suffix, possibly numbered).
bool is_converter_name(const QString& project, const QString& name);

// The converter's files now in the project's folder that were not there when the row started.
QStringList new_converter_files(const QString& project, const QSet<QString>& before);

// Whether `written` (what the converter's "Wrote:" line names) is a project this run created:
// a REAPER project (".rpp") in the expected project's folder under one of its names, a plain
// file, and not there when the row started.
bool made_by_run(const QString& written, const QString& project, const QSet<QString>& before);

}  // namespace run_output
