/*
 * Builds a fixed list from "|"-separated description and mask pairs and emits the chosen mask
 * whenever the index changes.
 */
#include "ui/filter_combo_box.h"

namespace ui {

FilterComboBox::FilterComboBox(const QString& filter, QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  const QStringList parts = filter.split(u'|');
  // A last part without a partner is dropped, so "Text|*.txt|All" gives one item.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) addItem(parts[i], parts[i + 1]);
  setCurrentIndex(0);
  connect(this, &QComboBox::currentIndexChanged, this, [this] { emit MaskChanged(Mask()); });
}

}  // namespace ui
