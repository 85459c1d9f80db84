// Text lent to the sample file writer is written as if it had been copied into the
// buffer: the same bytes, and the same flushes, so that a write that fails fails at
// the same call.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "file_size_limit.h"
#include "sampling/files/file_error.h"
#include "sampling/files/platform_file.h"
#include "sampling/files/sample_file_writer.h"
#include "test_files.h"

namespace sampling {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Pieces of text, written one after the other; a cut back to a size, where cut is
// set.
struct Step {
  std::string text;
  std::uint64_t cut = ~std::uint64_t{0};
};

const std::vector<Step> kSteps = {
    {"head\r\n"}, {std::string(700, 'a')}, {"\r\n"},   {std::string(300, 'b')},
    {"", 900},    {std::string(90, 'c')},  {"\r\n"},   {std::string(2000, 'd')},
    {"\r\n"},     {std::string(5, 'e')},   {"", 3000}, {std::string(999, 'f')},
};

// Writes the steps, lending the text after the first when lend is set (from one string
// that stays put, as a batch's text does), and commits; the number of steps done
// before a write failed, the commit counted as the last.
std::size_t WriteSteps(const std::filesystem::path& path, std::size_t bufferSize, bool lend) {
  std::string all;
  for (const Step& step : kSteps) all += step.text;
  SampleFileWriter writer(path, bufferSize);
  std::size_t at = 0;
  std::size_t done = 0;
  try {
    for (const Step& step : kSteps) {
      if (step.cut != ~std::uint64_t{0}) {
        writer.CutTo(step.cut);
      } else if (lend && done > 0) {
        writer.Lend({all.data() + at, step.text.size()});
        writer.MaybeFlush();
      } else {
        writer.Write(step.text);
      }
      at += step.text.size();
      ++done;
    }
    writer.CopyLent();
    writer.Commit();
    ++done;
  } catch (const FileError&) {
    writer.AbandonLent();
  }
  return done;
}

TEST(LentTextTest, SameFileAsCopied) {
  for (std::size_t bufferSize : {1, 64, 1000, 2500, 1 << 18}) {
    SCOPED_TRACE(bufferSize);
    const TempDir dir;
    EXPECT_EQ(WriteSteps(dir.path() / "copied.txt", bufferSize, false), kSteps.size() + 1);
    EXPECT_EQ(WriteSteps(dir.path() / "lent.txt", bufferSize, true), kSteps.size() + 1);
    EXPECT_EQ(ReadFile(dir.path() / "lent.txt"), ReadFile(dir.path() / "copied.txt"));
  }
}

TEST(LentTextTest, JoinsTextThatFollowsOn) {
  const TempDir dir;
  const std::string text = "one\ttwo\r\n";
  SampleFileWriter writer(dir.path() / "w.txt");
  writer.Write("x");
  writer.Lend({text.data(), 3});
  writer.Lend({text.data() + 3, text.size() - 3});
  EXPECT_TRUE(writer.Lending());
  EXPECT_EQ(writer.Size(), 1 + text.size());
  writer.CopyLent();
  EXPECT_FALSE(writer.Lending());
  writer.Commit();
  EXPECT_EQ(ReadFile(dir.path() / "w.txt"), "x" + text);
}

#ifndef _WIN32
TEST(LentTextTest, FailsAtTheSameStepAsCopied) {
  for (std::size_t bufferSize : {1, 64, 1000, 2500}) {
    for (rlim_t limit : {rlim_t{1}, rlim_t{500}, rlim_t{1000}, rlim_t{2900}, rlim_t{3500}}) {
      SCOPED_TRACE(::testing::Message() << bufferSize << " " << limit);
      const TempDir dir;
      std::size_t copied = 0;
      std::size_t lent = 0;
      {
        testing::FileSizeLimit sizeLimit(limit);
        copied = WriteSteps(dir.path() / "copied.txt", bufferSize, false);
        lent = WriteSteps(dir.path() / "lent.txt", bufferSize, true);
      }
      EXPECT_EQ(lent, copied);
      EXPECT_LE(copied, kSteps.size());
    }
  }
}
#endif

// More pieces than one system call takes, some empty, in order.
TEST(LentTextTest, ManyPiecesInOrder) {
  const TempDir dir;
  std::vector<std::string> texts;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    texts.push_back(
        i % 7 == 0 ? std::string()
                   : std::string(static_cast<std::size_t>(i), static_cast<char>('a' + i % 26)));
    expected += texts.back();
  }
  const std::vector<std::string_view> pieces(texts.begin(), texts.end());
  {
    ReplacementFile file(dir.path() / "p.txt");
    file.WritePieces(pieces);
    file.Write("!", 1);
    file.Commit();
  }
  EXPECT_EQ(ReadFile(dir.path() / "p.txt"), expected + "!");
}

// Lent text abandoned on the way out of a failure is never committed.
TEST(LentTextTest, AbandonedTextRefusesTheCommit) {
  const TempDir dir;
  const std::string text = "lost";
  SampleFileWriter writer(dir.path() / "w.txt");
  writer.Lend(text);
  writer.AbandonLent();
  EXPECT_ANY_THROW(writer.Commit());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "w.txt"));
}

}  // namespace
}  // namespace sampling
