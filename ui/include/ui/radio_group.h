#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace ui {

// A framed group of radio items whose captions wrap onto several lines.
class RadioGroup : public QGroupBox {
 public:
  RadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

  // The selected item, from 0; -1 when none.
  int ItemIndex() const;
  // Selects item index; any other index, -1 say, leaves no item selected.
  void SetItemIndex(int index);

 private:
  QButtonGroup* buttons_;
};

}  // namespace ui
