#pragma once

#include <cstdint>

#include "sampling/draw/draw_defined.h"

namespace sampling {

// Where a row's draw step keeps a deviate, as bounds on a key that its outcome is
// monotone in. Every operation of the step rounds monotonically, so with key = sign * z
// (sign that of sigma, +1 for sigma = 0) a larger key never turns a redraw into a keep:
// the kept keys are those up to some float. A key at or below keptUpTo is kept, one at
// or above redrawnFrom redrawn, and only the ones between (NaN among them) need the
// draw step itself. Both bounds are checked with the exact step, never assumed.
struct KeepThreshold {
  float sign = 1.0f;
  float keptUpTo = 0.0f;
  float redrawnFrom = 0.0f;
};

// The bounds for a row: from an estimate in double, both checked with DrawStepByTiers
// (two steps), or where that fails or the row's numbers are out of the usual range, by
// bisecting the floats of [-16, 16] with it (every polar deviate lies inside: |z| is
// at most sqrt(-2 ln 2^-62), below 9.3). Rows whose numbers are not all finite get
// bounds that leave every deviate to the draw step.
KeepThreshold FindKeepThreshold(const DrawRow& row);

// FindKeepThreshold in two steps, so that the draw steps of many rows' checks can run
// side by side: the estimate, then the bounds from the verdicts of the row's draw step
// (DrawStepByTiers, or any tier chain with its results) at the keys sign * keptUpTo and
// sign * redrawnFrom, where the estimate asks for them.
struct KeepThresholdEstimate {
  enum class Kind {
    kFound,   // bounds are the row's
    kCheck,   // bounds, if the step keeps keptUpTo and redraws redrawnFrom
    kBisect,  // the estimate cannot tell: bisection (bounds.sign)
  };
  Kind kind = Kind::kBisect;
  KeepThreshold bounds;
};
KeepThresholdEstimate EstimateKeepThreshold(const DrawRow& row);
// The verdicts are read only for kCheck: whether the step keeps each of the two keys.
KeepThreshold FinishKeepThreshold(const DrawRow& row, const KeepThresholdEstimate& estimate,
                                  bool keptUpToKept, bool redrawnFromKept);

enum class KeepByThreshold { kKeep, kRedraw, kAsk };

inline KeepByThreshold DecideByThreshold(const KeepThreshold& threshold, float z) {
  const float key = threshold.sign * z;
  if (key <= threshold.keptUpTo) return KeepByThreshold::kKeep;
  if (key >= threshold.redrawnFrom) return KeepByThreshold::kRedraw;
  return KeepByThreshold::kAsk;
}

}  // namespace sampling
