/*
 * Turns the id's fields into one opaque image, whatever size is requested: ground and tint are
 * blended once a row, with the tint fading downwards along a Gaussian curve, and noise is added to
 * each pixel before rounding. An unreadable side becomes 1, a colour black and the peak 0; only
 * too few fields or a failed allocation give a null image.
 */
#include "images/wash_provider.h"

#include <QColor>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

int washSide(const QString& field) {
    bool ok = false;
    const int value = field.toInt(&ok);
    return ok ? std::clamp(value, 1, 8000) : 1;
}

QColor washColour(const QString& hex) {
    const QColor colour(QLatin1Char('#') + hex);
    return colour.isValid() ? colour : QColor(Qt::black);
}

}  // namespace

QImage WashImageProvider::requestImage(const QString& id, QSize* size, const QSize&) {
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() < 5) return QImage();
    const int width = washSide(parts[0]);
    const int height = washSide(parts[1]);
    const QColor ground = washColour(parts[2]);
    const QColor tint = washColour(parts[3]);
    bool ok = false;
    double peak = parts[4].toDouble(&ok);
    if (!ok || !std::isfinite(peak)) peak = 0;

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return QImage();
    const double g[3] = {double(ground.red()), double(ground.green()), double(ground.blue())};
    const double t[3] = {double(tint.red()), double(tint.green()), double(tint.blue())};
    // The fade scales with the height: at 1000 rows sigma is 161.2, so row 161 keeps about 0.61 of
    // the peak.
    const double sigma = height * 0.62 * 0.26;

    // Triangular dither from one generator carried through the whole image in reading order.
    std::uint32_t state = 0x9e3779b9u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int y = 0; y < height; ++y) {
        const double z = y / sigma;
        const double a = std::exp(-0.5 * z * z) * peak;
        double exact[3];
        for (int c = 0; c < 3; ++c) exact[c] = g[c] + (t[c] - g[c]) * a;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t u1 = next();
            const std::uint32_t u2 = next();
            // Two 24-bit draws put d in [-1, 1). The channels share it, so they shift together: an
            // exact 100.25 becomes 99, 100 or 101.
            const double d = double(u1 + u2) * (1.0 / 16777216.0) - 1.0;
            int channel[3];
            for (int c = 0; c < 3; ++c)
                channel[c] = int(std::clamp(std::floor(exact[c] + d + 0.5), 0.0, 255.0));
            line[x] = qRgb(channel[0], channel[1], channel[2]);
        }
    }
    if (size) *size = image.size();
    return image;
}
