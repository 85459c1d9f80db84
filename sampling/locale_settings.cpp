#include "sampling/locale_settings.h"

#ifdef _WIN32
#include <windows.h>

#include "sampling/windows_text.h"
#else
#include <clocale>
#endif

namespace sampling {

LocaleSettingsData LocaleSettings;

char DecimalSeparatorFrom(std::string_view localeText) {
  if (localeText.size() != 1) return '.';
  const char c = localeText[0];
  return (c > ' ' && c < 0x7F) ? c : '.';
}

#ifdef _WIN32

void ReadLocaleSettings() {
  wchar_t text[LOCALE_NAME_MAX_LENGTH] = {};
  const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, text,
                                       LOCALE_NAME_MAX_LENGTH);
  // length counts the final null character.
  LocaleSettings.decimalSeparator =
      length > 1 ? DecimalSeparatorFrom(Utf8FromWide(std::wstring_view(text, length - 1))) : '.';
}

#else

void ReadLocaleSettings() {
  LocaleSettings.decimalSeparator = '.';
  if (std::setlocale(LC_ALL, "") == nullptr) return;
  const std::lconv* conv = std::localeconv();
  if (conv != nullptr && conv->decimal_point != nullptr) {
    LocaleSettings.decimalSeparator = DecimalSeparatorFrom(conv->decimal_point);
  }
}

#endif

}  // namespace sampling
