// Test environment helpers shared by vantrel's tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "support/qt_text.h"

namespace vantrel_test {

// Points HOME, TMPDIR and XDG_RUNTIME_DIR (mode 0700) at folders inside `dir`, creating them;
// on Windows also USERPROFILE, APPDATA (inside the home), TEMP and TMP.
void set_private_home(const QString& dir);

// The current test's private HOME.
QString home();

// The current test's vantrel data folder: `<home>/.config/vantrel`, or `%APPDATA%/vantrel` on
// Windows.
QString data_dir();

// A symbolic link at `link` to `target`; false when the system would not make one. Under Wine
// a link to a folder is made on the Unix side, as a Linux user would plant it.
bool make_symlink(const QString& target, const QString& link);

// Whether this system makes symbolic links at all (asked once). Wine's CreateSymbolicLinkW is a
// stub that makes nothing, so under Wine the cases that plant a link are skipped.
bool symlinks_work();
inline constexpr const char* kNoSymlinks =
    "this system makes no symbolic links (Wine's CreateSymbolicLinkW is a stub that makes nothing)";

// Whether a symbolic link to a folder can be made here: also under Wine, which shows a Unix
// link to a folder as a reparse point.
bool folder_symlinks_work();
// Whether a move of a link to a folder moves the link itself, as Windows and Linux do; Wine
// moves the folder it names.
bool folder_links_move_as_themselves();

// A second name `link` of the file `target` (a hard link); false when the system would not
// make one.
bool make_hardlink(const QString& target, const QString& link);

// A FIFO at `path`; false where the system has none a folder can hold (Windows).
bool make_fifo(const QString& path);
bool fifos_work();

// What is at a name, asked without following a link there.
struct NameFacts {
    bool exists = false;
    bool link = false;   // a symbolic link (on Windows any reparse point)
    bool plain = false;  // a plain file
    quint64 id = 0;      // the file's identity on its volume (inode, or Windows' file index)
    unsigned mode = 0;   // permission bits (0 on Windows, which has none)
};
NameFacts name_facts(const QString& path);
// Whether files carry permission bits (not on Windows).
bool permission_bits();
inline bool is_link(const QString& path) { return name_facts(path).link; }
inline bool is_plain(const QString& path) { return name_facts(path).plain; }

// Whether the tests may run the converter and the demo session maker built in this tree: not in
// the Windows test folder, which holds neither make_demo_session.exe nor a converter the tests
// are set up to run under Wine.
bool converter_runs();
inline constexpr const char* kNoConverterRuns =
    "runs the converter on demo sessions, which the Windows test run under Wine does not provide";

// Whether a folder's missing write permission stops this process (not for root; not on
// Windows, where a folder's read-only mark does not bind what is written inside it).
bool permissions_bind();

// Paths of the programs built in this tree.
QString sesquin_path();
QString vantrel_path();
QString make_demo_session_path();
QString shared_dir();

// Sets, in the current HOME's vantrel.cfg, what keeps a started vantrel
// program from reaching past this machine: no update check at launch, the usage question
// answered, and the service on a closed port of 127.0.0.1. Other keys are kept.
void quiet_program_config();

// Turns the event loop (every 5 ms) until `done` holds; false when `ms` pass first.
bool wait_until(const std::function<bool()>& done, int ms = 30000);

// Asks `ready` every 50 ms without turning this program's event loop, for what another process
// does; false when `ms` pass first.
bool poll_until(const std::function<bool()>& ready, int ms);

// Writes `bytes` to `path`, creating its folder, and gives `path` back; a file that cannot be
// opened fails the test.
QString write_file(const QString& path, const QByteArray& bytes);

// The whole file; empty when it cannot be read.
QByteArray read_file(const QString& path);

// The start of a Pro Tools session as the signature test reads it.
inline const QByteArray kSessionHead = QByteArray("\x03", 1) + "0010111100101011" + QByteArray(40, 'x');

// `<home>/<rel>`, and a file written there (its folder made); by default one that starts as a
// session does.
QString home_path(const QString& rel);
QString write_home_file(const QString& rel, const QByteArray& bytes = kSessionHead);

}  // namespace vantrel_test
