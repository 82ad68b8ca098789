// Linux (and other POSIX) implementation of the converter's OS layer.
#ifndef _WIN32
#include "platform/platform.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

const char* null_device_path() { return "/dev/null"; }

std::string program_folder(const std::string& argv0) {
    size_t sep = argv0.find_last_of("/\\");
    if (sep != std::string::npos) return argv0.substr(0, sep);
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string exe(buf, static_cast<size_t>(n));
        size_t s = exe.rfind('/');
        if (s != std::string::npos) return s == 0 ? std::string("/") : exe.substr(0, s);
    }
    return ".";
}

bool is_regular_file(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool pause_on_exit_default() { return false; }

std::string environment_value(const char* name) {
    const char* v = name ? std::getenv(name) : nullptr;
    return v ? std::string(v) : std::string();
}

bool environment_has(const char* name) { return name && std::getenv(name) != nullptr; }
#endif
