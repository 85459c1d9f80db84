#pragma once

#include "sampling/numerics/double_kernels.h"

namespace sampling {

// The double-double exp and the float ln written out in plain doubles, one operation
// after another, with the float's bits read as a float: the kernels' operations as their
// bounds are derived, for the lanes of every target to be compared with bit for bit.
DoubleDouble ExpDoubleDoublePlain(double aHigh, double aLow);
double LogOfFloatPlain(float x);

}  // namespace sampling
