#include "ui/radio_group.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// A radio button cannot wrap its text, so each item is a bare button and a wrapping
// label that selects it when clicked.
class ItemLabel : public QLabel {
 public:
  ItemLabel(const QString& text, QAbstractButton* button, QWidget* parent)
      : QLabel(text, parent), button_(button) {
    setWordWrap(true);
    setBuddy(button);
    // Room below the last line, where underscores are drawn.
    setContentsMargins(0, 0, 0, 1);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
      button_->click();
      button_->setFocus();
    }
  }

 private:
  QAbstractButton* button_;
};

}  // namespace

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 0, 2, 0);
  column->setSpacing(0);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(this);
    button->setAccessibleName(items[i]);
    buttons_->addButton(button, i);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(button, 0, Qt::AlignTop);
    row->addWidget(new ItemLabel(items[i], button, this), 1);
    column->addLayout(row);
  }
  column->addStretch(1);
}

int RadioGroup::ItemIndex() const { return buttons_->checkedId(); }

void RadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* button = buttons_->button(index)) {
    button->setChecked(true);
    return;
  }
  // An exclusive group does not let its checked button go by itself.
  if (QAbstractButton* checked = buttons_->checkedButton()) {
    buttons_->setExclusive(false);
    checked->setChecked(false);
    buttons_->setExclusive(true);
  }
}

}  // namespace ui
