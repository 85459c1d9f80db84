#include "sampling/locale_settings.h"

#include <clocale>

namespace sampling {

LocaleSettingsData LocaleSettings;

void ReadLocaleSettings() {
  LocaleSettings.decimalSeparator = '.';
  if (std::setlocale(LC_ALL, "") == nullptr) return;
  const std::lconv* conv = std::localeconv();
  if (conv != nullptr && conv->decimal_point != nullptr && conv->decimal_point[0] != '\0') {
    LocaleSettings.decimalSeparator = conv->decimal_point[0];
  }
}

}  // namespace sampling
