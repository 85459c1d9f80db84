/*
 * Maps progress to a truncated whole percentage of the span from minimum to maximum.
 */
#include "frontend/gauge.h"

#include <algorithm>

namespace frontend {

int GaugePercent(long long minValue, long long maxValue, long long progress) {
  if (maxValue <= minValue) return 0;
  const long long clamped = std::clamp(progress, minValue, maxValue);
  return static_cast<int>((clamped - minValue) * 100 / (maxValue - minValue));
}

}  // namespace frontend
