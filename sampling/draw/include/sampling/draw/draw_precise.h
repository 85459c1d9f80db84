#pragma once

#include "sampling/draw/draw_defined.h"

namespace sampling {

// DrawStepDefined's outcome and value for the steps the double-double path leaves
// undecided (their value lies next to a rounding boundary of double): exp in about
// 100 bits decides the defining 64-bit exp almost always, and the sum and the tests
// that follow are then done exactly. kUndecided where even that does not decide.
DrawStep TryDrawStepPrecise(const DrawRow& row, float z, double& value);

}  // namespace sampling
