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

// A point of the density curve: minutes and the density there.
struct CurvePoint {
  double minutes;
  double density;
};
// The density of a sampleable row that is no point mass, at evenly spaced minutes of
// range, with a vertical drop where the kept durations end; empty for other rows.
std::vector<CurvePoint> DensityCurve(const sampling::KeptDistribution& kept, PlotRange range);

// A bar of the samples' histogram over [low, high), its height a density.
struct HistogramBar {
  double low;
  double high;
  double density;
};
// About the square root of the count of bins across range, densities over all samples
// (those outside the range too) so that the bars match the curve.
std::vector<HistogramBar> Histogram(const std::vector<double>& values, PlotRange range);

}  // namespace frontend
