/*
 * Converts Qt paths and bytes to the standard strings that the shared writer takes.
 */
#include "common/safe_file.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

namespace safe_file {

vadodo::WriteResult write(const QString& path, const QByteArray& bytes, bool privateFile) {
    vadodo::WriteOptions options;
    options.private_file = privateFile;
    return vadodo::write_file_safely(QDir::fromNativeSeparators(path).toStdString(), bytes.toStdString(), options);
}

bool save_png(const QImage& image, const QString& path) {
    QByteArray png;
    QBuffer buffer(&png);
    // The image is encoded wholly in memory first, so a failed encoding leaves the file at the
    // path untouched.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
    return write(path, png).ok();
}

}  // namespace safe_file
