#pragma once

#include <vector>

#include "sampling/statistics/kept_distribution.h"

namespace frontend {

// The minutes a row's plot spans: its kept durations from the 0.05% to the 99.95%
// quantile, and the maximum too where it cuts them, with a margin on both sides.
struct PlotRange {
  double low = 0.0;
  double high = 1.0;
};
PlotRange PlotRangeFor(const sampling::KeptDistribution& kept, double maxDuration);

// Round tick values, 1, 2 or 5 times a power of ten apart, about count of them
// within [low, high].
std::vector<double> TickValues(double low, double high, int count);

}  // namespace frontend
