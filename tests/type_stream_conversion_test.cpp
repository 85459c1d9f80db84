// Conversions with the type stream: a row's line depends on its first field, the count
// of earlier rows of that field, its numbers, the maximum, the seed and the replication
// alone; the same file on any number of threads, with the same observer calls; the
// run's stream left untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "logging_observer.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/draw/random_stream.h"
#include "sampling/text/sample_block_format.h"
#include "sampling/type_stream/type_stream.h"
#include "test_files.h"

namespace sampling {
namespace {

using testing::InstanceText;
using testing::ReadFile;
using testing::SplitCrLfLines;
using testing::TempDir;
using testing::WriteFile;

// Records the samples written and the uniforms drawn as well, in order.
class CountingObserver : public testing::LoggingObserver {
 public:
  void SamplesWritten(std::int64_t count) override {
    log.push_back("samples " + std::to_string(count));
  }
  void UniformsDrawn(std::uint64_t count) override {
    log.push_back("uniforms " + std::to_string(count));
  }
};

RunSettings TypeSettings(std::int32_t numSamples, std::int32_t threads = 1) {
  // DrawAheadSamples 0: the threads are taken even for these small files.
  return RunSettings{.NumSamples = numSamples,
                     .MaxDuration = 1000,
                     .Threads = threads,
                     .DrawAheadSamples = 0,
                     .Stream = StreamKind::kType};
}

struct Converted {
  std::string file;
  std::vector<std::string> lines;  // the sample lines, after the 12 lines before them
  std::vector<std::string> log;
  RandomStream stream;
  ConversionResult result;
};

Converted Convert(const std::string& instance, const RunSettings& settings,
                  int stopAfterChecks = -1) {
  TempDir dir;
  WriteFile(dir.path() / "case.txt", instance);
  Converted out;
  CountingObserver observer;
  observer.stopAfterChecks = stopAfterChecks;
  out.result = ProcessInstanceFile(dir.path(), "case.txt", dir.path() / "out", settings, out.stream,
                                   observer);
  out.file = ReadFile(dir.path() / "out" / "Samples_case.txt");
  const std::vector<std::string> lines = SplitCrLfLines(out.file);
  out.lines.assign(lines.begin() + std::min<std::size_t>(12, lines.size()), lines.end());
  out.log = observer.log;
  return out;
}

// The line that the type stream's parts give for a row: key from the field and k, a word
// for each index, the sample of each word.
std::string LineByDefinition(const std::string& field, std::uint32_t k, double mu, double sigma,
                             double shift, const RunSettings& settings) {
  TypeStreamRow row;
  EXPECT_EQ(PrepareTypeStreamRow(mu, sigma, shift, settings.MaxDuration, row),
            TypeRowVerdict::kSampleable);
  std::vector<double> values;
  for (std::int32_t i = 0; i < settings.NumSamples; ++i) {
    values.push_back(
        TypeStreamSample(row, TypeStreamWord(settings.TypeSeed, settings.Replication,
                                             TypeKey(field, k), static_cast<std::uint64_t>(i))));
  }
  std::string text(SampleBlockRoom(settings.NumSamples), '\0');
  text.resize(static_cast<std::size_t>(
      WriteSamples(text.data(), values.data(), settings.NumSamples, false) - text.data()));
  return text;
}

const std::string kKnee = "Knee\t4.1\t0.3\t25";

TEST(TypeStreamConversionTest, WritesWhatTheDefinitionGives) {
  for (const RunSettings settings : {TypeSettings(5), RunSettings{.NumSamples = 3,
                                                      .MaxDuration = 240,
                                                      .Stream = StreamKind::kType,
                                                      .TypeSeed = 0xffffffffffffffffu,
                                                      .Replication = 7}}) {
    SCOPED_TRACE(settings.TypeSeed);
    const Converted c = Convert(
        InstanceText({kKnee, "Hip\t4.5\t0.3\t35", "Knee\t4.1\t0.3\t25", "Hip\t4.5\t0.3\t35"}),
        settings);
    const std::vector<std::string> expected = {LineByDefinition("Knee", 0, 4.1, 0.3, 25, settings),
                                               LineByDefinition("Hip", 0, 4.5, 0.3, 35, settings),
                                               LineByDefinition("Knee", 1, 4.1, 0.3, 25, settings),
                                               LineByDefinition("Hip", 1, 4.5, 0.3, 35, settings)};
    EXPECT_EQ(c.lines, expected);
    EXPECT_EQ(c.stream, RandomStream());  // the run's stream is not touched
  }
}

// The Knee row's line, wherever it stands, whatever the rows around it are.
TEST(TypeStreamConversionTest, OtherRowsLeaveARowsLineAsItIs) {
  const std::string hip = "Hip\t4.5\t0.3\t35";
  const std::string spine = "Spine fusion\t5.2\t0.4\t40";
  const struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::size_t line;  // the Knee row's sample line
  } cases[] = {
      {"alone", {kKnee}, 0},
      {"after others", {hip, spine, kKnee}, 2},
      {"before others", {kKnee, hip, spine}, 0},
      {"others reordered", {spine, kKnee, hip}, 1},
      {"another removed", {hip, kKnee}, 1},
      {"another renamed", {"Hip replacement\t4.5\t0.3\t35", kKnee}, 1},
      {"another renamed to a near name", {"knee\t4.5\t0.3\t35", "Knee \t1\t1\t1", kKnee}, 2},
      {"another's numbers changed", {"Hip\t3\t0.9\t5", kKnee}, 1},
      {"unreadable, refused and skipped lines around it",
       {"Hip\tx\t0.3\t35", "Tiny\t50\t0.1\t0", "", "only\ttwo", kKnee, "Hip\t4.5\t0.3\t2000"},
       0},
      {"more fields after the four", {kKnee + "\tnote"}, 0},
      {"a decimal comma", {"Knee\t4,1\t0,3\t25"}, 0},
  };
  const RunSettings settings = TypeSettings(7);
  const std::string expected = LineByDefinition("Knee", 0, 4.1, 0.3, 25, settings);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted converted = Convert(InstanceText(c.rows), settings);
    ASSERT_LT(c.line, converted.lines.size());
    EXPECT_EQ(converted.lines[c.line], expected);
  }
}

