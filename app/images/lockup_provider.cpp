#include "images/lockup_provider.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStringList>
#include <QSvgRenderer>
#include <QThreadPool>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "images/mark_steps.h"

namespace {

const QString kLockupPath = QStringLiteral(":/logos/vantrel-lockup.svg");
const QString kTaglinePath = QStringLiteral(":/logos/vantrel-lockup-tagline.svg");
// The plain lockup's height in design units.
constexpr double kLockupUnits = 1270.0;
constexpr int kMaxWidth = 8000;
constexpr int kMaxLockupHeight = 4000;
constexpr int kMaxCanvasHeight = 5600;
const QColor kInkFallback(0xe6, 0xe6, 0xea);
const QColor kTaglineFallback(0xa3, 0xa3, 0xab);

// The patterns are made per call: a compiled pattern shared between the GUI thread and the
// image-loading thread is state we would have to guard.
QRegularExpression heightPattern() {
    return QRegularExpression(QStringLiteral(R"re(viewBox="\s*[-\d.]+\s+[-\d.]+\s+[\d.]+\s+([\d.]+)")re"));
}
QRegularExpression sizePattern() {
    return QRegularExpression(QStringLiteral(R"re(viewBox="\s*[-\d.]+\s+[-\d.]+\s+([\d.]+)\s+([\d.]+)")re"));
}
QRegularExpression markPattern() {
    return QRegularExpression(QStringLiteral(
        R"re(<image\s+href="data:image/png;base64,([A-Za-z0-9+/=]+)"\s+x="([-\d.]+)"\s+y="([-\d.]+)"\s+width="([\d.]+)"\s+height="([\d.]+)"\s*/>)re"));
}
QRegularExpression taglinePattern() { return QRegularExpression(QStringLiteral(R"re(<path id="tagline"[^>]*/>)re")); }
QRegularExpression viewBoxPattern() { return QRegularExpression(QStringLiteral(R"re(viewBox="[^"]+")re")); }

QByteArray readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

// Adds 0.5 and truncates, saturating at the ends of int.
int roundUp(double value) {
    const double v = std::floor(value + 0.5);
    if (!(v > double(INT_MIN))) return std::isnan(v) ? 0 : INT_MIN;
    if (v >= double(INT_MAX)) return INT_MAX;
    return int(v);
}

// Rounds half away from zero, saturating.
int roundAway(double value) {
    const double v = std::round(value);
    if (!(v > double(INT_MIN))) return std::isnan(v) ? 0 : INT_MIN;
    if (v >= double(INT_MAX)) return INT_MAX;
    return int(v);
}

// A decimal field; one that does not parse, or is not finite, counts as 0.
double number(const QString& field) {
    bool ok = false;
    const double v = field.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QColor colourOr(const QString& hex, const QColor& fallback) {
    const QColor colour(QLatin1Char('#') + hex);
    return colour.isValid() ? colour : fallback;
}

QImage transparentImage(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Draws an SVG text stretched over an image of `size`: what the "svg" image reader does, without
// the reader's allocation limit (128 MiB), which the largest canvas (8000 x 5600) exceeds.
// Null when the text is not SVG.
QImage renderSvg(const QByteArray& svg, const QSize& size) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return QImage();
    QImage image = transparentImage(size);
    if (image.isNull()) return image;
    QPainter p(&image);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// Every covered pixel takes `colour` and keeps its coverage.
void silhouette(QImage& image, const QColor& colour) {
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), colour);
}

// The plain lockup's resource, read once: the mark is a bitmap, taken out of the SVG, decoded
// and scaled by the renders, so the SVG renderer draws only the outlines. The resource is the
// same for every picture, so it is read once, by whichever thread asks first (the others wait
// for it).
struct DecodedLockup {
    QString outlines;    // the SVG text without the mark
    QByteArray markPng;  // the mark's PNG; empty when the SVG has none
    QRectF markRect;     // where the mark lies, in design units
};

const DecodedLockup& decodedLockup() {
    static const DecodedLockup lockup = [] {
        DecodedLockup d;
        d.outlines = QString::fromUtf8(readResource(kLockupPath));
        const QRegularExpressionMatch m = markPattern().match(d.outlines);
        if (m.hasMatch()) {
            d.markPng = QByteArray::fromBase64(m.captured(1).toLatin1());
            d.markRect = QRectF(number(m.captured(2)), number(m.captured(3)),
                                number(m.captured(4)), number(m.captured(5)));
            d.outlines.remove(m.capturedStart(0), m.capturedLength(0));
        }
        return d;
    }();
    return lockup;
}

// The mark's steps, shared by every render.
MarkSteps& markSteps() {
    static MarkSteps steps(decodedLockup().markPng);
    return steps;
}

}  // namespace

LockupImageProvider::LockupImageProvider(bool withTagline)
    : QQuickImageProvider(QQuickImageProvider::Image), withTagline(withTagline) {
    // The first picture is asked for while the window's first frame is made: the mark is
    // decoded before that, on a worker, while the window's types are still being compiled.
    QThreadPool::globalInstance()->start([] { markSteps().prefetch(); });
}

LockupImageProvider::~LockupImageProvider() = default;

double LockupImageProvider::viewH(const QString& svg) {
    const QRegularExpressionMatch m = heightPattern().match(svg.left(600));
    if (m.hasMatch()) {
        const double h = m.captured(1).toDouble();
        if (h > 0) return h;
    }
    return 1.0;
}

double LockupImageProvider::aspect() {
    const QByteArray data = readResource(kLockupPath);
    const QRegularExpressionMatch m = sizePattern().match(QString::fromLatin1(data.left(600)));
    if (!m.hasMatch()) return 0.0;
    const double w = m.captured(1).toDouble();
    const double h = m.captured(2).toDouble();
    return h > 0 ? w / h : 0.0;
}

double LockupImageProvider::tagRatio() {
    const QByteArray data = readResource(kTaglinePath);
    if (data.isEmpty()) return 1.0;
    return viewH(QString::fromLatin1(data.left(600))) / kLockupUnits;
}

QImage LockupImageProvider::render(const QString& ink, const QSize& requestedSize) {
    const DecodedLockup& lockup = decodedLockup();
    const QString& text = lockup.outlines;
    const double a = aspect();
    if (text.isEmpty() || !(a > 0)) return QImage();

    int w = 0;
    int h = 0;
    if (requestedSize.height() < 1) {
        w = requestedSize.width() >= 1 ? requestedSize.width() : roundUp(a * 128);
        h = roundUp(w / a);
    } else {
        h = requestedSize.height();
        w = requestedSize.width() >= 1 ? requestedSize.width() : roundUp(h * a);
    }
    w = std::clamp(w, 1, kMaxWidth);
    h = std::clamp(h, 1, kMaxLockupHeight);

    const double vh = viewH(text);
    const QRectF& markRect = lockup.markRect;

    QImage image = renderSvg(text.toUtf8(), QSize(w, h));
    if (image.isNull()) image = transparentImage(QSize(w, h));

    if (!lockup.markPng.isEmpty()) {
        const double sy = h / vh;
        const double sx = w / (vh * a);
        const QRectF target(markRect.x() * sx, markRect.y() * sy, markRect.width() * sx,
                            markRect.height() * sy);
        // Never larger than the biggest canvas, whatever the resource says.
        const QSize pixels(std::clamp(roundAway(target.width()), 1, kMaxWidth),
                           std::clamp(roundAway(target.height()), 1, kMaxCanvasHeight));
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage mark = markSteps().to(pixels);
        if (!mark.isNull()) p.drawImage(target, mark);
    }
    silhouette(image, colourOr(ink, kInkFallback));
    return image;
}

QImage LockupImageProvider::compose(const QString& id, QSize* size, const QSize& requestedSize) {
    const QStringList f = id.split(QLatin1Char('/'));
    QImage image = render(f.value(0), requestedSize);
    if (image.isNull()) return image;

    if (f.size() >= 8 && f[1] == QLatin1String("tile")) {
        const double s = image.height() / kLockupUnits;
        const double side = number(f[6]) * s;
        const double left = number(f[4]) * s - side / 2;
        const double top = number(f[5]) * s - side / 2;
        const double corner = side * number(f[7]);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(left, top, side, side), corner, corner, Qt::AbsoluteSize);

        QImage art = f[3].compare(f[0], Qt::CaseInsensitive) == 0 ? image.copy()
                                                                 : render(f[3], image.size());
        if (art.isNull()) art = transparentImage(image.size());
        QImage mask = transparentImage(image.size());
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(tile, Qt::white);
        }
        {
            QPainter p(&art);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, mask);
        }
        if (f.size() >= 9 && !f[8].isEmpty() && f[8].compare(f[0], Qt::CaseInsensitive) != 0) {
            const QImage markColoured = render(f[8], image.size());
            const QRectF leftPart(0, 0, left + side / 2, image.height());
            if (!markColoured.isNull() && leftPart.width() > 0) {
                QPainter p(&image);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(leftPart, markColoured, leftPart);
            }
        }
        if (f.size() >= 10 && !f[9].isEmpty())
            recolorAntenna(image, mask, s, QColor(QLatin1Char('#') + f[9]));
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(tile, QColor(QLatin1Char('#') + f[2]));
            p.drawImage(0, 0, art);
        }
    }
    if (size) *size = image.size();
    return image;
}

