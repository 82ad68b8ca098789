#include "common/perf_trace.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>

qint32 g_geomBuilds = 0;
qint32 g_rowTops = 0;
qint32 g_collapsedAsks = 0;

namespace {

int g_perf_on = -1;  // -1 until read

// The clock of the first-frame print; the gaps are told on it too, so every printed time
// compares with every other.
QElapsedTimer g_process_clock;
std::atomic<qint32> g_window_frames{0};

QHash<QString, QPair<qint32, double>> g_marks;

QElapsedTimer g_beat_clock;
qint64 g_last_beat = 0;
bool g_beat_started = false;

// Frame recording; the frame handler runs on the thread that swaps the frames.
QMutex g_frameLock;
QElapsedTimer g_frame_clock;
QList<qint64> g_frameTimes;
bool g_frameRecording = false;
bool g_hooked = false;

QString shortest(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

void beat() {
    const qint64 now = g_beat_clock.elapsed();
    const qint64 gap = now - g_last_beat;
    g_last_beat = now;
    if (gap > 60) {
        QString marks;
        for (auto it = g_marks.cbegin(); it != g_marks.cend(); ++it)
            marks += QStringLiteral(" %1=%2/%3ms").arg(it.key()).arg(it.value().first).arg(shortest(it.value().second));
        std::fprintf(stderr, "PERF gap %lld ms at %lld: geomBuilds=%ld rowTops=%ld collapsedAsks=%ld%s\n",
                     static_cast<long long>(gap),
                     static_cast<long long>(g_process_clock.isValid() ? g_process_clock.elapsed() : now),
                     static_cast<long>(g_geomBuilds),
                     static_cast<long>(g_rowTops), static_cast<long>(g_collapsedAsks), marks.toUtf8().constData());
        std::fflush(stderr);
    }
    g_geomBuilds = 0;
    g_rowTops = 0;
    g_collapsedAsks = 0;
    g_marks.clear();
}

void frame_swapped() {
    QMutexLocker lock(&g_frameLock);
    if (g_frameRecording) g_frameTimes.append(g_frame_clock.elapsed());
}

void report_frames(const QByteArray& label, qint64 t0) {
    QList<qint64> times;
    {
        QMutexLocker lock(&g_frameLock);
        times = g_frameTimes;
        g_frameRecording = false;
    }
    QByteArray gaps;
    qint64 previous = t0;
    for (qint64 t : times) {
        gaps += " +" + QByteArray::number(t - previous);
        previous = t;
    }
    std::fprintf(stderr, "PERF frames after %s: %d drawn, gaps(ms):%s\n", label.constData(),
                 static_cast<int>(times.size()), gaps.constData());
    std::fflush(stderr);
}

}  // namespace

bool perfOn() {
    if (g_perf_on < 0) g_perf_on = qEnvironmentVariableIsSet("PTX_PERF") ? 1 : 0;
    return g_perf_on == 1;
}

void perfSetOnForTest(bool on) { g_perf_on = on ? 1 : 0; }

void perfHeartbeat(QObject* owner) {
    if (!perfOn() || g_beat_started || !owner) return;
    g_beat_started = true;
    g_beat_clock.start();
    auto* timer = new QTimer(owner);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, beat);
    timer->start();
}

void perfAddMark(const QString& name, double ms) {
    if (!perfOn()) return;
    auto it = g_marks.find(name);
    if (it == g_marks.end()) it = g_marks.insert(name, qMakePair(qint32(0), 0.0));
    it->first += 1;
    it->second += ms;
}

void perfFrames(const char* label) {
    if (!perfOn()) return;
    if (!g_hooked) {
        g_frame_clock.start();
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (auto* scene = qobject_cast<QQuickWindow*>(w))
                QObject::connect(scene, &QQuickWindow::frameSwapped, scene, frame_swapped, Qt::DirectConnection);
        g_hooked = true;
    }
    qint64 t0 = 0;
    {
        QMutexLocker lock(&g_frameLock);
        g_frameTimes.clear();
        g_frameRecording = true;
        t0 = g_frame_clock.elapsed();
    }
    const QByteArray text(label ? label : "");
    QTimer::singleShot(800, QCoreApplication::instance(), [text, t0] { report_frames(text, t0); });
}