// k counts the earlier rows of the field whether they were read, refused or drawn: the
// second Knee row's line is the same after an unreadable or a refused first one.
TEST(TypeStreamConversionTest, RowsOfOneNameGetLinesOfTheirOwn) {
  const RunSettings settings = TypeSettings(6);
  const Converted twice = Convert(InstanceText({kKnee, kKnee}), settings);
  ASSERT_EQ(twice.lines.size(), 2u);
  EXPECT_NE(twice.lines[0], twice.lines[1]);
  for (const std::string& first : {std::string("Knee\tx\t0.3\t25"), std::string("Knee\t50\t0.1\t0"),
                                   std::string("Knee\t1\t1")}) {
    SCOPED_TRACE(first);
    const Converted c = Convert(InstanceText({first, kKnee}), settings);
    ASSERT_EQ(c.lines.size(), 1u);
    // A line of three fields is no row and does not count.
    EXPECT_EQ(c.lines[0], twice.lines[first == "Knee\t1\t1" ? 0 : 1]);
  }
}

// Many names, then some again: each repeated row is its name's second (k = 1), also
// after the count of names has grown well past a thousand.
TEST(TypeStreamConversionTest, CountsRowsOfEachNameAmongMany) {
  std::vector<std::string> rows;
  for (int i = 0; i < 1500; ++i) rows.push_back("T" + std::to_string(i) + "\t4\t0.3\t25");
  for (const int i : {0, 511, 512, 1499, 7})
    rows.push_back("T" + std::to_string(i) + "\t4\t0.3\t25");
  const RunSettings settings = TypeSettings(2, 3);
  const Converted c = Convert(InstanceText(rows), settings);
  ASSERT_EQ(c.lines.size(), rows.size());
  EXPECT_EQ(c.lines[3], LineByDefinition("T3", 0, 4, 0.3, 25, settings));
  const int again[] = {0, 511, 512, 1499, 7};
  for (std::size_t j = 0; j < std::size(again); ++j) {
    SCOPED_TRACE(again[j]);
    EXPECT_EQ(c.lines[1500 + j],
              LineByDefinition("T" + std::to_string(again[j]), 1, 4, 0.3, 25, settings));
  }
}

