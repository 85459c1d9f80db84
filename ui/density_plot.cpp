#include "ui/density_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/pie_gauge.h"

namespace ui {
namespace {

constexpr double kLeft = 58;
constexpr double kRight = 18;
constexpr double kTop = 30;
constexpr double kBottom = 40;

QString TickText(double value) { return QString::number(value, 'g', 6); }

}  // namespace

QColor DensityPlot::HistogramColor() { return PieGauge::FillColor(); }

DensityPlot::DensityPlot(QWidget* parent) : QWidget(parent) {
  setMinimumSize(360, 220);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void DensityPlot::SetDistribution(const sampling::KeptDistribution& kept, double maxDuration) {
  kept_ = kept;
  maxDuration_ = maxDuration;
  range_ = PlotRangeFor(kept, maxDuration);
  bars_.clear();
  curve_.clear();
  peak_ = 0.0;
  for (const frontend::CurvePoint& point : frontend::DensityCurve(kept, range_)) {
    curve_.emplace_back(point.minutes, point.density);
    peak_ = std::max(peak_, point.density);
  }
  update();
}

void DensityPlot::SetSamples(const std::vector<double>& values, const QString& caption) {
  bars_.clear();
  caption_ = caption;
  for (const frontend::HistogramBar& bar : frontend::Histogram(values, range_)) {
    bars_.push_back({bar.low, bar.high, bar.density});
  }
  update();
}

void DensityPlot::ClearSamples() {
  bars_.clear();
  caption_.clear();
  update();
}

QRectF DensityPlot::PlotArea() const {
  return QRectF(kLeft, kTop, std::max(1.0, width() - kLeft - kRight),
                std::max(1.0, height() - kTop - kBottom));
}

double DensityPlot::TopDensity() const {
  double top = peak_;
  for (const Bar& bar : bars_) top = std::max(top, bar.density);
  return top > 0.0 ? 1.1 * top : 1.0;
}

QPointF DensityPlot::ToPixel(double minutes, double density) const {
  const QRectF area = PlotArea();
  const double x = area.left() + (minutes - range_.low) / (range_.high - range_.low) * area.width();
  const double y = area.bottom() - density / TopDensity() * area.height();
  return {x, y};
}

void DensityPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!kept_) return;
  if (!kept_->Sampleable()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("This row cannot be sampled below the maximum of %1 minutes:\n"
                                    "a draw is kept with chance %2.")
                         .arg(TickText(maxDuration_), QString::number(kept_->KeptShare(), 'g', 3)));
    return;
  }
  const QRectF area = PlotArea();
  painter.save();
  painter.setClipRect(area);
  painter.setPen(HistogramColor().darker(125));
  painter.setBrush(HistogramColor());
  for (const Bar& bar : bars_) {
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
    painter.drawLine(ToPixel(value, 0.0), QPointF(ToPixel(value, 0.0).x(), PlotArea().top()));
    return;
  }
  QPainterPath path;
  for (const QPointF& point : curve_) {
    const QPointF pixel = ToPixel(point.x(), point.y());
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

  for (const double tick : TickValues(range_.low, range_.high, 8)) {
    const double x = ToPixel(tick, 0.0).x();
    painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 4));
    const QString label = TickText(tick);
    const double half = metrics.horizontalAdvance(label) / 2;
    painter.drawText(QPointF(x - half, area.bottom() + 6 + metrics.ascent()), label);
  }
  painter.drawText(
      QRectF(area.left(), height() - metrics.height() - 2, area.width(), metrics.height()),
      Qt::AlignHCenter, QStringLiteral("minutes"));

  if (kept_->IsPointMass()) return;  // a density without a height of its own
  for (const double tick : TickValues(0.0, TopDensity(), 4)) {
    const double y = ToPixel(range_.low, tick).y();
    painter.drawLine(QPointF(area.left() - 4, y), QPointF(area.left(), y));
    const QString label = TickText(tick);
    painter.drawText(
        QPointF(area.left() - 6 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2 - 1),
        label);
  }
  painter.drawText(QPointF(4, kTop - 8), QStringLiteral("per minute"));
}

void DensityPlot::PaintLegend(QPainter& painter) const {
  const QFontMetricsF metrics(font());
  const QRectF area = PlotArea();
  double x = area.right();
  const double y = kTop - 8;
  auto entry = [&](const QString& label, auto drawSwatch) {
    x -= metrics.horizontalAdvance(label);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(x, y), label);
    x -= 22;
    drawSwatch(QRectF(x, y - metrics.ascent() / 2 - 4, 16, 8));
    x -= 14;
  };
  if (maxDuration_ >= range_.low && maxDuration_ <= range_.high) {
    entry(QStringLiteral("maximum %1").arg(TickText(maxDuration_)), [&](const QRectF& box) {
      painter.setPen(QPen(MaximumColor(), 1.5, Qt::DashLine));
      painter.drawLine(QPointF(box.center().x(), box.top() - 2),
                       QPointF(box.center().x(), box.bottom() + 2));
    });
  } else {
    entry(QStringLiteral("maximum %1, beyond the plot").arg(TickText(maxDuration_)),
          [](const QRectF&) {});
  }
  if (HasHistogram()) {
    entry(caption_, [&](const QRectF& box) {
      painter.setPen(HistogramColor().darker(125));
      painter.setBrush(HistogramColor());
      painter.drawRect(box);
      painter.setBrush(Qt::NoBrush);
    });
  }
  entry(kept_->IsPointMass()
            ? QStringLiteral("every kept draw is %1").arg(TickText(kept_->Median()))
            : QStringLiteral("model density"),
        [&](const QRectF& box) {
          painter.setPen(QPen(CurveColor(), 2));
          painter.drawLine(QPointF(box.left(), box.center().y()),
                           QPointF(box.right(), box.center().y()));
        });
}

}  // namespace ui