void LockupImageProvider::recolorAntenna(QImage& image, const QImage& tileMask, double scale,
                                         const QColor& colour) {
    const int w = image.width();
    const int h = image.height();
    if (w < 1 || h < 1 || tileMask.size() != image.size()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage mask = tileMask.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const auto alphaAt = [&](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
    };
    const auto outsideTile = [&](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb*>(mask.constScanLine(y))[x]) < 128;
    };
    const auto fillable = [&](int x, int y) { return alphaAt(x, y) >= 13 && outsideTile(x, y); };

    const int x0 = std::clamp(roundAway(575 * scale), 0, w - 1);
    const int yFirst = std::max(0, roundAway(70 * scale));
    const int yLast = std::min(roundAway(200 * scale), h - 1);
    int seedY = -1;
    for (int y = yFirst; y <= yLast; ++y) {
        if (fillable(x0, y)) {
            seedY = y;
            break;
        }
    }
    if (seedY < 0) return;

    // Flood fill over the 4-connected opaque pixels outside the tile, with an explicit stack.
    std::vector<std::uint8_t> visited(std::size_t(w) * std::size_t(h), 0);
    std::vector<std::pair<int, int>> stack;
    visited[std::size_t(seedY) * w + x0] = 1;
    stack.emplace_back(x0, seedY);
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        const int nx[4] = {x - 1, x + 1, x, x};
        const int ny[4] = {y, y, y - 1, y + 1};
        for (int i = 0; i < 4; ++i) {
            if (nx[i] < 0 || ny[i] < 0 || nx[i] >= w || ny[i] >= h) continue;
            std::uint8_t& seen = visited[std::size_t(ny[i]) * w + nx[i]];
            if (seen || !fillable(nx[i], ny[i])) continue;
            seen = 1;
            stack.emplace_back(nx[i], ny[i]);
        }
    }

    // "Near the stroke": a visited pixel within two pixels both ways (a 5 x 5 box, clipped),
    // found with a row pass and then a column pass over the visited map.
    std::vector<std::uint8_t> rows(visited.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int dx = std::max(0, x - 2); dx <= std::min(w - 1, x + 2); ++dx)
                if (visited[std::size_t(y) * w + dx]) {
                    rows[std::size_t(y) * w + x] = 1;
                    break;
                }
    const int r = colour.red();
    const int g = colour.green();
    const int b = colour.blue();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0 || !outsideTile(x, y)) continue;
            bool near = false;
            for (int dy = std::max(0, y - 2); dy <= std::min(h - 1, y + 2) && !near; ++dy)
                near = rows[std::size_t(dy) * w + x] != 0;
            if (near) line[x] = qPremultiply(qRgba(r, g, b, alpha));
        }
    }
}

