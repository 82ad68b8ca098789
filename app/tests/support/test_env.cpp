#include "support/test_env.h"

#include <QDir>
#include <QFile>

namespace vantrel_test {

void set_private_home(const QString& dir) {
    const QString home_dir = dir + QStringLiteral("/home");
    const QString tmp_dir = dir + QStringLiteral("/tmp");
    const QString run_dir = dir + QStringLiteral("/run");
    for (const QString& d : {home_dir, tmp_dir, run_dir}) QDir().mkpath(d);
    QFile::setPermissions(run_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home_dir.toLocal8Bit());
    qputenv("TMPDIR", tmp_dir.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", run_dir.toLocal8Bit());
}

QString home() { return qEnvironmentVariable("HOME"); }

QString sesquin_path() { return QStringLiteral(SESQUIN_BINARY); }
QString vantrel_path() { return QStringLiteral(VANTREL_BINARY); }
QString make_demo_session_path() { return QStringLiteral(MAKE_DEMO_SESSION_BINARY); }
QString shared_dir() {
    const QString env = qEnvironmentVariable("SESQUIN_SHARED");
    return env.isEmpty() ? QStringLiteral(VANTREL_SHARED_DIR) : env;
}

}  // namespace vantrel_test
