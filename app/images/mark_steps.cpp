/*
 * Both public calls hold the mutex throughout and share one kept bitmap, so a reduction that comes
 * during a prefetch waits, then starts from its result.
 */
#include "images/mark_steps.h"

#include <utility>

MarkSteps::MarkSteps(QByteArray encoded) : encoded(std::move(encoded)) {}

QImage MarkSteps::decoded() const {
    if (encoded.isEmpty()) return QImage();
    return QImage::fromData(encoded).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage MarkSteps::to(const QSize& target) {
    const std::lock_guard<std::mutex> hold(mutex);
    // A halved step serves a target no larger than itself: the full bitmap's halving would have
    // passed through it.
    if (kept.isNull() || (halved && (kept.width() < target.width() || kept.height() < target.height()))) {
        kept = decoded();
        halved = false;
    }
    if (kept.isNull()) return kept;
    // Integer halves: a 100 by 100 bitmap for a 30 by 30 target stops at 50, as 25 would fall
    // short. The final scaling to 30 is returned but not kept.
    while (kept.width() / 2 >= target.width() && kept.height() / 2 >= target.height()) {
        kept = kept.scaled(kept.width() / 2, kept.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        halved = true;
    }
    return kept.size() != target ? kept.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : kept;
}

void MarkSteps::prefetch() {
    const std::lock_guard<std::mutex> hold(mutex);
    if (!kept.isNull()) return;
    kept = decoded();
    halved = false;
}
