#include "cli/console.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(ConsoleTest, ErasingAProgressLine) {
  struct Case {
    bool escapes;
    std::string shown;
    std::string expected;
  } cases[] = {
      {true, "[1/2] a.txt: 5 rows", "\r\033[K"},
      // Without escape sequences the characters shown are overwritten, counted by
      // character, not by byte.
      {false, "[1/2] a.txt: 5 rows", "\r" + std::string(19, ' ') + "\r"},
      {false, "caf\xC3\xA9", "\r    \r"},
      {false, "", "\r\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(EraseLineText(c.escapes, c.shown), c.expected);
  }
}

}  // namespace
}  // namespace cli
