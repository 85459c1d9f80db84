#include "ui/drive_combo_box.h"

#include <QDir>
#include <QSignalBlocker>
#include <QStorageInfo>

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
    if (root == prefix || root.startsWith(prefix + u'/')) return false;
  }
  return true;
}

// A root ("/", "C:/") ends in a separator already; on Windows letter case does not count.
bool Holds(const QString& folder, const QString& directory) {
#ifdef Q_OS_WIN
  constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
  constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
  const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
  return directory.compare(folder, kCase) == 0 || directory.startsWith(prefix, kCase);
}

}  // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (IsUserVolume(volume) && !roots.contains(volume.rootPath())) roots.append(volume.rootPath());
  }
  roots.sort();
  for (const QString& root : roots) addItem(root, root);
  const QString home = QDir::homePath();
  addItem(QStringLiteral("Home (%1)").arg(home), home);
  connect(this, &QComboBox::activated, this,
          [this](int index) { emit DriveChosen(itemData(index).toString()); });
}

void DriveComboBox::ShowDirectory(const QString& directory) {
  // The deepest folder wins, so the home folder beats the volume it lies on.
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < count(); ++i) {
    const QString folder = itemData(i).toString();
    if (Holds(folder, directory) && folder.size() > bestLength) {
      best = i;
      bestLength = folder.size();
    }
  }
  const QSignalBlocker blocker(this);
  setCurrentIndex(best);
}

}  // namespace ui
