#pragma once

#include <QColor>
#include <QWidget>

#include "frontend/gauge.h"

namespace ui {

using frontend::GaugePercent;

// A round gauge that fills clockwise from twelve o'clock and writes its percentage at
// the centre. Painted only from the stored values.
class PieGauge : public QWidget {
 public:
  explicit PieGauge(QWidget* parent = nullptr);

  // The range is 0 to maxValue.
  void SetMaxValue(long long maxValue);
  void SetProgress(long long progress);
  long long Progress() const { return progress_; }
  int Percent() const { return GaugePercent(0, maxValue_, progress_); }

  // Sky blue, the colour of the filled part (the preview's histogram takes it too).
  static QColor FillColor() { return QColor(0xA6, 0xCA, 0xF0); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  long long maxValue_ = 100;
  long long progress_ = 0;
};

}  // namespace ui
