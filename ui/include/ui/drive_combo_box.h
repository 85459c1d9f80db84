#pragma once

#include <QComboBox>

namespace ui {

// The mounted volumes and the home folder. Choosing one emits its folder.
class DriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveComboBox(QWidget* parent = nullptr);

  // Selects, without emitting, the entry that shows directory (frontend::PlaceShowing).
  void ShowDirectory(const QString& directory);

 signals:
  void DriveChosen(const QString& folder);
};

}  // namespace ui
