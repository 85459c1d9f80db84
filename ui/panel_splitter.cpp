/*
 * A horizontal splitter of three panels, each with the same minimum width, where only the middle
 * panel takes spare width and it cannot collapse. After each drag, an outer panel squeezed to the
 * minimum or less is folded into the middle one.
 */
#include "ui/panel_splitter.h"

namespace ui {

PanelSplitter::PanelSplitter(QWidget* left, QWidget* middle, QWidget* right, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent) {
  setHandleWidth(3);
  setOpaqueResize(true);
  for (QWidget* panel : {left, middle, right}) {
    panel->setMinimumWidth(kMinimumWidth);
    addWidget(panel);
  }
  setCollapsible(1, false);
  setStretchFactor(0, 0);
  setStretchFactor(1, 1);
  setStretchFactor(2, 0);
  connect(this, &QSplitter::splitterMoved, this, [this] { CollapseNarrowPanels(); });
}

void PanelSplitter::CollapseNarrowPanels() {
  QList<int> widths = sizes();
  bool collapsed = false;
  for (int outer : {0, 2}) {
    // A panel already at zero is left alone. With kMinimumWidth at 100, widths 120, 400, 80 become
    // 120, 480, 0.
    if (widths[outer] > 0 && widths[outer] <= kMinimumWidth) {
      widths[1] += widths[outer];
      widths[outer] = 0;
      collapsed = true;
    }
  }
  // Sizes are only set again when a panel was folded, so an ordinary drag is left as Qt made it.
  if (collapsed) setSizes(widths);
}

}  // namespace ui
