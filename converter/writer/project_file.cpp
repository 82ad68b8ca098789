#include "writer/project_file.h"

#include <cstdio>

#include "front/console.h"
#include "phases/run_state.h"
#include "platform/platform.h"

namespace {

constexpr int kMaxNumberedNames = 9999;

void say_could_not_write(const std::string& path) { say("\nCould not write %s\n", path.c_str()); }

}  // namespace

void split_extension(const std::string& path, std::string& stem, std::string& extension) {
    const size_t dot = path.rfind('.');
    const size_t sep = path.find_last_of("/\\");
    if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) {
        stem = path;
        extension.clear();
        return;
    }
    stem = path.substr(0, dot);
    extension = path.substr(dot);
}

std::string default_project_path(const std::string& session_path) {
    std::string stem, extension;
    split_extension(session_path, stem, extension);
    return stem + ".rpp";
}

std::string numbered_path(const std::string& path, int n) {
    std::string stem, extension;
    split_extension(path, stem, extension);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, " (%d)", n);
    return stem + suffix + extension;
}

bool open_project_file(const std::string& output_option, const std::string& session_path,
                       bool overwrite, bool check, ProjectFile& out) {
    out = ProjectFile{};
    const std::string path =
        output_option.empty() ? default_project_path(session_path) : output_option;

    if (check) {
        out.path = null_device_path();
        out.null_device = true;
        out.stream = std::fopen(out.path.c_str(), "wb");
        if (!out.stream) {
            say_could_not_write(out.path);
            return false;
        }
        return true;
    }

    if (overwrite) {
        // Writing over the session would destroy what is being converted.
        if (same_file(path, session_path)) {
            say("\n  %s is the session file itself; it is not written over.\n", path.c_str());
            say_could_not_write(path);
            return false;
        }
        out.path = path;
        out.stream = std::fopen(path.c_str(), "wb");
        if (!out.stream) {
            say_could_not_write(path);
            return false;
        }
        return true;
    }

    CreateResult result = CreateResult::failed;
    std::FILE* stream = create_new_file(path, result);
    std::string chosen = path;
    for (int n = 1; result == CreateResult::exists && n <= kMaxNumberedNames; ++n) {
        chosen = numbered_path(path, n);
        stream = create_new_file(chosen, result);
    }
    if (result == CreateResult::exists) {
        say("\n  %s already exists, and so do all its numbered names up to (%d)\n"
            "  (--overwrite to replace it)\n",
            path.c_str(), kMaxNumberedNames);
        say_could_not_write(path);
        return false;
    }
    if (!stream) {
        say_could_not_write(chosen);
        return false;
    }
    if (chosen != path)
        say("\n  %s already exists - writing %s instead\n  (--overwrite to replace it)\n",
            path.c_str(), chosen.c_str());
    out.path = chosen;
    out.stream = stream;
    return true;
}

bool close_project_file(ProjectFile& file) {
    if (!file.stream) return false;
    bool ok = std::fflush(file.stream) == 0;
    ok = std::ferror(file.stream) == 0 && ok;
    ok = !run_state().stats.project_text_lost && ok;
    ok = std::fclose(file.stream) == 0 && ok;
    file.stream = nullptr;
    if (ok) return true;
    say_could_not_write(file.path);
    if (!file.null_device && is_regular_file(file.path)) std::remove(file.path.c_str());
    return false;
}
