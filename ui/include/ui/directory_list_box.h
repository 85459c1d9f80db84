#pragma once

#include <QListWidget>

namespace ui {

// A folder, the folders above it and the folders in it, indented like a tree. A click
// only highlights; a double click or Enter opens the highlighted folder.
class DirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit DirectoryListBox(QWidget* parent = nullptr);

  // Absolute, without a trailing separator except at the root.
  QString Directory() const { return directory_; }
  // Shows directory if it is an existing folder; DirectoryChanged when it differs.
  void SetDirectory(const QString& directory);

 signals:
  void DirectoryChanged(const QString& directory);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OpenCurrentItem();
  void Rebuild();

  QString directory_;
};

}  // namespace ui
