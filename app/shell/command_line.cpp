// vantrel's answers on the console: read before the application object is made, so they need
// no window and no display.
#include "shell/command_line.h"

#include <cstring>

#include "common/app_version.h"

namespace command_line {

// Arguments are compared whole and others are passed over: "a.ptx --version -h" gives version, "--
// --help" gives none. The search starts at 1 because argv[0] is by convention the program's name.
ConsoleAsk console_ask(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg) continue;
        if (std::strcmp(arg, "--") == 0) break;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) return ConsoleAsk::help;
        if (std::strcmp(arg, "--version") == 0) return ConsoleAsk::version;
    }
    return ConsoleAsk::none;
}

// The list is kept by hand, so an option added or renamed elsewhere must be changed here too.
// --settings-open is listed although console_ask passes over it, as it starts the window and is
// not answered on the console.
QString help_text() {
    return QStringLiteral(
        "Usage: vantrel [options] [session.ptx | folder ...]\n"
        "\n"
        "Opens vantrel's window and adds the Pro Tools sessions named to the queue (a folder adds\n"
        "the sessions in it). With a vantrel already open on the same data folder, that window\n"
        "takes the sessions and this start ends.\n"
        "\n"
        "Options:\n"
        "  -h, --help         Show this help and end.\n"
        "  --version          Show vantrel's version and end.\n"
        "  --settings-open    Start with the conversion settings drawer open.\n"
        "  --                 Every argument after this names a session, even one that starts\n"
        "                     with a dash.\n");
}

// The number is taken from app_version(), so none is written here.
QString version_text() { return QStringLiteral("vantrel ") + app_version() + QLatin1Char('\n'); }

}  // namespace command_line
