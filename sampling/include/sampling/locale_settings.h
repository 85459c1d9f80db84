#pragma once

namespace sampling {

// The user's number format. Only the decimal separator is used.
struct LocaleSettingsData {
  char decimalSeparator = '.';
};

// Reads the current user's locale once at program start (it also switches the C
// library to that locale); "." when the separator cannot be read. The program keeps
// the result and hands the separator to whatever reads numbers.
LocaleSettingsData ReadLocaleSettings();

}  // namespace sampling
