#pragma once

#include <QListWidget>
#include <QStringList>
#include <string>
#include <vector>

class QMenu;

namespace ui {

// The names of the regular, non-hidden files of a folder that match a mask, in
// alphabetical order, with extended selection; names that are not valid UTF-8 too. Read again only
// when the folder or the mask changes, never because files appear.
class FileListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit FileListBox(QWidget* parent = nullptr);

  QString Directory() const { return directory_; }
  void SetDirectory(const QString& directory);
  QString Mask() const { return mask_; }
  void SetMask(const QString& mask);
  // Clears the list and its selection and lists the folder again.
  void Reread();
  // Selects the listed files shown as names, and only them; the first becomes current.
  void SelectNames(const QStringList& names);
  // The selected names in list order, as shown.
  QStringList SelectedNames() const;
  // The same files' own names, for the engine: the file system's bytes on POSIX (a name
  // that is not valid UTF-8 included), UTF-8 on Windows.
  std::vector<std::string> SelectedFileNames() const;
  // Opened at the pointer by a right click, which leaves the selection as it is.
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
  // The file the popup menu was opened on: the one under the pointer, else the
  // current one; empty when there is none.
  QString PopupName() const { return popupName_; }

 signals:
  // A double click or Enter on a file.
  void FileActivated(const QString& name);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QString popupName_;
  QString directory_;
  QString mask_ = QStringLiteral("*.txt");
  QMenu* popupMenu_ = nullptr;
};

}  // namespace ui
