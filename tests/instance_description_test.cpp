#include "sampling/statistics/instance_description.h"

#include <gtest/gtest.h>

#include <charconv>

#include "sampling/conversion/instance_conversion.h"
#include "sampling/draw/random_stream.h"
#include "sampling/files/file_error.h"
#include "sampling/statistics/sample_line_scan.h"
#include "sampling/text/sample_format.h"
#include "test_files.h"

namespace sampling {
namespace {

using testing::InstanceText;
using testing::TempDir;
using testing::WriteFile;

// Collects conversion messages in order, so that they can be compared as a list with a
// description's messages.
class MessageList : public ConversionObserver {
 public:
  void Message(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

class DescriptionTest : public ::testing::Test {
 protected:
  TempDir dir;
};

// Rows of every kind: read, skipped, unreadable, not sampled, decimal commas, and a
// decimal comma as the locale's separator.
TEST_F(DescriptionTest, ReadsRowsAsTheConversionDoes) {
  // The expectations are the same for both separators: numbers written with '.' and with ',' are
  // read alike under either one.
  for (const char separator : {'.', ','}) {
    SCOPED_TRACE(separator);
    // The empty line and the three-field line give neither a row nor a message. The x in B and the
    // 1e400 in F, which overflows a double, cannot be interpreted. C is read but not sampled,
    // since e^7 is about 1097, above the maximum of 500. The extra field on C and the spaces
    // around E's shift are accepted.
    const std::vector<std::string> rows = {"A\t3.2\t0.5\t10",     "",
                                           "short\t1\t2",         "B\tx\t0.5\t10",
                                           "C\t7\t0.1\t0\textra", "D\t3,9\t0,45\t12,5",
                                           "E\t3\t0.2\t 5 ",      "F\t4\t0.3\t1e400"};
    WriteFile(dir.path() / "a.txt", InstanceText(rows));
    const InstanceDescription description =
        DescribeInstanceFile(dir.path() / "a.txt", 500, separator);

    MessageList conversion;
    RandomStream stream;
    ProcessInstanceFile(
        dir.path(), "a.txt", dir.path(),
        RunSettings{.NumSamples = 2, .MaxDuration = 500, .DecimalSeparator = separator}, stream,
        conversion);
    EXPECT_EQ(description.messages, conversion.lines);
    EXPECT_EQ(description.messages,
              (std::vector<std::string>{"cannot interpret line: B\tx\t0.5\t10",
                                        "cannot sample line: C\t7\t0.1\t0\textra",
                                        "cannot interpret line: F\t4\t0.3\t1e400"}));

    // The unsampled row C stays in the description with sampleLine -1, and the sampled rows A, D
    // and E are numbered 0, 1 and 2 in file order.
    ASSERT_EQ(description.rows.size(), 4u);
    const char* names[] = {"A", "C", "D", "E"};
    const std::int64_t sampleLines[] = {0, -1, 1, 2};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(description.rows[i].row.name, names[i]);
      EXPECT_EQ(description.rows[i].sampleLine, sampleLines[i]);
    }
    EXPECT_EQ(description.rows[2].row.mu, 3.9);
    EXPECT_EQ(description.rows[2].row.shift, 12.5);
    EXPECT_EQ(description.rows[3].row.shift, 5.0);
    // One sample line per sampled row.
    const auto written = testing::SplitCrLfLines(testing::ReadFile(dir.path() / "Samples_a.txt"));
    // Twelve lines come before the samples, followed by lines for A, D and E; C gets none.
    EXPECT_EQ(written.size(), 12u + 3u);
  }
}

TEST_F(DescriptionTest, ReadsNoStreamAndNothingButTheFile) {
  WriteFile(dir.path() / "a.txt", InstanceText({"A\t3.2\t0.5\t10"}));
  RandomStream stream;
  // Advanced once, so that the copy compared below is a used stream rather than a fresh one.
  stream.RandomUniform();
  const RandomStream before = stream;
  const InstanceDescription description = DescribeInstanceFile(dir.path() / "a.txt", 1000, '.');
  // DescriptionCells is called as well, so the check covers the cell texts too: the stream must
  // stay unchanged and no file may be created.
  DescriptionCells(description.rows.at(0));
  EXPECT_EQ(stream, before);
  EXPECT_EQ(testing::ListFolder(dir.path()), std::vector<std::string>{"a.txt"});
  // A missing file throws FileError rather than giving an empty description.
  EXPECT_THROW(DescribeInstanceFile(dir.path() / "missing.txt", 1000, '.'), FileError);
}

TEST_F(DescriptionTest, CellTexts) {
  struct Case {
    const char* row;
    double maximum;
    std::array<const char*, 10> cells;
  };
  // e^3 = 20.0855369...; the figures of "half" from Python's statistics.NormalDist:
  // exp(3 + 0.5 z) at the deviates of 0.25, 0.025 and 0.475, and the mean
  // exp(3.125) P(Z < -0.5) / 0.5.
  const Case cases[] = {
      {"flat\t3\t0\t10",
       1000,
       {"flat", "3", "0", "10", "1", "1", "30.0855", "30.0855", "30.0855", "30.0855"}},
      {"tenth\t0.1\t1e-300\t-0.5",
       1000,
       {"tenth", "0.1", "1e-300", "-0.5", "1", "1", "0.605171", "0.605171", "0.605171",
        "0.605171"}},
      // The maximum at the median: half the draws kept, two draws a sample.
      {"half\t3\t0.5\t0",
       20.085536923187668,
       {"half", "3", "0.5", "0", "0.5", "2", "14.3357", "14.0446", "7.53846", "19.4656"}},
      {"never\t7\t0\t0", 1000, {"never", "7", "0", "0", "0", "Inf", "NA", "NA", "NA", "NA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // With a sigma of 0 or 1e-300, every draw is e^mu plus the shift, so all four value cells
    // agree: e^3 + 10 = 30.0855 and e^0.1 − 0.5 = 0.605171.
    WriteFile(dir.path() / "a.txt", InstanceText({c.row}));
    const auto description = DescribeInstanceFile(dir.path() / "a.txt", c.maximum, '.');
    ASSERT_EQ(description.rows.size(), 1u);
    // Cell 4 is the share of draws kept under the maximum, and cell 5 is its reciprocal. This
    // gives 1 and 1 when all draws are kept, 0.5 and 2 for half, and 0 and Inf for never, where
    // e^7 ≈ 1097 exceeds 1000 and every value cell becomes NA.
    const auto cells = DescriptionCells(description.rows[0]);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(cells[i], c.cells[i]) << kDescriptionColumns[i];
    }
  }
}

TEST_F(DescriptionTest, ScanKeepsOneSampleLineAndCountsThemAll) {
  WriteFile(dir.path() / "a.txt",
            InstanceText({"A\t3.2\t0.5\t10", "B\t4\t0.3\t20", "C\t2\t0.1\t0"}));
  MessageList messages;
  RandomStream stream;
  ProcessInstanceFile(dir.path(), "a.txt", dir.path(),
                      RunSettings{.NumSamples = 7, .MaxDuration = 1000}, stream, messages);
  const auto lines = testing::SplitCrLfLines(testing::ReadFile(dir.path() / "Samples_a.txt"));
  // The stop flag is left false, so each scan reads to the end of the file.
  const std::atomic<bool> go = false;
  // Indices 0 to 2 name the three sample lines, while 3 and -1 name none; the scan still counts
  // every sample line either way.
  for (std::int64_t wanted : {0, 1, 2, 3, -1}) {
    SCOPED_TRACE(wanted);
    const SampleLineScan scan = ScanSampleFile(dir.path() / "Samples_a.txt", wanted, go);
    EXPECT_TRUE(scan.isSampleFile);
    EXPECT_FALSE(scan.stopped);
    EXPECT_EQ(scan.sampleLines, 3);
    EXPECT_EQ(scan.unreadableValues, 0);
    if (wanted < 0 || wanted > 2) {
      EXPECT_TRUE(scan.values.empty());
      continue;
    }
    ASSERT_EQ(scan.values.size(), 7u);
    // Sample lines follow the 12 lines before them, so index i is element 12 + i. Its first field
    // must equal the first value read, formatted back.
    const std::string& line = lines[12 + wanted];
    EXPECT_EQ(line.substr(0, line.find('\t')), FormatSample(scan.values[0]));
  }

  WriteFile(dir.path() / "odd.txt", InstanceText({}) + "#SAMPLES\n" + "1.5\tx\t\t2\n");
  SampleLineScan odd = ScanSampleFile(dir.path() / "odd.txt", 0, go);
  EXPECT_FALSE(odd.isSampleFile);  // line 11 holds the marker, not line 12
  WriteFile(dir.path() / "odd.txt", InstanceText({"h11", "#SAMPLES", "1.5\tx\t\t2", "", "3"}));
  odd = ScanSampleFile(dir.path() / "odd.txt", 0, go);
  EXPECT_TRUE(odd.isSampleFile);
  EXPECT_EQ(odd.sampleLines, 3);
  EXPECT_EQ(odd.values, (std::vector<double>{1.5, 2}));
  EXPECT_EQ(odd.unreadableValues, 2);

  // A stop already requested makes the scan report stopped.
  const std::atomic<bool> stop = true;
  EXPECT_TRUE(ScanSampleFile(dir.path() / "Samples_a.txt", 0, stop).stopped);
  EXPECT_THROW(ScanSampleFile(dir.path() / "missing.txt", 0, go), FileError);
}

}  // namespace
}  // namespace sampling

namespace sampling {
namespace {

// A sample file's durations would read as mu and sigma: refused as a conversion refuses it.
TEST(DescriptionRefusalTest, SampleFilesAreRefused) {
  const TempDir dir;
  WriteFile(dir.path() / "a.txt", testing::InstanceText({"A\t3.2\t0.5\t10"}));
  RandomStream stream;
  MessageList messages;
  ProcessInstanceFile(dir.path(), "a.txt", dir.path(), RunSettings{.NumSamples = 3}, stream,
                      messages);
  // The sample file that the conversion of a.txt wrote is given as an instance. The error text
  // ends with the quoted path followed by the refusal reason.
  try {
    DescribeInstanceFile(dir.path() / "Samples_a.txt", 1000, '.');
    FAIL() << "described a sample file";
  } catch (const FileError& error) {
    EXPECT_TRUE(std::string(error.what())
                    .ends_with("Samples_a.txt\": " + std::string(kSampleFileRefusedReason)))
        << error.what();
  }
}

// Rows and messages carry their lines in the instance file, from 1.
TEST(DescriptionRefusalTest, LinesOfRowsAndMessages) {
  const TempDir dir;
  WriteFile(dir.path() / "a.txt",
            testing::InstanceText({"A\t3.2\t0.5\t10", "", "B\tx\t1\t1", "C\t3\t0.5\t10"}));
  const InstanceDescription description = DescribeInstanceFile(dir.path() / "a.txt", 1000, '.');
  ASSERT_EQ(description.rows.size(), 2u);
  EXPECT_EQ(description.rows[0].lineNumber, 11);
  EXPECT_EQ(description.rows[1].lineNumber, 14);
  EXPECT_EQ(description.messageLines, std::vector<std::int64_t>{13});
}

}  // namespace
}  // namespace sampling
