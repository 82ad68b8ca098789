// The application's window icon.
#pragma once

#include <QImage>
#include <QVariant>

// Sets `logo` (the application icon ":/icon-256.png" when it is empty) as the application's
// window icon and as the icon of every top-level window titled "vantrel".
void setApplicationIcon(const QImage& logo);

// The image a QML value holds: an image as it is, anything else converted (empty when it
// cannot be).
QImage logoFromVariant(const QVariant& value);
