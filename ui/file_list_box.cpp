#include "ui/file_list_box.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "ui/file_mask.h"

namespace ui {
namespace {

constexpr int kItemHeight = 13;

bool Alphabetical(const QString& a, const QString& b) {
  const int folded = a.compare(b, Qt::CaseInsensitive);
  return folded != 0 ? folded < 0 : a < b;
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
  // Without QDir::Hidden and QDir::System: no hidden files, FIFOs, devices or sockets.
  const QStringList all = QDir(directory_).entryList(QDir::Files, QDir::Unsorted);
  QStringList names;
  std::copy_if(all.begin(), all.end(), std::back_inserter(names),
               [this](const QString& name) { return MatchesMask(name, mask_); });
  std::sort(names.begin(), names.end(), Alphabetical);
  const QFontMetrics metrics(font());
  for (const QString& name : names) {
    auto* item = new QListWidgetItem(name, this);
    item->setSizeHint(QSize(metrics.horizontalAdvance(name) + 8, kItemHeight));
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
