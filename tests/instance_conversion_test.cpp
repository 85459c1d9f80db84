/*
 * Tests ProcessInstanceFile, which reads an instance file and writes "Samples_" plus its name with
 * CRLF line ends. Each test writes instance text into a temporary folder, converts it into "out"
 * and reads the result back as lines. The output opens with twelve header lines (the file name,
 * two fixed sentences with the sample count, eight lines copied from the input, "#SAMPLES"), then
 * one line per sampled row. A recording observer collects messages and finished rows and can ask
 * for a stop. One random stream serves every conversion of a test, so a second conversion goes on
 * where the first left off.
 */
#include "sampling/conversion/instance_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sampling/draw/random_stream.h"
#include "test_files.h"

namespace sampling {
namespace {

using testing::InstanceText;
using testing::ReadFile;
using testing::SplitCrLfLines;
using testing::TempDir;
using testing::WriteFile;

// Records what the conversion reports, and asks it to stop once a given number of rows is done.
class RecordingObserver : public ConversionObserver {
 public:
  void Message(const std::string& line) override { messages.push_back(line); }
  void RowDone() override { ++rows; }
  // With stopAfterRows 1 this turns true after the first RowDone; the default of -1 never stops.
  bool StopRequested() override { return stopAfterRows >= 0 && rows >= stopAfterRows; }

  std::vector<std::string> messages;
  int rows = 0;
  int stopAfterRows = -1;
};

class ConversionTest : public ::testing::Test {
 protected:
  // Converts name (holding bytes) into the folder "out" and returns the sample lines.
  std::vector<std::string> Convert(const std::string& name, const std::string& bytes,
                                   std::int32_t numSamples = 3, double maxDuration = 1000) {
    // The result stays in the fixture for the tests to check the written row count, stop flag and
    // sample path.
    WriteFile(dir.path() / name, bytes);
    result = ProcessInstanceFile(
        dir.path(), name, dir.path() / "out",
        RunSettings{
            .NumSamples = numSamples, .MaxDuration = maxDuration, .DecimalSeparator = separator},
        stream, observer);
    return SplitCrLfLines(ReadFile(dir.path() / "out" / ("Samples_" + name)));
  }

  static std::vector<std::string> Tail(const std::vector<std::string>& lines) {
    // Skips the twelve header lines: three fixed, eight copied from the input, and "#SAMPLES".
    return {lines.begin() + 12, lines.end()};
  }

  TempDir dir;
  // Passed as DecimalSeparator; tests change it before calling Convert.
  char separator = '.';  // the user's decimal separator
  RecordingObserver observer;
  RandomStream stream;  // as at program start
  ConversionResult result;
};

TEST_F(ConversionTest, HeaderAndKnownSamples) {
  const auto lines =
      Convert("case.txt", InstanceText({"S1\t3.2\t0.5\t10", "S2\t3.2\t0\t10", "S3\t0\t0\t-5"}));
  const std::vector<std::string> expected = {
      "case.txt (instance filename)",
      "Every row in the table below corresponds to a surgery type in the instance.",
      "In each row, there are 3 realizations (samples) of that surgery type",
      "h1",
      "h2",
      "h3",
      "h4",
      "h5",
      "h6",
      "h7",
      "h8",
      "#SAMPLES",
      // The stream's first three durations (see random_stream_test.cpp).
      "26.2848903725\t26.3833853025\t54.9347794276",
      // sigma 0: 10 + exp(3.2) = 34.53253019710935...
      "34.5325301971\t34.5325301971\t34.5325301971",
      // A negative shift is not clamped: 1 - 5.
      "-4.0000000000\t-4.0000000000\t-4.0000000000",
  };
  // Three rows in the input give exactly twelve header lines plus three sample lines.
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(result.rowsWritten, 3);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.samplePath, dir.path() / "out" / "Samples_case.txt");
  EXPECT_TRUE(observer.messages.empty());
}

TEST_F(ConversionTest, WholeFileEndsInCrLf) {
  Convert("a.txt", InstanceText({"S1\t3.2\t0.5\t10"}), 1);
  const std::string bytes = ReadFile(dir.path() / "out" / "Samples_a.txt");
  EXPECT_EQ(bytes.substr(bytes.size() - 15), "26.2848903725\r\n");
  // The first line feed in the file comes right after a carriage return.
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
}

TEST_F(ConversionTest, DecimalCommasUnderPointLocale) {
  // Commas in the input still parse under a '.' separator and give the same samples as 3.2 and
  // 0.5.
  const auto lines = Tail(Convert("c.txt", InstanceText({"S1\t3,2\t0,5\t10"})));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "26.2848903725\t26.3833853025\t54.9347794276");
}

TEST_F(ConversionTest, DecimalPointsUnderCommaLocale) {
  separator = ',';
  const auto lines = Tail(Convert("c.txt", InstanceText({"S1\t3.2\t0.5\t10"})));
  ASSERT_EQ(lines.size(), 1u);
  // The sample text keeps "." whatever the locale.
  EXPECT_EQ(lines[0], "26.2848903725\t26.3833853025\t54.9347794276");
}

// Three fields or an empty line are skipped without a message; a non-numeric field, a number with
// a space or an empty field between two tabs is reported; a fifth field is ignored.
TEST_F(ConversionTest, SkippedAndRejectedRows) {
  const auto lines = Tail(Convert("r.txt", InstanceText({
                                               "three\t1\t2",        // skipped silently
                                               "",                   // skipped silently
                                               "bad\tabc\t0.5\t10",  // rejected
                                               "bad2\t3\t0.5\t1 0",  // rejected
                                               "tab\t\t3\t0.5\t10",  // rejected: empty mu
                                               "ok\t3.2\t0.5\t10\textra",
                                           })));
  EXPECT_EQ(lines, (std::vector<std::string>{"26.2848903725\t26.3833853025\t54.9347794276"}));
  EXPECT_EQ(observer.messages,
            (std::vector<std::string>{"cannot interpret line: bad\tabc\t0.5\t10",
                                      "cannot interpret line: bad2\t3\t0.5\t1 0",
                                      "cannot interpret line: tab\t\t3\t0.5\t10"}));
  // Only the one row written counts as done; skipped and rejected rows call no RowDone.
  EXPECT_EQ(observer.rows, 1);
}

