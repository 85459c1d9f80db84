/*
 * Checks that a locale's decimal separator text is used only when it is exactly one printable
 * ASCII byte other than space, and that '.' is used otherwise, including for multi-byte UTF-8
 * separators.
 */
#include "sampling/platform/locale_settings.h"

#include <gtest/gtest.h>

namespace sampling {
namespace {

TEST(DecimalSeparatorTest, OneAsciiByteOrThePoint) {
  struct Case {
    const char* name;
    std::string localeText;
    char expected;
  } cases[] = {
      {"point", ".", '.'},
      {"comma", ",", ','},
      {"apostrophe", "'", '\''},
      {"empty", "", '.'},
      // U+066B ARABIC DECIMAL SEPARATOR in UTF-8: matching its first byte alone made
      // every row "cannot interpret".
      {"two-byte separator", "\xD9\xAB", '.'},
      {"three-byte separator", "\xE2\x80\xA4", '.'},
      {"one byte above ASCII", "\xB7", '.'},
      {"space", " ", '.'},
      {"two ASCII bytes", ",,", '.'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecimalSeparatorFrom(c.localeText), c.expected);
  }
}

TEST(DecimalSeparatorTest, ReadFromTheUserSettingsIsUsable) {
  const char separator = ReadLocaleSettings().decimalSeparator;
  // The range excludes space, control bytes, DEL and every byte above ASCII.
  EXPECT_TRUE(separator > ' ' && separator < 0x7F) << static_cast<int>(separator);
}

}  // namespace
}  // namespace sampling
