// The folders a row writes into, named as a walk below the folder the user chose: the project's
// folder (and the report's own folder) before its converter starts, the media folder before its
// copy; and the row's message when a level of such a walk is refused.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "platform/run_folders.h"

namespace run_folder_walk {

// What a level of a walk is, for the row's message.
enum class Kind { project, media, report };

// The levels that lead from `chosen` down to `folder` (clean absolute paths); empty when
// `folder` is not below `chosen`.
std::vector<std::string> levels_below(const QString& chosen, const QString& folder);

// Whether the walk met a level that must never be entered (a link, another user's folder). A
// level that is missing, cannot be made or is not a folder is left to the writer that follows,
// which fails on it in its own words.
bool must_refuse(const run_folders::Opened& opened);

// The row's message for a refused walk whose levels are of the kinds given, one per level (the
// chosen folder itself counts as the first kind).
QString refusal_text(const run_folders::Opened& opened, const std::vector<Kind>& kinds);

// The row's message when its folder was no longer the one checked after the converter wrote.
QString replaced_text(Kind kind, const QString& folder);

}  // namespace run_folder_walk
