// One EQ section as the EQ stand-in code designs it, from its fields in one call.
#pragma once
#include "plugins/eq3_standin.h"

namespace testsupport {

// kind 0 bell, 1 shelf, 2 high- or low-pass, 3 notch; high 1 for a high-pass or high shelf;
// order a pass filter's slope in steps of 6 dB per octave.
EqDesign section(int kind, double freq, double gain, double q, int high, int order);

}  // namespace testsupport
