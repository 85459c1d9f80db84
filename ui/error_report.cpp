/*
 * Qt wrappers that pass the path and the text to frontend::ApplicationTitle and
 * frontend::ReportText and turn the results back into QString.
 */
#include "ui/error_report.h"

#include "frontend/error_report.h"
#include "ui/program_text.h"

namespace ui {

QString ApplicationTitle(const QString& executablePath) {
  return QString::fromStdString(frontend::ApplicationTitle(ToPath(executablePath)));
}

QString ReportText(const QString& errorText) {
  return QString::fromStdString(frontend::ReportText(errorText.toStdString()));
}

}  // namespace ui
