// The memo's lines: display text, each tab as the spaces to the next stop of eight
// characters (a character of several UTF-8 bytes counts one).
#include "frontend/memo_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MemoText, TabsBecomeSpacesToTheNextStop) {
  struct Case {
    std::string line;
    std::string shown;
  };
  const Case cases[] = {
      {"no tab", "no tab"},
      {"a\tb", "a       b"},
      {"\tx", "        x"},
      {"abcdefgh\ti", "abcdefgh        i"},
      {"a\t\tb", "a               b"},
      {"abcdefg\t", "abcdefg "},
      // UTF-8: "Résection" is nine characters.
      {"R\xC3\xA9section\tabc", "R\xC3\xA9section       abc"},
      // Windows-1252, quoted: ten characters before the tab.
      {"\"R\xE9section\tabc\"", "\"R\xC3\xA9section      abc\""},
      {"cannot interpret line: t2\tabc\t0.5\t10",
       "cannot interpret line: t2       abc     0.5     10"},
  };
  for (const Case& c : cases) EXPECT_EQ(frontend::MemoText(c.line), c.shown) << c.line;
}

}  // namespace
