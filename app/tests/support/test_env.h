// Test environment helpers shared by vantrel's tests.
#pragma once

#include <QString>
#include <QStringList>

namespace vantrel_test {

// Points HOME, TMPDIR and XDG_RUNTIME_DIR (mode 0700) at folders inside `dir`, creating them.
void set_private_home(const QString& dir);

// The current test's private HOME.
QString home();

// Paths of the programs built in this tree.
QString sesquin_path();
QString vantrel_path();
QString make_demo_session_path();
QString shared_dir();

}  // namespace vantrel_test
