// Watching a converter process for its end.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QProcess>

// Calls `ended` once `proc` ends: when it finishes, or, when it could not start, on a later
// turn of the event loop (after the caller's start() returned). `current(proc)` says whether
// the caller still waits for this process; an end it no longer waits for is dropped.
template <class Current, class Ended>
void on_process_end(QObject* owner, QProcess* proc, Current current, Ended ended) {
    QObject::connect(proc, &QProcess::finished, owner, [proc, current, ended] {
        if (current(proc)) ended();
    });
    QObject::connect(proc, &QProcess::errorOccurred, owner, [owner, proc, current, ended](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        QMetaObject::invokeMethod(
            owner,
            [guard = QPointer<QProcess>(proc), current, ended] {
                if (guard && current(guard.data())) ended();
            },
            Qt::QueuedConnection);
    });
}
