/*
 * Lays out the preview plot's frame and its texts. It maps minutes and densities to pixels inside
 * margins scaled for the screen's dpi, and builds the tick labels, the legend and the note for a
 * row that cannot be sampled. PlotFrame takes the top of the data, which TopData finds over the
 * curve and the histogram bars, and sets its density axis a headroom above that. The ticks on both
 * axes come from TickValues over the frame's ranges.
 */
#include "frontend/plot_frame.h"

#include <algorithm>
#include <charconv>

namespace frontend {
namespace {

// The margins are given at 96 dpi; at 144 dpi, 10 pixels become 15.
double Scaled(int pixels, int dpi) { return pixels * static_cast<double>(dpi) / 96.0; }

// Formats with to_chars in general format with at most digits significant digits, so the text does
// not depend on the locale's decimal separator.
std::string Figure(double value, int digits) {
  char text[32];
  const auto end =
      std::to_chars(text, text + sizeof(text), value, std::chars_format::general, digits);
  return std::string(text, end.ptr);
}

}  // namespace

std::string TickText(double value) { return Figure(value, 6); }

std::string CannotBeSampledText(const sampling::KeptDistribution& kept, double maxDuration) {
  return "This row cannot be sampled below the maximum of " + TickText(maxDuration) +
         " minutes:\na draw is kept with chance " + Figure(kept.KeptShare(), 3) + ".";
}

std::vector<LegendEntry> Legend(const sampling::KeptDistribution& kept, double maxDuration,
                                PlotRange range, const std::string& samplesCaption) {
  std::vector<LegendEntry> entries;
  // A maximum inside the plotted minutes gets the maximum's swatch; one outside is still named,
  // with no swatch.
  if (maxDuration >= range.low && maxDuration <= range.high) {
    entries.push_back({LegendEntry::Swatch::kMaximum, "maximum " + TickText(maxDuration)});
  } else {
    entries.push_back(
        {LegendEntry::Swatch::kNone, "maximum " + TickText(maxDuration) + ", beyond the plot"});
  }
  if (!samplesCaption.empty()) entries.push_back({LegendEntry::Swatch::kHistogram, samplesCaption});
  // A point mass has no density to draw, so the curve's entry names its single kept value instead.
  entries.push_back({LegendEntry::Swatch::kCurve,
                     kept.IsPointMass() ? "every kept draw is " + TickText(kept.Median())
                                        : std::string("model density")});
  return entries;
}

// With no positive data the density axis tops at 1, so Y never divides by zero.
PlotFrame::PlotFrame(double width, double height, PlotRange range, double topData, int dpi)
    : range_(range),
      topDensity_(topData > 0.0 ? kPlotHeadroom * topData : 1.0),
      left_(Scaled(kPlotMarginLeft, dpi)),
      top_(Scaled(kPlotMarginTop, dpi)) {
  // The plot area keeps at least one pixel of width and height even when the window is smaller
  // than its margins.
  right_ = std::max(left_ + 1.0, width - Scaled(kPlotMarginRight, dpi));
  bottom_ = std::max(top_ + 1.0, height - Scaled(kPlotMarginBottom, dpi));
}

double PlotFrame::X(double minutes) const {
  // Linear from range_.low at left_ to range_.high at right_: a range of 0 to 100 drawn from 50 to
  // 450 pixels puts 25 minutes at 150.
  return left_ + (minutes - range_.low) / (range_.high - range_.low) * (right_ - left_);
}

// Pixel rows grow downward, so a density of 0 sits at bottom_ and topDensity_ sits at top_.
double PlotFrame::Y(double density) const {
  return bottom_ - density / topDensity_ * (bottom_ - top_);
}

std::vector<double> PlotFrame::MinuteTicks() const {
  return TickValues(range_.low, range_.high, kMinuteTicks);
}

std::vector<double> PlotFrame::DensityTicks() const {
  return TickValues(0.0, topDensity_, kDensityTicks);
}

// Gives 0 when both are empty, which PlotFrame turns into an axis top of 1.
double TopData(const std::vector<CurvePoint>& curve, const std::vector<HistogramBar>& bars) {
  double top = 0.0;
  for (const CurvePoint& point : curve) top = std::max(top, point.density);
  for (const HistogramBar& bar : bars) top = std::max(top, bar.density);
  return top;
}

}  // namespace frontend
