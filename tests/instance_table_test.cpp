/*
 * Tests InstanceTableReader, which opens an instance file and keeps its first ten lines as the
 * header. Through repeated Next calls, it hands over each later line of four or more fields with
 * its file line number, its verdict (row, unreadable, or unsampleable at the given maximum) and
 * any message. Empty lines and lines with fewer fields are passed over silently. When the reader
 * is built with true, each line also carries how many earlier lines had the same first field. A
 * sample file is recognised when the reader is built and yields no lines.
 */
#include "sampling/conversion/instance_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sampling/conversion/instance_conversion.h"
#include "sampling/files/file_error.h"
#include "test_files.h"

namespace sampling {
namespace {

using testing::InstanceText;
using testing::TempDir;
using testing::WriteFile;

// What the reader hands over for a line, in a form a table can hold.
struct SeenLine {
  std::int64_t number;
  RowLine kind;
  std::string name;
  // The number of earlier lines with the same first field, counted across every verdict.
  std::uint32_t sameBefore;
  std::string message;
  bool operator==(const SeenLine&) const = default;
};

// Drains the reader with '.' as the separator; Next returns false once no table line remains.
std::vector<SeenLine> ReadAll(InstanceTableReader& reader, double maxDuration) {
  std::vector<SeenLine> seen;
  TableLine line;
  while (reader.Next('.', maxDuration, line)) {
    seen.push_back(
        {line.number, line.kind,
         line.kind == RowLine::kUnreadable ? std::string(line.FirstField()) : line.row.name,
         line.sameFirstFieldBefore, line.message});
  }
  return seen;
}

TEST(InstanceTableTest, GivesTheLinesOfFourFieldsWithTheirVerdictAndCount) {
  TempDir dir;
  WriteFile(dir.path() / "a.txt", InstanceText({"A\t3\t0.5\t10", "", "short\t1\t2", "A\tx\t0.5\t10",
                                                "B\t9\t0.1\t0", "A\t3\t0\t1\textra"}));
  InstanceTableReader reader(dir.path() / "a.txt", true);
  EXPECT_FALSE(reader.IsSampleFile());
  ASSERT_EQ(reader.Header().size(), 10u);
  EXPECT_EQ(reader.Header().front(), "h1");
  EXPECT_EQ(reader.Header().back(), "h10");
  const std::vector<SeenLine> expected = {
      {11, RowLine::kRow, "A", 0, ""},
      {14, RowLine::kUnreadable, "A", 1, "cannot interpret line: A\tx\t0.5\t10"},
      {15, RowLine::kUnsampleable, "B", 0, "cannot sample line: B\t9\t0.1\t0"},
      {16, RowLine::kRow, "A", 2, ""},
  };
  // The message of a kRow line is whatever an earlier line left: compare only where set.
  std::vector<SeenLine> seen = ReadAll(reader, 1000);
  for (SeenLine& line : seen) {
    if (line.kind == RowLine::kRow) line.message.clear();
  }
  EXPECT_EQ(seen, expected);
}

TEST(InstanceTableTest, CountsSameFirstFieldsOnlyWhenAsked) {
  TempDir dir;
  WriteFile(dir.path() / "a.txt", InstanceText({"A\t3\t0.5\t10", "A\t3\t0.5\t10"}));
  InstanceTableReader reader(dir.path() / "a.txt", false);
  const std::vector<SeenLine> seen = ReadAll(reader, 1000);
  ASSERT_EQ(seen.size(), 2u);
  // Without that request, the count stays 0 even for a repeated line.
  EXPECT_EQ(seen[1].sameBefore, 0u);
}

TEST(InstanceTableTest, ShortFileHasEmptyHeaderLinesAndNoTable) {
  TempDir dir;
  WriteFile(dir.path() / "a.txt", "only\n");
  InstanceTableReader reader(dir.path() / "a.txt", false);
  ASSERT_EQ(reader.Header().size(), 10u);
  // A one-line file still gives ten header entries, the missing ones empty.
  EXPECT_EQ(reader.Header()[1], "");
  EXPECT_TRUE(ReadAll(reader, 1000).empty());
}

TEST(InstanceTableTest, RefusesASampleFileAsTheConversionDoes) {
  TempDir dir;
  WriteFile(dir.path() / "a.txt", InstanceText({"A\t3\t0.5\t10"}));
  struct Quiet : ConversionObserver {
    void Message(const std::string&) override {}
  } observer;
  RandomStream stream;
  ProcessInstanceFile(dir.path(), "a.txt", dir.path(), RunSettings{.NumSamples = 2}, stream,
                      observer);
  InstanceTableReader reader(dir.path() / "Samples_a.txt", false);
  EXPECT_TRUE(reader.IsSampleFile());
  EXPECT_TRUE(ReadAll(reader, 1000).empty());
}

TEST(InstanceTableTest, MissingFileThrowsFileError) {
  TempDir dir;
  EXPECT_THROW(InstanceTableReader(dir.path() / "none.txt", false), FileError);
}

}  // namespace
}  // namespace sampling
