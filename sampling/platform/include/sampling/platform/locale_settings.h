#pragma once

#include <string_view>

namespace sampling {

// The user's number format. Only the decimal separator is used.
struct LocaleSettingsData {
  char decimalSeparator = '.';
};

// Reads the current user's locale once at program start (on Windows from the user's
// settings; elsewhere it also switches the C library to that locale); "." when the
// separator cannot be read. The program keeps the result and hands the separator to
// whatever reads numbers.
LocaleSettingsData ReadLocaleSettings();

// The separator to use for a locale's decimal separator text (UTF-8 or the locale's
// bytes): that character when it is one printable ASCII byte, otherwise ".". A
// multi-byte separator (U+066B in some locales) cannot be matched byte for byte, and
// every number would fail to read.
char DecimalSeparatorFrom(std::string_view localeText);

}  // namespace sampling