QImage LockupImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    if (!withTagline) return compose(id, size, requestedSize);

    const double r = tagRatio();
    const double a = aspect();
    const int height = requestedSize.height() >= 1 ? requestedSize.height() : 256;
    const int canvasHeight = std::min(height, kMaxCanvasHeight);
    int width = requestedSize.width() >= 1 ? requestedSize.width() : roundUp(height / r * a);
    width = std::clamp(width, 1, kMaxWidth);
    const int lockupHeight = std::max(1, roundUp(canvasHeight / r));

    const int slash = id.indexOf(QLatin1Char('/'));
    const QString lockupId = slash < 0 ? QString() : id.mid(slash + 1);
    const QImage lockup = compose(lockupId, nullptr, QSize(width, lockupHeight));

    QImage canvas = transparentImage(QSize(width, canvasHeight));
    QPainter p(&canvas);
    if (!lockup.isNull()) p.drawImage(0, 0, lockup);

    const QString text = QString::fromUtf8(readResource(kTaglinePath));
    const QRegularExpressionMatch tag = taglinePattern().match(text);
    const QRegularExpressionMatch box = viewBoxPattern().match(text.left(600));
    if (tag.hasMatch() && box.hasMatch()) {
        const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" %1>%2</svg>")
                                .arg(box.captured(0), tag.captured(0));
        const int taglineHeight = std::clamp(roundUp(lockupHeight * r), 1, kMaxCanvasHeight);
        QImage tagline = renderSvg(svg.toUtf8(), QSize(width, taglineHeight));
        if (!tagline.isNull()) {
            silhouette(tagline, colourOr(id.section(QLatin1Char('/'), 0, 0), kTaglineFallback));
            p.drawImage(0, 0, tagline);
        }
    }
    p.end();
    if (size) *size = canvas.size();
    return canvas;
}
