/*
 * Draws a kept distribution as a density curve over minutes, with an optional histogram of sample
 * values, a dashed line at the maximum duration, axes and a legend. SetDistribution fixes the
 * plotted range and curve and drops any bars; SetSamples bins values on that range, so it belongs
 * after SetDistribution. Every pixel position comes from a PlotFrame rebuilt from the current
 * widget size and the tallest curve point or bar, so resizing or adding a histogram rescales the
 * drawing. With no distribution nothing is drawn, and one that cannot be sampled shows only a
 * text.
 */
#include "ui/density_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace ui {
namespace {

QString TickText(double value) { return QString::fromStdString(frontend::TickText(value)); }

}  // namespace

DensityPlot::DensityPlot(QWidget* parent) : QWidget(parent) {
  setMinimumSize(360, 220);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void DensityPlot::SetDistribution(const sampling::KeptDistribution& kept, double maxDuration) {
  kept_ = kept;
  maxDuration_ = maxDuration;
  // Bars binned on the previous range would no longer line up, which is why they are cleared here.
  range_ = PlotRangeFor(kept, maxDuration);
  bars_.clear();
  curve_ = frontend::DensityCurve(kept, range_);
  update();
}

void DensityPlot::SetSamples(const std::vector<double>& values, const QString& caption) {
  bars_.clear();
  caption_ = caption;
  // Bins on range_ from the last SetDistribution.
  bars_ = frontend::Histogram(values, range_);
  update();
}

void DensityPlot::ClearSamples() {
  bars_.clear();
  caption_.clear();
  update();
}

frontend::PlotFrame DensityPlot::Frame() const {
  // The top data covers both curve and bars, so a tall histogram bar raises the vertical scale.
  return frontend::PlotFrame(width(), height(), range_, frontend::TopData(curve_, bars_));
}

QRectF DensityPlot::PlotArea() const {
  const frontend::PlotFrame frame = Frame();
  return QRectF(QPointF(frame.Left(), frame.Top()), QPointF(frame.Right(), frame.Bottom()));
}

QPointF DensityPlot::ToPixel(double minutes, double density) const {
  const frontend::PlotFrame frame = Frame();
  return {frame.X(minutes), frame.Y(density)};
}

void DensityPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!kept_) return;
  if (!kept_->Sampleable()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(frontend::CannotBeSampledText(*kept_, maxDuration_)));
    return;
  }
  const QRectF area = PlotArea();
  painter.save();
  // Clipping keeps bars and curve that reach past the plot area from spilling over the axes;
  // restore lifts the clip before the axes, which are drawn outside it.
  painter.setClipRect(area);
  painter.setPen(Colour(frontend::kHistogramEdgeColour));
  painter.setBrush(HistogramColor());
  for (const frontend::HistogramBar& bar : bars_) {
    // The corners are the bar's upper-left (low edge, its density) and lower-right (high edge,
    // zero).
    painter.drawRect(QRectF(ToPixel(bar.low, bar.density), ToPixel(bar.high, 0.0)));
  }
  PaintCurve(painter);
  PaintMaximum(painter);
  painter.restore();
  PaintAxes(painter);
  PaintLegend(painter);
}