// Sample i of a row is the same for every count of samples above i: across blocks of
// kSampleBlock and the pieces that threads draw apart.
TEST(TypeStreamConversionTest, MoreSamplesKeepTheFirstOnes) {
  const std::string instance = InstanceText({kKnee, "Hip\t4.5\t0.3\t35"});
  const Converted most = Convert(instance, TypeSettings(9000, 3));
  ASSERT_EQ(most.lines.size(), 2u);
  for (const std::int32_t n : {1, 2, 1023, 1024, 1025, 4097, 8999}) {
    SCOPED_TRACE(n);
    const Converted fewer = Convert(instance, TypeSettings(n, 2));
    ASSERT_EQ(fewer.lines.size(), 2u);
    for (int row = 0; row < 2; ++row) {
      EXPECT_EQ(most.lines[row].substr(0, fewer.lines[row].size() + 1), fewer.lines[row] + "\t");
    }
  }
}

// A row long enough to be drawn in pieces, over chunks that hold other rows' pieces:
// every piece takes its own row's key, also when the next rows have the same name.
TEST(TypeStreamConversionTest, LongRowsKeepTheirKeyInEveryPiece) {
  const std::string hip = "Hip\t4.5\t0.3\t35";
  const std::string instance = InstanceText({kKnee, kKnee, hip, "x\ty", kKnee});
  for (const std::int32_t threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const RunSettings settings = TypeSettings(9000, threads);
    const Converted c = Convert(instance, settings);
    const std::vector<std::string> expected = {LineByDefinition("Knee", 0, 4.1, 0.3, 25, settings),
                                               LineByDefinition("Knee", 1, 4.1, 0.3, 25, settings),
                                               LineByDefinition("Hip", 0, 4.5, 0.3, 35, settings),
                                               LineByDefinition("Knee", 2, 4.1, 0.3, 25, settings)};
    EXPECT_EQ(c.lines, expected);
  }
}

TEST(TypeStreamConversionTest, SeedAndReplicationGiveOtherLines) {
  const std::string instance = InstanceText({kKnee});
  const std::string base = Convert(instance, TypeSettings(4)).lines.at(0);
  RunSettings seed = TypeSettings(4);
  seed.TypeSeed = 12346;
  RunSettings replication = TypeSettings(4);
  replication.Replication = 1;
  EXPECT_NE(Convert(instance, seed).lines.at(0), base);
  EXPECT_NE(Convert(instance, replication).lines.at(0), base);
  EXPECT_NE(Convert(instance, seed).lines.at(0), Convert(instance, replication).lines.at(0));
}

// Rows of every kind and length: the same file, messages and observer calls on one
// thread as on any number, with stops at every check.
const std::string kMixed = InstanceText({
    kKnee,
    "",
    "bad\tx\t1\t1",
    "Hip\t4.5\t0.3\t35",
    "tiny\t50\t0.1\t0",
    "shift above\t3\t0.5\t2000",
    "point\t3\t0\t10",
    "two\tfields",
    "Knee\t4.1\t0.3\t25",
    "wide\t4\t1\t0",
});

