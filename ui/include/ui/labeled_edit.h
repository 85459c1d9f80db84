#pragma once

#include <QLabel>
#include <QLineEdit>

namespace ui {

// A one-line edit with its label shown 3 pixels above it, in the same parent.
class LabeledEdit : public QLineEdit {
 public:
  LabeledEdit(const QString& label, QWidget* parent);

  // Places the edit and, above it, its label.
  void SetBounds(int left, int top, int width, int height);

 private:
  QLabel* label_;
};

}  // namespace ui
