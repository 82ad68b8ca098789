// The program's one way of writing a file, for Qt callers: the bytes go through
// vadodo::write_file_safely (a fresh temporary file made exclusively and never through a link,
// flushed and renamed onto the path; a link or anything but a plain file at the path refused).
#pragma once

#include <QByteArray>
#include <QString>

#include "platform.h"

class QImage;

namespace safe_file {

// Native or forward separators alike.
vadodo::WriteResult write(const QString& path, const QByteArray& bytes, bool privateFile = false);

// The image as PNG, through the same writer; false when it could not be encoded or written.
bool save_png(const QImage& image, const QString& path);

}  // namespace safe_file
