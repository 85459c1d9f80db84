#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/plot_geometry.h"
#include "sampling/statistics/kept_distribution.h"

namespace frontend {

// A colour as red, green and blue from 0 to 255.
struct PlotColour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

inline constexpr PlotColour kCurveColour{0x1F, 0x4E, 0x9A};
inline constexpr PlotColour kMaximumColour{0xC8, 0x1E, 0x1E};
// The histogram's fill (the gauge's sky blue) and its outline.
inline constexpr PlotColour kHistogramColour{0xA6, 0xCA, 0xF0};
inline constexpr PlotColour kHistogramEdgeColour{0x85, 0xA2, 0xC0};

// Room around the axes, in pixels at 96 DPI.
inline constexpr int kPlotMarginLeft = 58;
inline constexpr int kPlotMarginRight = 18;
inline constexpr int kPlotMarginTop = 30;
inline constexpr int kPlotMarginBottom = 40;
// The density axis reaches this much above the highest curve point or bar.
inline constexpr double kPlotHeadroom = 1.1;
inline constexpr int kMinuteTicks = 8;
inline constexpr int kDensityTicks = 4;
inline constexpr std::string_view kMinutesLabel = "minutes";
inline constexpr std::string_view kPerMinuteLabel = "per minute";

// A tick value as the plot writes it: up to six significant digits, "." whatever the
// user's locale.
std::string TickText(double value);

// What the plot says of a row that cannot be sampled below the maximum.
std::string CannotBeSampledText(const sampling::KeptDistribution& kept, double maxDuration);

// A legend entry, right to left from the plot's top right corner.
struct LegendEntry {
  enum class Swatch : std::uint8_t { kNone, kCurve, kHistogram, kMaximum } swatch;
  std::string label;
};
// The curve (or the point mass), the histogram when samplesCaption is not empty, the
// maximum (or where it lies beyond the plot), in the order they are drawn from the right.
std::vector<LegendEntry> Legend(const sampling::KeptDistribution& kept, double maxDuration,
                                PlotRange range, const std::string& samplesCaption);

// The plot of a row in a widget of width x height pixels: the frame of the axes and the
// mapping of minutes and densities to pixels, for the curve and bars to be shown.
class PlotFrame {
 public:
  PlotFrame(double width, double height, PlotRange range, double topData, int dpi = 96);

  double Left() const { return left_; }
  double Top() const { return top_; }
  double Right() const { return right_; }
  double Bottom() const { return bottom_; }
  // The top of the density axis.
  double TopDensity() const { return topDensity_; }
  double X(double minutes) const;
  double Y(double density) const;
  std::vector<double> MinuteTicks() const;
  std::vector<double> DensityTicks() const;

 private:
  PlotRange range_;
  double topDensity_;
  double left_, top_, right_, bottom_;
};

// The highest of a curve's densities and bars'.
double TopData(const std::vector<CurvePoint>& curve, const std::vector<HistogramBar>& bars);

}  // namespace frontend
