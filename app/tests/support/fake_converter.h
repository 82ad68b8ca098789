// The fake converter of the run tests (support/sesquin, a shell script) and its fixture
// sessions: a file with the session sniff header followed by the mode word the script acts on.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantrel_test {
class WholeApp;
}

namespace vantrel_test {

// Copies the fake converter into `dir` (created when missing) as an executable named
// "sesquin" and returns its path. With full_help false its --help lists no optional switch
// (neither the gated ones nor --progress and --usage-json).
QString install_fake_converter(const QString& dir, bool full_help = true);

// A converter that writes, beside the project it is given, a report whose NEEDS A LOOK section
// lists one problem, and then exits with 3; it logs its arguments like the fake. Installed in
// `dir` (created when missing) as "sesquin"; its path.
QString install_look_converter(const QString& dir);

// Where the tests install a converter (`<home>/tool`) and write their sessions
// (`<home>/sessions`).
QString fake_dir();
QString sessions_dir();

// The content of a fake session: the sniff header, then the mode word the script acts on.
QByteArray fake_session_bytes(const QString& mode);

// Writes `<dir>/<name>/<name>.ptx` holding the sniff header and the mode word ("ok", "fail",
// "crash", "hang", "silent", "problem", "rename", "nohelp", "long", "longfail", ...; see
// support/sesquin) and returns its path.
QString make_fake_session(const QString& dir, const QString& name, const QString& mode);

// The lines the fake converter at `converter` logged, one per call: "nice=N", "merged=0|1",
// then its arguments, split at tabs.
QList<QStringList> fake_converter_calls(const QString& converter);

// Only the conversion calls (not --help or --version).
QList<QStringList> fake_conversion_calls(const QString& converter);

// Sets converter.path in `b`'s vantrel.cfg to `path` (the fake or the real converter) and has
// `b` read the file again, as a user setting it would, and waits for `b`'s look-up of it (its
// help and build); a file that cannot be saved fails the test.
void set_converter(vantrel_test::WholeApp& b, const QString& path);

}  // namespace vantrel_test
