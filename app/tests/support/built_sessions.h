// Sessions the demo session writer makes, and what a whole application made of them: shared by
// the tests that convert with the real converter.
#pragma once

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include "support/whole_app.h"
#include "support/qt_text.h"
#include "support/test_env.h"
#include "queue.h"

namespace vantrel_test {

// A built session in a folder of its own: `<sessions>/<name>/<name>.ptx`.
inline QString demo_session_in(const QString& sessions, const QString& name) {
    const QString folder = sessions + QLatin1Char('/') + name;
    EXPECT_EQ(QProcess::execute(make_demo_session_path(), {folder}), 0);
    QDirIterator it(folder, {QStringLiteral("*.ptx")}, QDir::Files);
    const QString made = it.hasNext() ? it.next() : QString();
    const QString session = folder + QLatin1Char('/') + name + QStringLiteral(".ptx");
    if (!made.isEmpty() && made != session) QFile::rename(made, session);
    return session;
}

// How many successful records the history holds for the session.
inline int successful_records_of(vantrel_test::WholeApp& b, const QString& session) {
    int n = 0;
    for (const Conversion& c : b.conversionsModel()->records()) n += c.ok && c.source == session;
    return n;
}

// The session's row in the queue, or -1.
inline int queue_row_of(vantrel_test::WholeApp& b, const QString& session) {
    const auto& rows = b.queueForTest().rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].path == u(session)) return int(i);
    return -1;
}

}  // namespace vantrel_test