TEST(TypeStreamConversionTest, SameFileOnAnyNumberOfThreads) {
  for (const std::int32_t n : {0, 1, 3, 1024, 5000}) {
    SCOPED_TRACE(n);
    const Converted one = Convert(kMixed, TypeSettings(n, 1));
    EXPECT_EQ(one.result.rowsWritten, 7 - (n > 0 ? 2 : 0));
    for (std::int32_t threads = 2; threads <= 8; ++threads) {
      SCOPED_TRACE(threads);
      const Converted many = Convert(kMixed, TypeSettings(n, threads));
      EXPECT_EQ(many.file, one.file);
      EXPECT_EQ(many.log, one.log);
      EXPECT_EQ(many.result.rowsWritten, one.result.rowsWritten);
      EXPECT_EQ(many.stream, RandomStream());
    }
  }
}

// A file of many more chunks than the threads keep in flight, so that the reading thread
// also draws while it waits for the writer: the same file and observer calls on every
// number of threads, whole and stopped half-way.
TEST(TypeStreamConversionTest, ManyChunksOnAnyNumberOfThreads) {
  const std::vector<std::string> kinds = {kKnee,
                                          "",
                                          "bad\tx\t1\t1",
                                          "Hip\t4.5\t0.3\t35",
                                          "tiny\t50\t0.1\t0",
                                          "point\t3\t0\t10",
                                          "two\tfields",
                                          "wide\t4\t1\t0"};
  std::vector<std::string> rows;
  for (int i = 0; i < 700; ++i) {
    // Fifty names of each kind, each many times.
    for (const std::string& line : kinds) {
      rows.push_back(line.find('\t') == std::string::npos ? line : std::to_string(i % 50) + line);
    }
  }
  const std::string instance = InstanceText(rows);
  const Converted one = Convert(instance, TypeSettings(3, 1));
  ASSERT_EQ(one.result.rowsWritten, 4 * 700);  // Knee, Hip, point and wide of each round
  const int checks =
      static_cast<int>(std::count(one.log.begin(), one.log.end(), std::string("stop?")));
  const Converted oneStopped = Convert(instance, TypeSettings(3, 1), checks / 2);
  for (std::int32_t threads = 2; threads <= 8; ++threads) {
    SCOPED_TRACE(threads);
    const Converted many = Convert(instance, TypeSettings(3, threads));
    EXPECT_EQ(many.file, one.file);
    EXPECT_EQ(many.log, one.log);
    const Converted stopped = Convert(instance, TypeSettings(3, threads), checks / 2);
    EXPECT_TRUE(stopped.result.stopped);
    EXPECT_EQ(stopped.file, oneStopped.file);
    EXPECT_EQ(stopped.log, oneStopped.log);
  }
}

TEST(TypeStreamConversionTest, RefusedRowsSayWhatTheRunsStreamSays) {
  const Converted c = Convert(kMixed, TypeSettings(2));
  std::vector<std::string> messages;
  for (const std::string& entry : c.log) {
    if (entry.starts_with("message ")) messages.push_back(entry.substr(8));
  }
  const std::vector<std::string> expected = {"cannot interpret line: bad\tx\t1\t1",
                                             "cannot sample line: tiny\t50\t0.1\t0",
                                             "cannot sample line: shift above\t3\t0.5\t2000"};
  EXPECT_EQ(messages, expected);
  // A point row: every sample is shift + exp(mu) = 30.0855369231876..., and no uniform of
  // the run's stream is drawn.
  EXPECT_EQ(c.lines.at(2), "30.0855369232\t30.0855369232");
  EXPECT_EQ(std::count_if(c.log.begin(), c.log.end(),
                          [](const std::string& e) { return e.starts_with("uniforms"); }),
            0);
}

