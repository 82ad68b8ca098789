// What the tests of problem reports and feedback share: the sentence of a service that cannot
// be reached, files read back, report texts compared without their time, the report service's
// scripted answers, records of the history with a problem, and the date and the Desktop folder
// the reports are made with.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include "common/conversion.h"
#include "support/https_test_server.h"
#include "support/test_env.h"

namespace vantrel_test {

inline const QString kUnreachable =
    QStringLiteral("vantrel.com could not be reached. Check the connection and try again.");

// The whole file; "<missing>" when it cannot be read, so a failure names it.
inline QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The text with its "yyyy-MM-dd HH:mm -- " line start replaced, so texts made a minute
// apart compare equal.
inline QString masked(QString text) {
    static const QRegularExpression when(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d -- "),
                                         QRegularExpression::MultilineOption);
    return text.replace(when, QStringLiteral("<when> -- "));
}

// The report service's answer: `status` with `body`.
inline Route answer(int status, const QByteArray& body) {
    Route r;
    r.status = status;
    r.body = body;
    return r;
}

// A record of the run `run` that did not convert, with the problem `problem` under `id`
// (none when both are empty).
inline Conversion record(const QString& name, const QString& id, const QString& problem, int run = 1) {
    Conversion c;
    c.name = name;
    c.problemId = id;
    c.problem = problem;
    c.runId = run;
    c.ok = false;
    c.severity = 2;
    c.when = QStringLiteral("2025-03-01 10:00");
    return c;
}

// The date a report made now is marked with.
inline QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// The Desktop folder of the test's home.
inline QString desktop() { return home() + QStringLiteral("/Desktop"); }

}  // namespace vantrel_test
