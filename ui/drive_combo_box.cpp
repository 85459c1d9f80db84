/*
 * Lists the root paths of the mounted volumes that IsUserVolume keeps, sorted and with no repeats,
 * and then adds one home entry. Each item's data holds only the folder, and a user's choice emits
 * that folder through DriveChosen. ShowDirectory turns the items into frontend::BrowsePlace pairs
 * and lets frontend::PlaceShowing pick the index. The match ignores letter case only on Windows.
 */
#include "ui/drive_combo_box.h"

#include <QDir>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <vector>

#include "frontend/browse_places.h"
#include "ui/program_text.h"

namespace ui {
namespace {

// Memory-backed and system mounts are not places where instance files live.
bool IsUserVolume(const QStorageInfo& volume) {
  if (!volume.isValid() || !volume.isReady()) return false;
  const QByteArray type = volume.fileSystemType();
  if (type == "tmpfs" || type == "devtmpfs" || type == "squashfs") return false;
  const QString root = volume.rootPath();
  // Linux's kernel and runtime mounts, macOS's system volumes.
  for (const char* system : {"/proc", "/sys", "/dev", "/run", "/System/Volumes"}) {
    const QString prefix = QString::fromLatin1(system);
    // Comparing with prefix plus '/' keeps "/device" from matching "/dev" but still catches
    // "/dev/shm".
    if (root == prefix || root.startsWith(prefix + u'/')) return false;
  }
  return true;
}

}  // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // Several mounts can share one root path, and contains keeps a single entry for it.
    if (IsUserVolume(volume) && !roots.contains(volume.rootPath())) roots.append(volume.rootPath());
  }
  roots.sort();
  for (const QString& root : roots) addItem(root, root);
  const QString home = QDir::homePath();
  // The text shows "Home (/home/a)", while the data carries just "/home/a" for DriveChosen.
  addItem(QStringLiteral("Home (%1)").arg(home), home);
  connect(this, &QComboBox::activated, this,
          [this](int index) { emit DriveChosen(itemData(index).toString()); });
}

void DriveComboBox::ShowDirectory(const QString& directory) {
#ifdef Q_OS_WIN
  constexpr bool kIgnoreCase = true;
#else
  constexpr bool kIgnoreCase = false;
#endif
  std::vector<frontend::BrowsePlace> places;
  for (int i = 0; i < count(); ++i) {
    places.push_back({itemText(i).toStdString(), ToPath(itemData(i).toString())});
  }
  // Blocks the combo box's signals while the index is set here, so this selection emits nothing.
  const QSignalBlocker blocker(this);
  setCurrentIndex(frontend::PlaceShowing(places, ToPath(directory), kIgnoreCase));
}

}  // namespace ui
