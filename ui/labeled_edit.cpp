#include "ui/labeled_edit.h"

namespace ui {
namespace {
constexpr int kLabelSpacing = 3;
}

LabeledEdit::LabeledEdit(const QString& label, QWidget* parent)
    : QLineEdit(parent), label_(new QLabel(label, parent)) {
  label_->setBuddy(this);
}

void LabeledEdit::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, width, height);
  label_->adjustSize();
  label_->move(left, top - kLabelSpacing - label_->height());
}

}  // namespace ui
