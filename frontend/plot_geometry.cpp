#include "frontend/plot_geometry.h"

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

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
  if (kept.KeptChance() < kCuttingChance) high = std::max(high, maxDuration);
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

}  // namespace frontend
