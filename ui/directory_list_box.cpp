/*
 * Shows a folder tree as a flat list: the chain from the root down to the current folder with open
 * icons, then its subfolders one level deeper with closed icons. Each item keeps its path and
 * depth in item data roles, and IndentDelegate reads the depth to shift the item right when
 * painting and sizing. A double click or Enter on an item makes its path the current folder, which
 * rebuilds the list and emits DirectoryChanged when the cleaned path is new.
 */
#include "ui/directory_list_box.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace ui {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndent = 10;

// Shifts each item right by its depth in the tree.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem shifted(option);
    // Depth 3 shifts an item 30 pixels right; sizeHint below widens it by the same amount.
    shifted.rect.setLeft(option.rect.left() + index.data(kLevelRole).toInt() * kIndent);
    QStyledItemDelegate::paint(painter, shifted, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) +
           QSize(index.data(kLevelRole).toInt() * kIndent, 0);
  }
};

}  // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new IndentDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void DirectoryListBox::SetDirectory(const QString& directory) {
  const QFileInfo info(directory);
  // Anything that is not an existing folder is ignored, leaving the list as it was.
  if (!info.isDir()) return;
  const QString cleaned = QDir::cleanPath(info.absoluteFilePath());
  const bool changed = cleaned != directory_;
  directory_ = cleaned;
  // Rebuilt even when unchanged, so the subfolder list is refreshed; the signal fires only on a
  // real change.
  Rebuild();
  if (changed) emit DirectoryChanged(directory_);
}

void DirectoryListBox::Rebuild() {
  clear();
  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  auto add = [this](const QIcon& icon, const QString& text, const QString& path, int level) {
    auto* item = new QListWidgetItem(icon, text, this);
    item->setData(kPathRole, path);
    item->setData(kLevelRole, level);
    return item;
  };

  // The folder and those above it up to the root: "/" here, a drive such as "C:/" or a
  // share on Windows.
  QStringList chain;
  QDir up(directory_);
  // Walks upward until the root; the 4096 cap and a failed cdUp both end the walk. For
  // /srv/wards/a the chain becomes /, /srv, /srv/wards, /srv/wards/a at depths 0 to 3, with
  // subfolders at 4.
  while (!up.isRoot() && chain.size() < 4096) {
    chain.prepend(up.absolutePath());
    if (!up.cdUp()) break;
  }
  // The loop stops at the root without adding it, so it is added here.
  chain.prepend(up.absolutePath());
  QListWidgetItem* current = nullptr;
  for (int level = 0; level < chain.size(); ++level) {
    const QString& path = chain[level];
    // The root shows its whole path with native separators; other levels show only their own name.
    const QString name = level == 0 ? QDir::toNativeSeparators(path) : QDir(path).dirName();
    current = add(openIcon, name, path, level);
  }
  const QDir dir(directory_);
  for (const QString& child :
       dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    add(closedIcon, child, dir.filePath(child), int(chain.size()));
  }
  // The last chain entry, the folder itself, becomes the current item.
  setCurrentItem(current);
}

void DirectoryListBox::OpenCurrentItem() {
  if (QListWidgetItem* item = currentItem()) SetDirectory(item->data(kPathRole).toString());
}

void DirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only a left double click on an item opens it; elsewhere the list's normal handling runs.
  if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr) {
    setCurrentItem(itemAt(event->position().toPoint()));
    OpenCurrentItem();
    event->accept();
    return;
  }
  QListWidget::mouseDoubleClickEvent(event);
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OpenCurrentItem();
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

}  // namespace ui
