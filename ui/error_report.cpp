#include "ui/error_report.h"

#include <QFileInfo>

namespace ui {

QString ApplicationTitle(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).fileName().section(u'.', 0, 0);
  if (name.isEmpty()) return name;
  return name.left(1) + name.mid(1).toLower();
}

QString ReportText(const QString& errorText) {
  if (!errorText.isEmpty() && errorText.back() > u'.') return errorText + u'.';
  return errorText;
}

}  // namespace ui
