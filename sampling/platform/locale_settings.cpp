/*
 * Finds the user's decimal separator as one byte, falling back to "." whenever the system's text
 * cannot be read or is not a single printable ASCII character.
 */
#include "sampling/platform/locale_settings.h"

#ifdef _WIN32
#include <windows.h>

#include "sampling/platform/windows_text.h"
#else
#include <clocale>
#endif

namespace sampling {

char DecimalSeparatorFrom(std::string_view localeText) {
  // An empty text, or one of several bytes such as a two-byte UTF-8 separator, takes the default.
  if (localeText.size() != 1) return '.';
  const char c = localeText[0];
  // Space and control bytes are refused; a byte above 0x7F fails too.
  return (c > ' ' && c < 0x7F) ? c : '.';
}

#ifdef _WIN32

LocaleSettingsData ReadLocaleSettings() {
  LocaleSettingsData settings;
  wchar_t text[LOCALE_NAME_MAX_LENGTH] = {};
  const int length =
      ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, text, LOCALE_NAME_MAX_LENGTH);
  // length counts the final null character.
  if (length > 1) {
    settings.decimalSeparator =
        DecimalSeparatorFrom(Utf8FromWide(std::wstring_view(text, length - 1)));
  }
  return settings;
}

#else

LocaleSettingsData ReadLocaleSettings() {
  LocaleSettingsData settings;
  if (std::setlocale(LC_ALL, "") == nullptr) return settings;
  const std::lconv* conv = std::localeconv();
  if (conv != nullptr && conv->decimal_point != nullptr) {
    settings.decimalSeparator = DecimalSeparatorFrom(conv->decimal_point);
  }
  return settings;
}

#endif

}  // namespace sampling
