/*
 * A round gauge that paints Percent() as a pie filling clockwise from twelve o'clock, with the
 * number in its centre. Each setter stores its value and asks for a repaint, so painting always
 * reads the latest pair.
 */
#include "ui/pie_gauge.h"

#include <QPainter>
#include <algorithm>

namespace ui {

PieGauge::PieGauge(QWidget* parent) : QWidget(parent) {}

void PieGauge::SetMaxValue(long long maxValue) {
  maxValue_ = maxValue;
  update();
}

void PieGauge::SetProgress(long long progress) {
  progress_ = progress;
  update();
}

void PieGauge::paintEvent(QPaintEvent*) {
  // Drawn in a 200 x 200 square centred in the widget, so the pie stays round.
  constexpr int kSide = 200;
  const int side = std::min(width(), height());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(width() / 2.0, height() / 2.0);
  // Scaling by the shorter side fits the 200-unit square into the widget: in a 300 x 100 widget
  // everything is drawn at half size, centred.
  painter.scale(side / double(kSide), side / double(kSide));

  const QRectF disc(-kSide / 2.0 + 2, -kSide / 2.0 + 2, kSide - 4, kSide - 4);
  painter.setPen(QPen(palette().color(QPalette::Mid), 1.5));
  painter.setBrush(Qt::white);
  painter.drawEllipse(disc);

  const int percent = Percent();
  // Qt counts angles counter-clockwise from three o'clock in 1/16 degree.
  const int span = -percent * 360 * 16 / 100;
  painter.setBrush(FillColor());
  // At 100 percent or more the whole disc is filled; at zero or less nothing is.
  if (percent >= 100) {
    painter.drawEllipse(disc);
  } else if (percent > 0) {
    // 90 * 16 is twelve o'clock, where the pie starts.
    painter.drawPie(disc, 90 * 16, span);
  }

  QFont font = this->font();
  font.setPixelSize(28);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(disc, Qt::AlignCenter, QString::number(percent) + QLatin1Char('%'));
}

}  // namespace ui