void DensityPlot::PaintCurve(QPainter& painter) const {
  if (kept_->IsPointMass()) {
    // Every kept draw is one value: a spike there.
    const double value = kept_->Median();
    painter.setPen(QPen(CurveColor(), 3));
    // Drawn from the zero line to the top of the area at the median.
    painter.drawLine(ToPixel(value, 0.0), QPointF(ToPixel(value, 0.0).x(), PlotArea().top()));
    return;
  }
  QPainterPath path;
  for (const frontend::CurvePoint& point : curve_) {
    const QPointF pixel = ToPixel(point.minutes, point.density);
    // The first point starts the path; each later one joins it with a straight segment.
    if (path.elementCount() == 0) {
      path.moveTo(pixel);
    } else {
      path.lineTo(pixel);
    }
  }
  painter.setPen(QPen(CurveColor(), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

void DensityPlot::PaintMaximum(QPainter& painter) const {
  // A maximum outside the plotted minutes gets no line.
  if (maxDuration_ < range_.low || maxDuration_ > range_.high) return;
  const QRectF area = PlotArea();
  // On pixel boundaries, two pixels wide, so that the line stays crisp.
  const double x = std::round(ToPixel(maxDuration_, 0.0).x());
  painter.setPen(QPen(MaximumColor(), 2, Qt::DashLine));
  painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
}

void DensityPlot::PaintAxes(QPainter& painter) const {
  const QRectF area = PlotArea();
  const QColor text = palette().color(QPalette::WindowText);
  const QFontMetricsF metrics(font());
  painter.setPen(QPen(text, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area);

  const frontend::PlotFrame frame = Frame();
  for (const double tick : frame.MinuteTicks()) {
    const double x = ToPixel(tick, 0.0).x();
    painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 4));
    const QString label = TickText(tick);
    // Each minute label is centred under its tick.
    const double half = metrics.horizontalAdvance(label) / 2;
    painter.drawText(QPointF(x - half, area.bottom() + 6 + metrics.ascent()), label);
  }
  painter.drawText(
      QRectF(area.left(), height() - metrics.height() - 2, area.width(), metrics.height()),
      Qt::AlignHCenter, QString::fromLatin1(frontend::kMinutesLabel));

  if (kept_->IsPointMass()) return;  // a density without a height of its own
  for (const double tick : frame.DensityTicks()) {
    // Only y matters here; any minute would do for x.
    const double y = ToPixel(range_.low, tick).y();
    painter.drawLine(QPointF(area.left() - 4, y), QPointF(area.left(), y));
    const QString label = TickText(tick);
    painter.drawText(
        QPointF(area.left() - 6 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2 - 1),
        label);
  }
  painter.drawText(QPointF(4, frame.Top() - 8), QString::fromLatin1(frontend::kPerMinuteLabel));
}

// Entries are laid out right to left from the area's right edge: label, then swatch, then a gap. A
// 40-pixel label at a right edge of 500 starts at 460, its 16-pixel swatch spans 438 to 454, and
// the next entry ends at 424.
void DensityPlot::PaintLegend(QPainter& painter) const {
  const QFontMetricsF metrics(font());
  const QRectF area = PlotArea();
  double x = area.right();
  const double y = area.top() - 8;
  for (const frontend::LegendEntry& entry : frontend::Legend(
           *kept_, maxDuration_, range_, HasHistogram() ? caption_.toStdString() : std::string())) {
    const QString label = QString::fromStdString(entry.label);
    x -= metrics.horizontalAdvance(label);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(x, y), label);
    x -= 22;
    const QRectF box(x, y - metrics.ascent() / 2 - 4, 16, 8);
    switch (entry.swatch) {
      case frontend::LegendEntry::Swatch::kMaximum:
        painter.setPen(QPen(MaximumColor(), 1.5, Qt::DashLine));
        painter.drawLine(QPointF(box.center().x(), box.top() - 2),
                         QPointF(box.center().x(), box.bottom() + 2));
        break;
      case frontend::LegendEntry::Swatch::kHistogram:
        painter.setPen(Colour(frontend::kHistogramEdgeColour));
        painter.setBrush(HistogramColor());
        painter.drawRect(box);
        painter.setBrush(Qt::NoBrush);
        break;
      case frontend::LegendEntry::Swatch::kCurve:
        painter.setPen(QPen(CurveColor(), 2));
        painter.drawLine(QPointF(box.left(), box.center().y()),
                         QPointF(box.right(), box.center().y()));
        break;
      case frontend::LegendEntry::Swatch::kNone:
        break;
    }
    x -= 14;
  }
}

}  // namespace ui
