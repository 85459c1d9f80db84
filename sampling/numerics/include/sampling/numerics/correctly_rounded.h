#pragma once

#include "sampling/numerics/extended_float.h"

namespace sampling {

// exp and ln correctly rounded to the Extended format (nearest, ties to even): the
// exact value computed ever more precisely until its rounding is certain.
// ExpCorrectlyRounded gives +infinity past the range and +0 or a subnormal below it;
// LogCorrectlyRounded gives -infinity for +-0 and NaN below zero.
Extended ExpCorrectlyRounded(const Extended& a);
Extended LogCorrectlyRounded(const Extended& x);

}  // namespace sampling
