// Developer timing prints on standard error, switched on by the environment variable PTX_PERF
// (any value, also empty): a 50 ms heartbeat that reports stalls with the named time marks
// and counters of the interval, and the frame timing after a library view change. Without
// the variable every call does nothing.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

class QObject;
class QQuickWindow;

// Counters of the current heartbeat interval, incremented by the library view.
extern qint32 g_geomBuilds;
extern qint32 g_rowTops;
extern qint32 g_collapsedAsks;

// Whether PTX_PERF is set; read once, on first need.
bool perfOn();
// Test hook: decides the switch without the environment.
void perfSetOnForTest(bool on);

// Starts the heartbeat, once per process; its timer is a child of `owner`.
void perfHeartbeat(QObject* owner);

// Adds one call of `ms` milliseconds to the mark `name` of the current interval.
void perfAddMark(const QString& name, double ms);

// Adds the time from its making to its end to the mark `name`; nothing without PTX_PERF.
class PerfScope {
public:
    explicit PerfScope(const char* name) : name_(name) {
        if (perfOn()) clock_.start();
    }
    ~PerfScope() {
        if (clock_.isValid()) perfAddMark(QString::fromLatin1(name_), clock_.nsecsElapsed() / 1e6);
    }
    PerfScope(const PerfScope&) = delete;
    PerfScope& operator=(const PerfScope&) = delete;

private:
    const char* name_;
    QElapsedTimer clock_;
};

// Records the frames drawn in the next 800 ms and then prints their gaps under `label`.
void perfFrames(const char* label);

// Starts the clock of the first-frame print; called first thing in main.
void perfClockStart();
// Milliseconds on that clock.
qint64 perfClockMs();

// Watches the main window: "PERF first frame <ms>" at its first frame (since perfClockStart),
// then "PERF frames <n> at <ms>" each second, with PTX_PERF=rows the queue list's drawn
// rows whenever a frame shows them changed ("PERF rows"), and the heartbeat.
void perfWatchWindow(QQuickWindow* window);
