// The brand lockup image provider: the mark and the product word (and, as "lockuptag", the
// tagline below them) drawn from the compiled-in SVG resources in any colours and at any pixel
// size. Every picture is a silhouette: each element is painted in one colour and keeps only the
// artwork's coverage.
//
// A "lockup" id is "ink[/tile/tileColour/tileArtColour/centreX/centreY/side/corner
// [/markColour[/antennaColour]]]" (colours as hex digits without "#", geometry in design units
// of the 1270-unit-high lockup); a "lockuptag" id is the tagline's colour, "/", and a "lockup"
// id. No state besides the tagline switch; the plain lockup's resource is read once for all
// requests, and its mark decoded on a worker as soon as the first provider is made (then kept
// only as far reduced as the renders need it, see MarkSteps).
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

class LockupImageProvider : public QQuickImageProvider {
public:
    explicit LockupImageProvider(bool withTagline);
    ~LockupImageProvider() override;

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The view box height in the first 600 characters of an SVG text; 1.0 without one.
    static double viewH(const QString& svg);
    // Width over height of the plain lockup's view box; 0.0 when it cannot be read.
    static double aspect();
    // The tagline version's height over the plain lockup's; 1.0 without the tagline resource.
    static double tagRatio();
    // The plain lockup in one colour at the requested size (either side may be missing);
    // null when the resource cannot be read.
    static QImage render(const QString& ink, const QSize& requestedSize);
    // The plain lockup with the colours and the tile of a "lockup" id.
    static QImage compose(const QString& id, QSize* size, const QSize& requestedSize);
    // Recolours the mark's antenna stroke (the opaque pixels outside the tile reached from the
    // seed column) and its faint edge, in place. `scale` is pixels per design unit.
    static void recolorAntenna(QImage& image, const QImage& tileMask, double scale, const QColor& colour);

private:
    bool withTagline;
};
