#include "frontend/plot_geometry.h"

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

constexpr int kCurvePoints = 400;
constexpr double kMargin = 0.05;
// A maximum that cuts off less than this is far in the tail: it would squeeze the curve.
constexpr double kCuttingChance = 0.9999;

}  // namespace

PlotRange PlotRangeFor(const sampling::KeptDistribution& kept, double maxDuration) {
  if (!kept.Sampleable()) return {};
  if (kept.IsPointMass()) {
    const double value = kept.Median();
    const double half = std::max(1.0, 0.05 * std::fabs(value));
    return {value - half, value + half};
  }
  double low = kept.Quantile(0.0005);
  double high = kept.Quantile(0.9995);
  if (kept.KeptShare() < kCuttingChance) high = std::max(high, maxDuration);
  if (!(high > low)) high = low + 1.0;
  const double margin = kMargin * (high - low);
  return {low - margin, high + margin};
}

std::vector<double> TickValues(double low, double high, int count) {
  std::vector<double> ticks;
  if (!(high > low) || count < 1) return ticks;
  const double rough = (high - low) / count;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  // The smallest round step that gives at most half as many ticks again as asked.
  double step = power;
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    step = factor * power;
    if (1.5 * step >= rough) break;
  }
  for (double k = std::ceil(low / step); k * step <= high; k += 1.0) {
    ticks.push_back(std::fabs(k) < 1e-9 ? 0.0 : k * step);
  }
  return ticks;
}

std::vector<CurvePoint> DensityCurve(const sampling::KeptDistribution& kept, PlotRange range) {
  std::vector<CurvePoint> curve;
  if (!kept.Sampleable() || kept.IsPointMass()) return curve;
  std::vector<double> points;
  for (int i = 0; i <= kCurvePoints; ++i) {
    points.push_back(range.low + (range.high - range.low) * i / kCurvePoints);
  }
  // The density stops at the end of the kept durations: a vertical drop there.
  if (kept.End() > range.low && kept.End() < range.high) {
    points.push_back(std::nextafter(kept.End(), range.low));
    points.push_back(kept.End());
    std::sort(points.begin(), points.end());
  }
  for (const double minutes : points) curve.push_back({minutes, kept.Density(minutes)});
  return curve;
}

std::vector<HistogramBar> Histogram(const std::vector<double>& values, PlotRange range) {
  std::vector<HistogramBar> bars;
  if (values.empty() || !(range.high > range.low)) return bars;
  // About the square root of the count of bins, so that each holds enough samples.
  const int bins = std::clamp(static_cast<int>(std::sqrt(double(values.size()))), 5, 60);
  const double width = (range.high - range.low) / bins;
  std::vector<double> counts(static_cast<std::size_t>(bins), 0.0);
  for (const double value : values) {
    const double position = (value - range.low) / width;
    if (position >= 0.0 && position < bins) counts[static_cast<std::size_t>(position)] += 1.0;
  }
  for (int i = 0; i < bins; ++i) {
    bars.push_back({range.low + i * width, range.low + (i + 1) * width,
                    counts[static_cast<std::size_t>(i)] / (double(values.size()) * width)});
  }
  return bars;
}

}  // namespace frontend
