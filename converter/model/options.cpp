#include "model/options.h"

#include "util/version.h"
#include "platform/platform.h"


std::string plugins_txt_path(const std::string& program_path) {
    // The platform layer falls back to the running executable's folder when the program was
    // started without a folder in argv[0], so the table is found beside the program rather than
    // in whatever folder the console happens to be in.
    return program_folder(program_path) + "/sesquin-plugins.txt";
}

std::string version_text() {
    std::string version = kSesquinVersion;
    std::string base = version, suffix;
    size_t dash = version.find('-');
    if (dash != std::string::npos) {
        base = version.substr(0, dash);
        suffix = version.substr(dash + 1);
    }
    size_t dots = 0;
    for (char c : base) dots += (c == '.');
    if (dots == 2 && base.size() >= 2 && base.compare(base.size() - 2, 2, ".0") == 0)
        base.erase(base.size() - 2);
    for (char& c : suffix)
        if (c == '-' || c == '.') c = ' ';
    return suffix.empty() ? base : base + " " + suffix;
}
