// The plain forms of double_kernels-inl.h's kernels: one lane of the baseline target.
#include <hwy/highway.h>

#include "sampling/numerics/double_kernels-inl.h"
#include "sampling/numerics/double_kernels.h"

// Compiled under the baseline target's attributes, as the kernels are, so that they
// inline here.
HWY_BEFORE_NAMESPACE();
namespace sampling {

DoubleDouble ExpDoubleDouble(double aHigh, double aLow) {
  namespace hn = hwy::HWY_NAMESPACE;
  const HWY_NAMESPACE::OneLane d;
  const auto x = HWY_NAMESPACE::ExpDoubleDouble(d, hn::Set(d, aHigh), hn::Set(d, aLow));
  return {hn::GetLane(x.hi), hn::GetLane(x.lo)};
}

}  // namespace sampling
HWY_AFTER_NAMESPACE();
