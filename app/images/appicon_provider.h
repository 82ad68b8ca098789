// The "appicon" image provider: the application icon in its dark-theme ("icon") or light-theme
// ("light") variant at any size up to 1024 pixels. Holds no state, so the engine may call it
// from its image-loading thread.
#pragma once

#include <QQuickImageProvider>

class AppIconProvider : public QQuickImageProvider {
public:
    AppIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
