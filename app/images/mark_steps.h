// A bitmap reduced for many target sizes, the way the brand lockup draws its mark: decoded at
// its full size (premultiplied), halved while both halves still reach the target, then scaled
// once to it. Only the step the last reduction halved down to is kept, not the full bitmap (the
// lockup's mark is some 4 MiB decoded; the window's lockups use a few dozen KiB of it): a
// target that halves further goes on from the kept step, one that needs a larger step decodes
// the image again. The pixels are those of reducing the full bitmap either way. Safe to use
// from several threads.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <mutex>

class MarkSteps {
public:
    // `encoded` is the image file's bytes (any format QImage reads).
    explicit MarkSteps(QByteArray encoded);

    // The bitmap reduced to `target`; null when it cannot be decoded.
    QImage to(const QSize& target);
    // Decodes the full bitmap ahead of the first reduction, unless a step is kept already.
    void prefetch();

private:
    QImage decoded() const;

    const QByteArray encoded;
    std::mutex mutex;
    QImage kept;
    bool halved = false;
};
