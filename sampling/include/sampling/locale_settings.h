#pragma once

namespace sampling {

// The user's number format, read once at start. Only the decimal separator is used.
struct LocaleSettingsData {
  char decimalSeparator = '.';
};

// Process-wide; set by ReadLocaleSettings at start (tests may set it directly).
extern LocaleSettingsData LocaleSettings;

// Reads the decimal separator of the current user's locale; "." when it cannot be read.
void ReadLocaleSettings();

}  // namespace sampling
