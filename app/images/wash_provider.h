// The "wash" image provider: a soft vertical colour wash with dither noise, described entirely
// by its id "width/height/ground/tint/peak" (colours as hex digits without "#"). The same id
// always gives the same pixels. Holds no state, so calls may run in parallel.
#pragma once

#include <QQuickImageProvider>

class WashImageProvider : public QQuickImageProvider {
public:
    WashImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
