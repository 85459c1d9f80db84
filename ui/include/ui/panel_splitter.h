#pragma once

#include <QSplitter>

namespace ui {

// Three panels side by side; the outer two stop at a minimum width and collapse when
// dragged to it or below, the middle one takes what is left.
class PanelSplitter : public QSplitter {
 public:
  PanelSplitter(QWidget* left, QWidget* middle, QWidget* right, QWidget* parent);

  static constexpr int kMinimumWidth = 30;

 private:
  void CollapseNarrowPanels();
};

}  // namespace ui