void perfClockStart() { g_process_clock.start(); }
qint64 perfClockMs() { return g_process_clock.isValid() ? g_process_clock.elapsed() : 0; }

namespace {

QQuickItem* find_item(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    const QList<QQuickItem*> kids = item->childItems();
    for (QQuickItem* kid : kids)
        if (QQuickItem* found = find_item(kid, name)) return found;
    return nullptr;
}

// With PTX_PERF=rows, the queue list's drawn rows, top to bottom as laid out: "PERF rows <ms>
// <y>+<height>#<queue row>:<state line> ...", printed after a frame whenever it changed since
// the last print. A tool that drives a run reads from it whether rows were drawn over each other.
void print_queue_rows(QQuickWindow* window) {
    static QPointer<QQuickItem> list;
    static QByteArray last;
    if (!list) list = find_item(window->contentItem(), QStringLiteral("queueList"));
    if (!list) return;
    const QVariant content = list->property("contentItem");
    auto* rows = content.value<QQuickItem*>();
    if (!rows) return;
    QList<QQuickItem*> kids = rows->childItems();
    std::sort(kids.begin(), kids.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    // Only what the list shows: rows kept ready above and below it are not drawn.
    const qreal top = list->property("contentY").toReal();
    const qreal bottom = top + list->height();
    QByteArray line;
    for (QQuickItem* row : kids) {
        if (!row->isVisible() || row->opacity() <= 0 || row->height() <= 0) continue;
        if (row->y() + row->height() <= top || row->y() >= bottom) continue;
        QQuickItem* state = find_item(row, QStringLiteral("stateLine"));
        if (!state) continue;
        // A row the view has laid out, or one fading out as it leaves: a row still being made,
        // parked at the top until the view places it, is not drawn.
        QQuickItem* placed = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, placed),
                                  Q_ARG(int, row->property("rowIndex").toInt()));
        if (placed != row && row->opacity() >= 1) continue;
        const QString text = state->property("line").toString();
        line += ' ' + QByteArray::number(row->y(), 'f', 1) + '+' + QByteArray::number(row->height(), 'f', 1) +
                '#' + QByteArray::number(row->property("rowIndex").toInt()) + ':' +
                text.left(40).replace(QLatin1Char(' '), QLatin1Char('_')).toUtf8();
    }
    if (line == last) return;
    last = line;
    std::fprintf(stderr, "PERF rows %lld%s\n", static_cast<long long>(g_process_clock.elapsed()), line.constData());
    std::fflush(stderr);
}

}  // namespace

void perfWatchWindow(QQuickWindow* window) {
    if (!perfOn() || !window) return;
    if (!g_process_clock.isValid()) g_process_clock.start();
    perfHeartbeat(window);
    // The frame's own time, from the animations' step to the swap, while the frames are drawn
    // on the interface thread (the marks are kept there only).
    static QElapsedTimer frame_clock;
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [] { frame_clock.start(); },
                     Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        if (frame_clock.isValid() && QThread::currentThread() == QCoreApplication::instance()->thread())
            perfAddMark(QStringLiteral("frame"), frame_clock.nsecsElapsed() / 1e6);
    }, Qt::DirectConnection);
    if (qEnvironmentVariable("PTX_PERF") == QLatin1String("rows"))
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [window] { print_queue_rows(window); },
                         Qt::QueuedConnection);
    // Counted on the thread that swaps; the first frame is printed from the interface thread.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] { ++g_window_frames; },
                     Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window] {
        static bool printed = false;
        if (printed) return;
        printed = true;
        std::fprintf(stderr, "PERF first frame %lld\n", static_cast<long long>(g_process_clock.elapsed()));
        std::fflush(stderr);
        auto* second = new QTimer(window);
        second->setInterval(1000);
        QObject::connect(second, &QTimer::timeout, second, [] {
            std::fprintf(stderr, "PERF frames %d at %lld\n", static_cast<int>(g_window_frames.exchange(0)),
                         static_cast<long long>(g_process_clock.elapsed()));
            std::fflush(stderr);
        });
        second->start();
    }, Qt::QueuedConnection);
}