TEST_F(ConversionTest, RowThatCannotBeSampledDrawsNothing) {
  // A shift of 2000 is above the maximum of 1000, so no draw can be kept for that row.
  const auto lines =
      Tail(Convert("u.txt", InstanceText({"never\t3\t0.5\t2000", "ok\t3.2\t0.5\t10"})));
  EXPECT_EQ(observer.messages,
            (std::vector<std::string>{"cannot sample line: never\t3\t0.5\t2000"}));
  // The next row still gets the stream's first values.
  EXPECT_EQ(lines, (std::vector<std::string>{"26.2848903725\t26.3833853025\t54.9347794276"}));
}

TEST_F(ConversionTest, OverflowingRowIsSampled) {
  // Nearly half of these exponentials overflow; they are drawn again.
  const auto lines = Tail(Convert("o.txt", InstanceText({"wide\t0\t100000\t1"}), 50, 1e300));
  ASSERT_EQ(lines.size(), 1u);
  // 49 tabs separate 50 values, so every sample was written and nothing was reported.
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), '\t'), 49);
  EXPECT_TRUE(observer.messages.empty());
}

TEST_F(ConversionTest, ZeroOrNegativeCountGivesEmptyLines) {
  for (std::int32_t count : {0, -3}) {
    SCOPED_TRACE(count);
    // The header repeats the count as given, and each of the two rows gets an empty sample line.
    const auto lines = Convert("z.txt", InstanceText({"a\t3\t0.5\t10", "b\t3\t0.5\t10"}), count);
    EXPECT_EQ(lines[2], "In each row, there are " + std::to_string(count) +
                            " realizations (samples) of that surgery type");
    EXPECT_EQ(Tail(lines), (std::vector<std::string>{"", ""}));
  }
}

TEST_F(ConversionTest, CrOnlyFileIsOneLine) {
  // Without line feeds the whole file is a single header line with its carriage returns gone, the
  // seven other header lines are empty and no row is left to sample, giving just the twelve header
  // lines.
  const auto lines = Convert("cr.txt", "h1\rh2\rS1\t3\t0.5\t10\r");
  const std::vector<std::string> header(lines.begin() + 3, lines.begin() + 11);
  EXPECT_EQ(header, (std::vector<std::string>{"h1h2S1\t3\t0.5\t10", "", "", "", "", "", "", ""}));
  EXPECT_EQ(lines.size(), 12u);
}

TEST_F(ConversionTest, ShortFileGetsEmptyHeaderLines) {
  // Three input lines fill the first three header slots and leave the other five empty, with no
  // rows to sample.
  const auto lines = Convert("short.txt", "only\nthree\nlines");
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[3], "only");
  EXPECT_EQ(lines[5], "lines");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[11], "#SAMPLES");
}

TEST_F(ConversionTest, StopKeepsTheRowsWritten) {
  observer.stopAfterRows = 1;
  // The stop is asked after row a, so row b is never written and the output keeps one line.
  const auto lines = Tail(Convert("s.txt", InstanceText({"a\t3.2\t0.5\t10", "b\t3.2\t0.5\t10"})));
  EXPECT_EQ(lines, (std::vector<std::string>{"26.2848903725\t26.3833853025\t54.9347794276"}));
  EXPECT_TRUE(result.stopped);
}

TEST_F(ConversionTest, SecondConversionGoesOnInTheStream) {
  const std::string text = InstanceText({"a\t3.2\t0.5\t10"});
  const auto first = Convert("twice.txt", text);
  const auto second = Convert("twice.txt", text);
  // The header is the same both times, while the sample line differs because the stream has moved
  // on.
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 12),
            std::vector<std::string>(second.begin(), second.begin() + 12));
  EXPECT_NE(first[12], second[12]);
  // The fourth and fifth durations of the stream start the second file.
  EXPECT_EQ(second[12].substr(0, 27), "33.1739138495\t27.5225537189");
}

TEST_F(ConversionTest, HeaderBytesAreCopiedUnchanged) {
  // The odd bytes in both lines must reach the output unchanged, tab included.
  const std::string odd = "caf\xE9 \xEF\xBB\xBF tab\there";
  const auto lines = Convert("b.txt",
                             "\xEF\xBB\xBF"
                             "bom\n" +
                                 odd + "\n");
  EXPECT_EQ(lines[3],
            "\xEF\xBB\xBF"
            "bom");
  EXPECT_EQ(lines[4], odd);
}

TEST_F(ConversionTest, ReplacesAnEarlierSampleFileAndLeavesNoTemporary) {
  WriteFile(dir.path() / "Samples_p.txt", "old contents, longer than the new file will be......");
  WriteFile(dir.path() / "p.txt", InstanceText({}));
  // An instance with no rows writes only the twelve header lines, so none of the longer old file
  // is left, and the folder holds just the input and its sample file.
  ProcessInstanceFile(dir.path(), "p.txt", dir.path(), RunSettings{}, stream, observer);
  EXPECT_EQ(SplitCrLfLines(ReadFile(dir.path() / "Samples_p.txt")).size(), 12u);
  EXPECT_EQ(testing::ListFolder(dir.path()), (std::vector<std::string>{"Samples_p.txt", "p.txt"}));
}

}  // namespace
}  // namespace sampling
