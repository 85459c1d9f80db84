#pragma once

#include <QComboBox>

namespace ui {

// A fixed drop-down list of file types made from "description|mask|..." pairs; the
// chosen entry's mask goes to the file list.
class FilterComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit FilterComboBox(const QString& filter, QWidget* parent = nullptr);

  QString Mask() const { return currentData().toString(); }

 signals:
  void MaskChanged(const QString& mask);
};

}  // namespace ui
