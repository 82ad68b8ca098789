/*
 * Serves the application icon from one of two built-in pictures, the light variant for the id
 * "light" and the other for any other id, scaled to the requested width and height.
 */
#include "images/appicon_provider.h"

#include <algorithm>

QImage AppIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QImage icon(id == QLatin1String("light") ? QStringLiteral(":/icon-light-256.png")
                                                    : QStringLiteral(":/icon-256.png"));
    if (icon.isNull()) return QImage();

    // A missing width falls back to the picture's own and a missing height to the chosen width, so
    // a request giving only a width of 48 yields 48 x 48.
    const int width = requestedSize.width() >= 1 ? std::min(requestedSize.width(), 1024) : icon.width();
    const int height = requestedSize.height() >= 1 ? std::min(requestedSize.height(), 1024) : width;

    QImage result;
    if (width >= icon.width()) {
        result = icon.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        // Halving first keeps small icons sharp; one smooth step at the end gives the size.
        result = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Both halves must still reach the target: a 256-pixel picture asked for at 48 goes to
        // 128, then 64, and stops because 32 is too small.
        while (result.width() / 2 >= width && result.height() / 2 >= height)
            result = result.scaled(result.width() / 2, result.height() / 2, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
        if (result.size() != QSize(width, height))
            result = result.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (size) *size = result.size();
    return result;
}
