#include "ui/file_list_box.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "frontend/file_rules.h"
#include "sampling/platform/native_path.h"
#include "ui/file_mask.h"
#include "ui/program_text.h"

namespace ui {
namespace {

constexpr int kItemHeight = 13;
// The file's own name, as the engine opens it; the item text is only for showing.
constexpr int kFileNameRole = Qt::UserRole;

struct ListedFile {
  QString shown;
  std::string name;
};

// Regular files (or links to them) that are not hidden: no folders, FIFOs, devices or
// sockets. Read with std::filesystem, not QDir: a name that is not valid UTF-8 (Latin-1
// from an archive made on Windows) does not survive the way through a QString and back,
// and QDir drops such a file from its list.
std::vector<ListedFile> ListFiles(const QString& directory, const QString& mask) {
  std::vector<ListedFile> files;
  std::error_code error;
  std::filesystem::directory_iterator it(ToPath(directory), error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = sampling::PathText(it->path().filename());
    if (frontend::IsHiddenName(name)) continue;
    const QString shown = ToQString(name);
    // Also the hidden attribute of Windows and the hidden flag of macOS.
    if (QFileInfo(FromPath(it->path())).isHidden() || !MatchesMask(shown, mask)) continue;
    files.push_back({shown, std::move(name)});
  }
  return files;
}

}  // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
}

void FileListBox::SetDirectory(const QString& directory) {
  directory_ = directory;
  Reread();
}

void FileListBox::SetMask(const QString& mask) {
  mask_ = mask;
  Reread();
}

void FileListBox::Reread() {
  clear();
  if (directory_.isEmpty()) return;
  std::vector<ListedFile> files = ListFiles(directory_, mask_);
  std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
    return frontend::ListedBefore(a.name, b.name);
  });
  const QFontMetrics metrics(font());
  for (const ListedFile& file : files) {
    auto* item = new QListWidgetItem(file.shown, this);
    item->setData(kFileNameRole, QByteArray::fromStdString(file.name));
    item->setSizeHint(QSize(metrics.horizontalAdvance(file.shown) + 8, kItemHeight));
  }
}

std::vector<std::string> FileListBox::SelectedFileNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < count(); ++i) {
    if (item(i)->isSelected())
      names.push_back(item(i)->data(kFileNameRole).toByteArray().toStdString());
  }
  return names;
}

void FileListBox::SelectNames(const QStringList& names) {
  clearSelection();
  bool first = true;
  for (int i = 0; i < count(); ++i) {
    if (!names.contains(item(i)->text())) continue;
    if (first) setCurrentItem(item(i), QItemSelectionModel::Current);
    item(i)->setSelected(true);
    first = false;
  }
}

QStringList FileListBox::SelectedNames() const {
  QStringList names;
  for (int i = 0; i < count(); ++i) {
    if (item(i)->isSelected()) names.append(item(i)->text());
  }
  return names;
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QListWidget::mousePressEvent(event);
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidgetItem* item = itemAt(event->position().toPoint());
  QListWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && item != nullptr) emit FileActivated(item->text());
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      currentItem() != nullptr) {
    emit FileActivated(currentItem()->text());
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void FileListBox::contextMenuEvent(QContextMenuEvent* event) {
  if (popupMenu_ == nullptr) return;
  const QListWidgetItem* item =
      event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : nullptr;
  if (item == nullptr) item = currentItem();
  popupName_ = item != nullptr ? item->text() : QString();
  popupMenu_->popup(event->globalPos());
  event->accept();
}

}  // namespace ui
