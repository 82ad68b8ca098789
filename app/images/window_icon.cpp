/*
 * Sets the icon for the application, then directly on the matching windows that exist at the time
 * of the call. It needs a running QGuiApplication, since it makes a QPixmap.
 */
#include "images/window_icon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QWindow>

void setApplicationIcon(const QImage& logo) {
    const QImage image = logo.isNull() ? QImage(QStringLiteral(":/icon-256.png")) : logo;
    const QIcon icon(QPixmap::fromImage(image));
    QGuiApplication::setWindowIcon(icon);
    const QList<QWindow*> windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows)
        if (window->title() == QLatin1String("vantrel")) window->setIcon(icon);
}

QImage logoFromVariant(const QVariant& value) { return value.value<QImage>(); }
