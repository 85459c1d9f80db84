/*
 * Sets the process locale from the environment and takes its decimal separator's first byte,
 * keeping '.' if setting fails or none is given.
 */
#include "sampling/locale_settings.h"

#include <clocale>

namespace sampling {

LocaleSettingsData ReadLocaleSettings() {
  LocaleSettingsData settings;
  if (std::setlocale(LC_ALL, "") == nullptr) return settings;
  const std::lconv* conv = std::localeconv();
  if (conv != nullptr && conv->decimal_point != nullptr && conv->decimal_point[0] != '\0') {
    settings.decimalSeparator = conv->decimal_point[0];
  }
  return settings;
}

}  // namespace sampling
