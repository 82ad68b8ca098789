/*
 * Ties a run's output to one folder below the one given by --within. hold_project_folder runs
 * before anything is written: it splits the path into levels with levels_below and has the
 * platform layer hold the folder they lead to. project_folder_kept runs after the writing and
 * checks the folder again. The hold itself is process-wide state of the platform layer, so
 * ProjectFolderScope must outlive both calls.
 */
#include "cli/project_folder_hold.h"

#include <exception>
#include <string>
#include <vector>

#include "model/run.h"
#include "platform/output_folder.h"
#include "platform/platform.h"
#include "report/report_file.h"
#include "util/console.h"
#include "util/error_text.h"
#include "writer/project_file.h"

namespace {

bool is_separator(char c) {
#ifdef _WIN32
    // A backslash separates folders only on Windows; elsewhere it is an ordinary character in a
    // name.
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// The levels from `within` down to `folder`, each a plain name; false when `folder` is not
// below `within` so named. `within` loses the separators at its end (a root keeps its own).
bool levels_below(std::string& within, const std::string& folder, std::vector<std::string>& levels) {
    levels.clear();
    // A root ("/", "C:\\") keeps its separator.
    while (within.size() > 1 && is_separator(within.back()) && within[within.size() - 2] != ':') within.pop_back();
    // The same folder is a valid answer with no levels to walk.
    if (folder == within) return true;
    const bool ends_in_separator = !within.empty() && is_separator(within.back());
    if (folder.size() <= within.size() || folder.compare(0, within.size(), within) != 0) return false;
    size_t at = within.size();
    if (!ends_in_separator) {
        // Without this, "/a/musicals" would count as below "/a/music", because the text matches
        // that far.
        if (!is_separator(folder[at])) return false;
        ++at;
    }
    std::string level;
    // Runs one step past the last character so that the final name is stored too: "/a/b/c" below
    // "/a" gives b and c.
    for (; at <= folder.size(); ++at) {
        if (at < folder.size() && !is_separator(folder[at])) {
            level += folder[at];
            continue;
        }
        // An empty level comes from a doubled or trailing separator. Like "." and "..", it is
        // refused rather than tidied up.
        if (level.empty() || level == "." || level == "..") return false;
        levels.push_back(level);
        level.clear();
    }
    return true;
}

std::string project_path(const ConvertOptions& options) {
    return options.output_path.empty() ? default_project_path(options.session_path) : options.output_path;
}

}  // namespace

bool hold_project_folder(const ConvertOptions& options) {
    // Drops a hold left from an earlier run in the same process, even when this run needs none.
    release_output_folder();
    if (options.within_folder.empty() || options.check_only || options.list_only) return true;
    const std::string project = project_path(options);
    std::vector<std::string> levels;
    // A copy, because levels_below trims it while the messages show the folder as the user gave
    // it.
    std::string within = options.within_folder;
    if (!levels_below(within, folder_text(project), levels)) {
        say("\n  %s is not inside \"%s\" (--within), named without \".\" or \"..\".\n"
            "\nCould not write %s (its folder is not inside the folder given; nothing was written)\n",
            project.c_str(), options.within_folder.c_str(), project.c_str());
        return false;
    }
    const FolderHold hold = hold_output_folder(within, levels);
    // The project's files are reached through the handle only when their path names the folder
    // held exactly as its walk does.
    if (hold.ok() && in_output_folder(project)) return true;
    if (hold.ok()) {
        release_output_folder();
        say("\n  %s is not inside \"%s\" (--within) as its walk names it.\n"
            "\nCould not write %s (its folder is not inside the folder given; nothing was written)\n",
            project.c_str(), options.within_folder.c_str(), project.c_str());
        return false;
    }
    say("%s", folder_refusal_text(hold, project, "nothing was written").c_str());
    return false;
}

bool project_folder_kept(const Run& run, const ConvertOptions& options) {
    if (!output_folder_held()) return true;
    const FolderHold now = check_output_folder();
    if (now.ok()) return true;
    const RunStats& stats = run.stats;
    const char* left = "the files this run wrote there were removed";
    // Only a name that was new in this run is removed. A project written over an existing one
    // stays, since removing it would leave the user with neither.
    if (stats.output_name_new && !stats.output_path_in_use.empty()) {
        remove_file(stats.output_path_in_use);
        if (options.write_report) remove_file(report_path_for(stats.output_path_in_use));
    } else if (!stats.output_path_in_use.empty()) {
        left = "the project written over there is kept";
    }
    // Before an output path is settled, the message names the path the options lead to.
    const std::string project = stats.output_path_in_use.empty() ? project_path(options) : stats.output_path_in_use;
    say("%s", folder_refusal_text(now, project, left).c_str());
    return false;
}

ProjectFolderScope::~ProjectFolderScope() {
    if (std::uncaught_exceptions() == 0) release_output_folder();
}
