#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "frontend/plot_frame.h"
#include "frontend/plot_geometry.h"
#include "sampling/statistics/kept_distribution.h"

class QPainter;

namespace ui {

using frontend::PlotRange;
using frontend::PlotRangeFor;
using frontend::TickValues;

// The density of a row's kept durations as a curve, its maximum as a vertical line,
// axes with ticks in minutes and, when samples are given, their histogram behind the
// curve. Painted only from the stored state.
class DensityPlot : public QWidget {
 public:
  explicit DensityPlot(QWidget* parent = nullptr);

  // Shows the distribution of one row; drops any histogram.
  void SetDistribution(const sampling::KeptDistribution& kept, double maxDuration);
  // The histogram of the row's samples, with the caption beside it.
  void SetSamples(const std::vector<double>& values, const QString& caption);
  void ClearSamples();
  bool HasHistogram() const { return !bars_.empty(); }
  QString HistogramCaption() const { return HasHistogram() ? caption_ : QString(); }
  PlotRange Range() const { return range_; }

  // Where minutes and a density land in the widget as it is now laid out, and the
  // frame of the axes.
  QPointF ToPixel(double minutes, double density) const;
  QRectF PlotArea() const;

  static QColor CurveColor() { return Colour(frontend::kCurveColour); }
  static QColor MaximumColor() { return Colour(frontend::kMaximumColour); }
  static QColor HistogramColor() { return Colour(frontend::kHistogramColour); }
  static QColor Colour(frontend::PlotColour colour) {
    return QColor(colour.red, colour.green, colour.blue);
  }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  frontend::PlotFrame Frame() const;
  void PaintAxes(QPainter& painter) const;
  void PaintLegend(QPainter& painter) const;
  void PaintMaximum(QPainter& painter) const;
  void PaintCurve(QPainter& painter) const;

  std::optional<sampling::KeptDistribution> kept_;
  double maxDuration_ = 0.0;
  PlotRange range_;
  std::vector<frontend::CurvePoint> curve_;
  std::vector<frontend::HistogramBar> bars_;
  QString caption_;
};

}  // namespace ui