// Each line that gets no sample line is told where it stands, as the run's stream tells
// it, with the type stream's own reason for a refused row where the row's numbers do not
// show it.
TEST(TypeStreamConversionTest, LinesNotDrawnAreToldWithTheirLineNumbers) {
  class NoticeObserver : public ConversionObserver {
   public:
    void Message(const std::string&) override {}
    void RowNotDrawn(const RowNotice& notice) override {
      notices.push_back(std::to_string(notice.lineNumber) + " " +
                        std::to_string(static_cast<int>(notice.kind)) + " " + notice.text);
      reasons.push_back(notice.reason != nullptr ? notice.reason : "");
    }
    std::vector<std::string> notices;
    std::vector<std::string> reasons;
  };
  const auto notices = [](const RunSettings& settings) {
    TempDir dir;
    WriteFile(dir.path() / "case.txt", kMixed);
    NoticeObserver observer;
    RandomStream stream;
    ProcessInstanceFile(dir.path(), "case.txt", dir.path(), settings, stream, observer);
    return observer;
  };
  RunSettings run = TypeSettings(2);
  run.Stream = StreamKind::kRun;
  const NoticeObserver expected = notices(run);
  // The ten header lines, then the rows from line 11: the empty line 12, "two fields" 18.
  ASSERT_EQ(expected.notices.size(), 5u);
  EXPECT_EQ(expected.notices[0], "12 0 ");
  EXPECT_EQ(expected.notices[1], "13 1 cannot interpret line: bad\tx\t1\t1");
  EXPECT_EQ(expected.notices[4], "18 0 two\tfields");
  for (const std::int32_t threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const NoticeObserver type = notices(TypeSettings(2, threads));
    EXPECT_EQ(type.notices, expected.notices);
    // "tiny": F = Phi((ln 1000 - 50) / 0.1) far below 1e-6; "shift above": no room,
    // which the row's numbers show.
    EXPECT_EQ(type.reasons,
              (std::vector<std::string>{"", "", "its kept chance is below 1e-06", "", ""}));
  }
}

TEST(TypeStreamConversionTest, StopsKeepCompleteRowsOnAnyNumberOfThreads) {
  const std::int32_t n = 2100;  // three blocks a row
  const Converted whole = Convert(kMixed, TypeSettings(n, 1));
  const int checks =
      static_cast<int>(std::count(whole.log.begin(), whole.log.end(), std::string("stop?")));
  for (int stopAfter = 0; stopAfter < checks; ++stopAfter) {
    SCOPED_TRACE(stopAfter);
    const Converted one = Convert(kMixed, TypeSettings(n, 1), stopAfter);
    EXPECT_TRUE(one.result.stopped);
    // The complete rows only, each as in the whole file.
    ASSERT_LE(one.lines.size(), whole.lines.size());
    for (std::size_t i = 0; i < one.lines.size(); ++i) EXPECT_EQ(one.lines[i], whole.lines[i]);
    for (const std::int32_t threads : {2, 5}) {
      const Converted many = Convert(kMixed, TypeSettings(n, threads), stopAfter);
      EXPECT_EQ(many.file, one.file);
      EXPECT_EQ(many.log, one.log);
      EXPECT_TRUE(many.result.stopped);
    }
  }
}

// Interrupted inside a row or between rows: no sample file, on any number of threads.
TEST(TypeStreamConversionTest, AnInterruptionWritesNoFile) {
  class Interrupting : public ConversionObserver {
   public:
    void Message(const std::string&) override {}
    bool InterruptRequested() override { return ++checks > interruptAfter; }
    int checks = 0;
    int interruptAfter = 0;
  };
  for (const std::int32_t threads : {1, 4}) {
    for (const int after : {0, 1, 3, 6}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, after " + std::to_string(after));
      TempDir dir;
      WriteFile(dir.path() / "case.txt", kMixed);
      Interrupting observer;
      observer.interruptAfter = after;
      RandomStream stream;
      EXPECT_THROW(ProcessInstanceFile(dir.path(), "case.txt", dir.path() / "out",
                                       TypeSettings(2100, threads), stream, observer),
                   ConversionInterrupted);
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "Samples_case.txt"));
      EXPECT_EQ(testing::LeftoverTemporaries(dir.path()), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace sampling
