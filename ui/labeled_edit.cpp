/*
 * A line edit that owns a label placed in the same parent, and moves that label above itself by
 * the form layout's rule whenever the edit is moved or resized.
 */
#include "ui/labeled_edit.h"

#include "frontend/form_layout.h"

namespace ui {

LabeledEdit::LabeledEdit(const QString& label, QWidget* parent)
    : QLineEdit(parent), label_(new QLabel(label, parent)) {
  label_->setBuddy(this);
}

void LabeledEdit::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  PlaceLabel();
}

void LabeledEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceLabel();
}

void LabeledEdit::PlaceLabel() {
  // The label is sized to its text first, because LabelAbove places it from its current height.
  label_->adjustSize();
  const frontend::FormRect place =
      frontend::LabelAbove({x(), y(), width(), height()}, label_->height());
  label_->move(place.x, place.y);
}

}  // namespace ui
