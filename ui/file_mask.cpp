/*
 * Hands mask matching to frontend::MatchesMask, with both strings converted to std::string.
 */
#include "ui/file_mask.h"

#include "frontend/file_rules.h"

namespace ui {

bool MatchesMask(const QString& name, const QString& mask) {
  return frontend::MatchesMask(name.toStdString(), mask.toStdString());
}

}  // namespace ui
