#pragma once

#include <QLabel>
#include <QLineEdit>

namespace ui {

// A one-line edit with its label shown 3 pixels above it, in the same parent; the
// label follows the edit wherever it is placed.
class LabeledEdit : public QLineEdit {
 public:
  LabeledEdit(const QString& label, QWidget* parent);

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceLabel();

  QLabel* label_;
};

}  // namespace ui
