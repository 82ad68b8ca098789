/*
 * Fills an EqDesign field by field from plain arguments; `high` is narrowed to a byte, nothing is
 * range-checked.
 */
#include "support/eq_design.h"

#include <cstdint>

namespace testsupport {

EqDesign section(int kind, double freq, double gain, double q, int high, int order) {
    EqDesign d;
    d.kind = kind;
    d.freq = freq;
    d.gain = gain;
    d.q = q;
    d.high = static_cast<uint8_t>(high);
    d.order = order;
    return d;
}

}  // namespace testsupport
