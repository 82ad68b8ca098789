#include "shell/geometry_dump.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform.h"

namespace geometry_dump {
namespace {

QString num(double v) { return QString::number(std::lround(v)); }

QString rect_text(const QRectF& r) {
    return num(r.x()) + QLatin1Char(' ') + num(r.y()) + QLatin1Char(' ') + num(r.width()) +
           QLatin1Char(' ') + num(r.height());
}

// The name a line of the file goes by: the item's own objectName, else its nearest named
// ancestor's with "/" and the type.
QString label_of(const QQuickItem* item) {
    if (!item->objectName().isEmpty()) return item->objectName();
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem())
        if (!up->objectName().isEmpty()) return up->objectName() + QStringLiteral("/-");
    return QStringLiteral("-");
}

bool shown(const QQuickItem* item) { return item->isVisible() && item->opacity() > 0.0; }

// One line per named or cut item on screen:
//   item NAME X Y W H VX VY VW VH E (the scene rectangle; the span across and the span up and
//                                    down that no clipping ancestor cuts, each measured apart;
//                                    whether it takes input)
//   cut NAME TEXT                   (a text line elided or clipped by its own width)
//   flick NAME CONTENT_W W CONTENT_H H
// The room clipping ancestors leave, across and up-down apart (an axis with right < left, or
// bottom < top, leaves none).
struct Room {
    double left, right, top, bottom;
};

void walk(const QQuickItem* item, const Room& clip, QString& out) {
    if (!shown(item)) return;
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Across and up-down apart: a column scrolled out of sight below is still whole across.
    const Room here{std::max(scene.left(), clip.left), std::min(scene.right(), clip.right),
                    std::max(scene.top(), clip.top), std::min(scene.bottom(), clip.bottom)};
    const QRectF seen(here.left, here.top, std::max(0.0, here.right - here.left),
                      std::max(0.0, here.bottom - here.top));
    const bool named = !item->objectName().isEmpty();
    if (named)
        out += QStringLiteral("item ") + item->objectName() + QLatin1Char(' ') + rect_text(scene) +
               QLatin1Char(' ') + rect_text(seen) + QLatin1Char(' ') +
               QLatin1Char(item->isEnabled() ? '1' : '0') + QLatin1Char('\n');
    const QVariant truncated = item->property("truncated");
    if (truncated.isValid() && truncated.toBool()) {
        QString text = item->property("text").toString();
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        out += QStringLiteral("cut ") + label_of(item) + QLatin1Char(' ') + text + QLatin1Char('\n');
    }
    if (named && item->inherits("QQuickFlickable"))
        out += QStringLiteral("flick ") + item->objectName() + QLatin1Char(' ') +
               num(item->property("contentWidth").toDouble()) + QLatin1Char(' ') + num(item->width()) +
               QLatin1Char(' ') + num(item->property("contentHeight").toDouble()) + QLatin1Char(' ') +
               num(item->height()) + QLatin1Char('\n');
    const Room inner = item->clip() ? here : clip;
    for (const QQuickItem* child : item->childItems()) walk(child, inner, out);
}

QString dump(QQuickWindow* window) {
    // The drawer: 0 closed, 1 moving, 2 open at its full height.
    const auto* drawer = qobject_cast<const QQuickItem*>(window->property("settingsDrawer").value<QObject*>());
    int drawer_state = 0;
    if (drawer && drawer->property("open").toBool())
        drawer_state = std::abs(drawer->height() - drawer->implicitHeight()) < 0.5 ? 2 : 1;
    QString out = QStringLiteral("window ") + QString::number(window->width()) + QLatin1Char(' ') +
                  QString::number(window->height()) + QStringLiteral(" settled ") +
                  QString::number(window->property("sizeSettled").toBool() ? 1 : 0) +
                  QStringLiteral(" view ") + QString::number(window->property("mainView").toInt()) +
                  QStringLiteral(" drawer ") +
                  QString::number(drawer_state) + QLatin1Char('\n');
    const Room all{0, double(window->width()), 0, double(window->height())};
    walk(window->contentItem(), all, out);
    // The popups' layer lies beside the content item.
    for (const QQuickItem* child : window->contentItem()->parentItem()
                                       ? window->contentItem()->parentItem()->childItems()
                                       : QList<QQuickItem*>())
        if (child != window->contentItem()) walk(child, all, out);
    return out;
}

}  // namespace

void watch(QQuickWindow* window, const QString& path) {
    QPointer<QQuickWindow> w(window);
    auto last = std::make_shared<QString>();
    auto pending = std::make_shared<bool>(false);
    // A state that draws nothing (the window's opening settled) is caught by a slow beat.
    const auto write = [w, path, last, pending] {
        *pending = false;
        if (!w) return;
        QString now = dump(w);
        if (now == *last) return;
        *last = now;
        vadodo::write_text_file_atomic(path.toStdString(), now.toStdString());
    };
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [w, write, pending] {
            if (*pending) return;
            *pending = true;
            QTimer::singleShot(0, w, write);
        },
        Qt::QueuedConnection);
    auto* beat = new QTimer(window);
    beat->setInterval(250);
    QObject::connect(beat, &QTimer::timeout, window, write);
    beat->start();
}

}  // namespace geometry_dump
