#pragma once

#include <string_view>

namespace sampling {

// The user's number format, read once at start. Only the decimal separator is used.
struct LocaleSettingsData {
  char decimalSeparator = '.';
};

// Process-wide; set by ReadLocaleSettings at start (tests may set it directly).
extern LocaleSettingsData LocaleSettings;

// Reads the decimal separator of the current user's locale (on Windows from the user's
// settings); "." when it cannot be read.
void ReadLocaleSettings();

// The separator to use for a locale's decimal separator text (UTF-8 or the locale's
// bytes): that character when it is one printable ASCII byte, otherwise ".". A
// multi-byte separator (U+066B in some locales) cannot be matched byte for byte, and
// every number would fail to read.
char DecimalSeparatorFrom(std::string_view localeText);

}  // namespace sampling
