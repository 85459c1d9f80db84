#include "sampling/files/line_reader.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace sampling {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Reads every line the way the conversion does: while not at the end.
std::vector<std::string> ReadAll(const std::filesystem::path& path, std::size_t bufferSize) {
  LineReader reader(path, bufferSize);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  // Past the end every read is an empty line.
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_TRUE(reader.AtEnd());
  return lines;
}

// The same through one string that every line is read into, holding text at the start.
std::vector<std::string> ReadAllIntoOneString(const std::filesystem::path& path,
                                              std::size_t bufferSize) {
  LineReader reader(path, bufferSize);
  std::vector<std::string> lines;
  std::string line = "text from before";
  while (!reader.AtEnd()) {
    reader.ReadLine(line);
    lines.push_back(line);
  }
  reader.ReadLine(line);
  EXPECT_EQ(line, "");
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
  };
  for (const auto& c : cases) {
    for (std::size_t bufferSize :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{65536}}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", buffer " << bufferSize);
      TempDir dir;
      WriteFile(dir.path() / "in.txt", c.bytes);
      EXPECT_EQ(ReadAll(dir.path() / "in.txt", bufferSize), c.lines);
      EXPECT_EQ(ReadAllIntoOneString(dir.path() / "in.txt", bufferSize), c.lines);
    }
  }
}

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

}  // namespace
}  // namespace sampling
