/*
 * Decodes the icon resource to a QImage first, so a failed read ends in an empty icon before any
 * pixmap is made.
 */
#include "shell/app_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace app_icon {

QIcon window_icon() {
    QImageReader reader(QStringLiteral(":/icon-256.png"), QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) return QIcon();
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace app_icon
