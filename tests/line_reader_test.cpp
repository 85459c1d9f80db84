/*
 * Writes byte strings to a temporary file and reads them back through LineReader, checking which
 * lines come out under each line-ending and 0x1A rule. Every case runs with several buffer sizes
 * and three ways of reading, so the outcome must not depend on where refills fall or on which read
 * method is used. Two further tests check that a line cut by 0x1A is returned with AtEnd set at
 * once, and that a view stays whole until the next read.
 */
#include "sampling/files/line_reader.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace sampling {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Reads every line the way the conversion does: while not at the end; as copies, as
// views, or the two in turn.
enum class Reading { kCopies, kViews, kInTurn };

std::vector<std::string> ReadAll(const std::filesystem::path& path, std::size_t bufferSize,
                                 Reading reading) {
  LineReader reader(path, bufferSize);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) {
    // With kInTurn the second, fourth and later lines are read as views and the rest as copies, so
    // the reader switches method at every line.
    const bool view =
        reading == Reading::kViews || (reading == Reading::kInTurn && lines.size() % 2 == 1);
    // The view is copied into a string at once because it only lasts until the next read.
    lines.push_back(view ? std::string(reader.NextLine()) : reader.ReadLine());
  }
  // Past the end every read is an empty line.
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_TRUE(reader.AtEnd());
  return lines;
}

TEST(LineReaderTest, LineRules) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"no final newline", "a\nb", {"a", "b"}},
      {"empty file", "", {}},
      {"empty lines", "\n\n", {"", ""}},
      {"lone CR dropped", "a\rb\nc", {"ab", "c"}},
      {"CR only file is one line", "x\ry\rz\r", {"xyz"}},
      {"CR CR LF", "a\r\r\nb", {"a", "b"}},
      {"0x1A ends the data",
       "a\nb\x1A"
       "c\nd\n",
       {"a", "b"}},
      {"0x1A at a line start",
       "a\n\x1A"
       "b\n",
       {"a"}},
      {"0x1A first",
       "\x1A"
       "a\n",
       {}},
      {"tabs and high bytes pass", "S1\t3,2\xE9\n", {"S1\t3,2\xE9"}},
      {"long line", std::string(200000, 'x') + "\n", {std::string(200000, 'x')}},
      {"LF lines after CR LF", "a\r\nb\nc\nd\r\ne\n", {"a", "b", "c", "d", "e"}},
      {"0x1A after CR LF lines",
       "a\r\nb\nc\x1A"
       "d\n",
       {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    // Buffers of 1, 2 and 3 bytes make CR LF pairs, 0x1A and line ends fall across refills; 65536
    // holds most files whole, though the 200000-byte line still spans several refills.
    for (std::size_t bufferSize :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{65536}}) {
      for (Reading reading : {Reading::kCopies, Reading::kViews, Reading::kInTurn}) {
        SCOPED_TRACE(::testing::Message() << c.name << ", buffer " << bufferSize << ", reading "
                                          << static_cast<int>(reading));
        TempDir dir;
        WriteFile(dir.path() / "in.txt", c.bytes);
        EXPECT_EQ(ReadAll(dir.path() / "in.txt", bufferSize, reading), c.lines);
      }
    }
  }
}

// No newline comes before 0x1A, yet "ab" is still a line, and AtEnd is already true after it
// rather than after a further read.
TEST(LineReaderTest, LineCutAtZ) {
  TempDir dir;
  WriteFile(dir.path() / "in.txt",
            "ab\x1A"
            "cd");
  LineReader reader(dir.path() / "in.txt");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "ab");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "");
}

// A view stays whole until the next read, in place or copied across a refill.
TEST(LineReaderTest, ViewLastsUntilNextRead) {
  TempDir dir;
  WriteFile(dir.path() / "in.txt", "first\nsecond line\r\nthird\n");
  // An 8-byte buffer is shorter than "second line\r\n", so that view has to span a refill; the
  // final expected "" is the empty read past the end.
  LineReader reader(dir.path() / "in.txt", 8);
  for (const char* expected : {"first", "second line", "third", ""}) {
    const std::string_view line = reader.NextLine();
    EXPECT_EQ(line, expected);
  }
  EXPECT_TRUE(reader.AtEnd());
}

}  // namespace
}  // namespace sampling
