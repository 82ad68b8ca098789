/*
 * Stores each flag before emitting changed, so a directly connected slot reads the new value.
 */
#include "common/run_lock.h"

void RunLock::setConverting(bool on) {
    if (converting_ == on) return;
    converting_ = on;
    emit changed();
}

void RunLock::setPaused(bool on) {
    if (paused_ == on) return;
    paused_ = on;
    emit changed();
}
