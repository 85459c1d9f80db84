// What a conversion leaves when it is stopped or interrupted, refuses a sample file or
// reads no row, and the temporary files it writes and names.
#include <gtest/gtest.h>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "sampling/block_draw/block_draw.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/conversion/run_batch.h"
#include "sampling/draw/random_stream.h"
#include "sampling/files/display_text.h"
#include "sampling/files/sample_file_writer.h"
#include "sampling/files/temporary_name.h"
#include "sampling/rows/row_count.h"
#include "sampling/rows/sample_file_check.h"
#include "test_files.h"

namespace sampling {
namespace {

using testing::InstanceText;
using testing::LeftoverTemporaries;
using testing::ListFolder;
using testing::ReadFile;
using testing::SplitCrLfLines;
using testing::TempDir;
using testing::WriteFile;

// Stops or interrupts once a number of blocks of samples has been written.
class BlockObserver : public ConversionObserver {
 public:
  void Message(const std::string& line) override { messages.push_back(line); }
  void SamplesWritten(std::int64_t count) override {
    ++blocks;
    values += count;
    if (onBlock) onBlock();
  }
  bool StopRequested() override { return stopAtBlock >= 0 && blocks >= stopAtBlock; }
  bool InterruptRequested() override { return interruptAtBlock >= 0 && blocks >= interruptAtBlock; }

  std::vector<std::string> messages;
  int blocks = 0;
  std::int64_t values = 0;
  int stopAtBlock = -1;
  int interruptAtBlock = -1;
  std::function<void()> onBlock;
};

// Four blocks a row, the last one short.
constexpr std::int32_t kSamples = 3 * kSampleBlock + 5;
const std::string kThreeRows = InstanceText({"a\t3.2\t0.5\t10", "b\t3\t0.4\t5", "c\t2\t0.1\t1"});

// The sample file of kThreeRows that nothing stops, a line per element.
std::vector<std::string> Unstopped(const TempDir& dir, std::int32_t threads) {
  WriteFile(dir.path() / "whole.txt", kThreeRows);
  RandomStream stream;
  BlockObserver observer;
  ProcessInstanceFile(dir.path(), "whole.txt", dir.path(),
                      RunSettings{.NumSamples = kSamples, .MaxDuration = 1000, .Threads = threads},
                      stream, observer);
  return SplitCrLfLines(ReadFile(dir.path() / "Samples_whole.txt"));
}

// A stop, before a row or between two blocks of one, keeps the complete rows before it
// and nothing of the row it cut: the file is the unstopped one's first lines.
TEST(StoppedConversionTest, EndsAfterTheLastCompleteRow) {
  struct Case {
    int stopAtBlock;
    int rowsKept;
    bool stopped;
  } cases[] = {{0, 0, true}, {1, 0, true},  {3, 0, true},  {4, 1, true},
               {6, 1, true}, {11, 2, true}, {-1, 3, false}};
  for (const std::int32_t threads : {1, 2}) {
    const TempDir dir;
    const std::vector<std::string> whole = Unstopped(dir, threads);
    ASSERT_EQ(whole.size(), 15u);
    for (const Case& c : cases) {
      SCOPED_TRACE("threads " + std::to_string(threads) + ", stop at block " +
                   std::to_string(c.stopAtBlock));
      WriteFile(dir.path() / "part.txt", kThreeRows);
      RandomStream stream;
      BlockObserver observer;
      observer.stopAtBlock = c.stopAtBlock;
      const ConversionResult result = ProcessInstanceFile(
          dir.path(), "part.txt", dir.path(),
          RunSettings{.NumSamples = kSamples, .MaxDuration = 1000, .Threads = threads}, stream,
          observer);
      EXPECT_EQ(result.stopped, c.stopped);
      EXPECT_EQ(result.rowsWritten, c.rowsKept);
      std::vector<std::string> lines = SplitCrLfLines(ReadFile(dir.path() / "Samples_part.txt"));
      ASSERT_EQ(lines.size(), 12u + static_cast<std::size_t>(c.rowsKept));
      for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], whole[i]) << i;
      // A stopped file is not one that no row could be read from.
      EXPECT_EQ(observer.messages, std::vector<std::string>{});
      EXPECT_EQ(LeftoverTemporaries(dir.path()), std::vector<std::string>{});
    }
  }
}

// An interruption writes no sample file: an earlier one stays, no temporary remains.
TEST(StoppedConversionTest, InterruptionKeepsTheEarlierFile) {
  for (const std::int32_t threads : {1, 2}) {
    for (const int at : {0, 1, 4, 6, 11}) {
      SCOPED_TRACE("threads " + std::to_string(threads) + ", block " + std::to_string(at));
      const TempDir dir;
      WriteFile(dir.path() / "i.txt", kThreeRows);
      WriteFile(dir.path() / "Samples_i.txt", "earlier");
      RandomStream stream;
      BlockObserver observer;
      observer.interruptAtBlock = at;
      EXPECT_THROW(ProcessInstanceFile(
                       dir.path(), "i.txt", dir.path(),
                       RunSettings{.NumSamples = kSamples, .MaxDuration = 1000, .Threads = threads},
                       stream, observer),
                   ConversionInterrupted);
      EXPECT_EQ(ReadFile(dir.path() / "Samples_i.txt"), "earlier");
      EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"Samples_i.txt", "i.txt"}));
    }
  }
}

#ifdef __linux__
// While it is written, the sample file has no name in the folder, so that nothing is
// left whatever ends the process (where the file system has unnamed files).
TEST(StoppedConversionTest, UnnamedWhileWritten) {
  const TempDir dir;
  const int probe = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (probe < 0) GTEST_SKIP() << "no unnamed files on this file system";
  ::close(probe);
  WriteFile(dir.path() / "u.txt", kThreeRows);
  RandomStream stream;
  BlockObserver observer;
  std::vector<std::vector<std::string>> seen;
  observer.onBlock = [&] { seen.push_back(ListFolder(dir.path())); };
  ProcessInstanceFile(dir.path(), "u.txt", dir.path(),
                      RunSettings{.NumSamples = kSamples, .MaxDuration = 1000, .Threads = 1},
                      stream, observer);
  ASSERT_EQ(seen.size(), 12u);
  for (const auto& entries : seen) EXPECT_EQ(entries, std::vector<std::string>{"u.txt"});
  EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"Samples_u.txt", "u.txt"}));
}
#endif

// Each block's values are counted as written, a row's in full.
TEST(StoppedConversionTest, CountsTheValuesWritten) {
  for (const std::int32_t threads : {1, 2}) {
    const TempDir dir;
    WriteFile(dir.path() / "c.txt", kThreeRows);
    RandomStream stream;
    BlockObserver observer;
    ProcessInstanceFile(
        dir.path(), "c.txt", dir.path(),
        RunSettings{.NumSamples = kSamples, .MaxDuration = 1000, .Threads = threads}, stream,
        observer);
    EXPECT_EQ(observer.values, 3 * kSamples);
    EXPECT_EQ(observer.blocks, 12);
    EXPECT_EQ(CountRowLines(dir.path() / "c.txt"), 3);
  }
}

// The quick count takes the lines after the header that have four fields or more.
TEST(RowCountTest, LinesWithFourFields) {
  struct Case {
    const char* name;
    std::string text;
    std::int64_t rows;
  } cases[] = {
      {"rows", InstanceText({"a\t1\t2\t3", "b\t1\t2\t3\textra"}), 2},
      {"short and empty lines", InstanceText({"", "a\t1\t2", "b\tx\ty\tz"}), 1},
      {"header only", InstanceText({}), 0},
      {"empty file", "", 0},
  };
  const TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir.path() / "r.txt", c.text);
    EXPECT_EQ(CountRowLines(dir.path() / "r.txt"), c.rows);
  }
}

// A sample file is recognised by its first line's end and its line 12.
TEST(SampleFileCheckTest, FirstLineAndLineTwelve) {
  const auto lines = [](std::vector<std::string> first, int filler, const std::string& twelfth) {
    std::string text;
    for (const std::string& line : first) text += line + "\r\n";
    for (int i = 0; i < filler; ++i) text += "x\r\n";
    return text + twelfth;
  };
  struct Case {
    const char* name;
    std::string text;
    bool sampleFile;
  } cases[] = {
      {"sample file", lines({"a.txt (instance filename)"}, 10, "#SAMPLES\r\n1\t2\r\n"), true},
      {"LF line ends, nothing after", lines({"a.txt (instance filename)"}, 10, "#SAMPLES"), true},
      {"line 12 elsewhere", lines({"a.txt (instance filename)"}, 9, "#SAMPLES\r\n"), false},
      {"line 12 otherwise", lines({"a.txt (instance filename)"}, 10, "#SAMPLES \r\n"), false},
      {"first line otherwise", lines({"a.txt (instance filename) "}, 10, "#SAMPLES\r\n"), false},
      {"an instance", InstanceText({"a\t1\t2\t3"}), false},
      {"empty", "", false},
  };
  const TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir.path() / "s.txt", c.text);
    EXPECT_EQ(IsSampleFile(dir.path() / "s.txt"), c.sampleFile);
  }
}

// A sample file given as an instance is refused: no file written, nothing drawn.
TEST(SampleFileCheckTest, ConversionRefusesASampleFile) {
  const TempDir dir;
  WriteFile(dir.path() / "a.txt", kThreeRows);
  RandomStream stream;
  BlockObserver observer;
  ProcessInstanceFile(dir.path(), "a.txt", dir.path(), RunSettings{}, stream, observer);
  const RandomStream before = stream;
  const ConversionResult result =
      ProcessInstanceFile(dir.path(), "Samples_a.txt", dir.path(), RunSettings{}, stream, observer);
  EXPECT_TRUE(result.refused);
  EXPECT_EQ(observer.messages, std::vector<std::string>{kSampleFileRefused});
  EXPECT_EQ(stream.State(), before.State());
  EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"Samples_a.txt", "a.txt"}));
}

// A file from which no row is read says so after its other messages. One with rows, none
// of which could be read or sampled, fails: nothing committed, the earlier sample file
// kept, the cause named. The same with either stream.
TEST(NoRowTest, SaysSoAfterTheOtherMessages) {
  const std::string notWritten = ": no sample file written";
  struct Case {
    const char* name;
    std::string text;
    std::int32_t samples;
    double maximum;
    std::vector<std::string> messages;
    bool failed;
  } cases[] = {
      {"semicolons", InstanceText({"a;3;0.5;10", "b;3;0.5;10"}), 3, 1000, {kNoRowRead}, false},
      {"spaces", InstanceText({"a 3 0.5 10"}), 3, 1000, {kNoRowRead}, false},
      {"empty file", "", 3, 1000, {kNoRowRead}, false},
      {"binary",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       3,
       1000,
       {kNoRowRead},
       false},
      {"tabs, too few fields", InstanceText({"a\t3\t0.5"}), 3, 1000, {kNoFourFields}, false},
      {"rows not read",
       InstanceText({"a\tx\t0.5\t10", "", "b\t3\ty\t1"}),
       3,
       1000,
       {"cannot interpret line: a\tx\t0.5\t10", "cannot interpret line: b\t3\ty\t1",
        "every row could not be interpreted" + notWritten},
       true},
      {"every row above the maximum",
       InstanceText({"a\t3\t0.5\t10"}),
       3,
       -5,
       {"cannot sample line: a\t3\t0.5\t10",
        "no row can be sampled below the maximum of -5" + notWritten},
       true},
      {"some unread, the others above the maximum",
       InstanceText({"a\t3\t0.5\t10", "b\tx\t1\t1"}),
       3,
       2.5,
       {"cannot sample line: a\t3\t0.5\t10", "cannot interpret line: b\tx\t1\t1",
        "no row can be sampled: 1 could not be interpreted, 1 cannot be sampled below the "
        "maximum of 2.5" +
            notWritten},
       true},
      {"rows of no samples", InstanceText({"a\t3\t0.5\t10"}), 0, -5, {}, false},
      {"a row", InstanceText({"a\t3\t0.5\t10"}), 3, 1000, {}, false},
  };
  for (const StreamKind kind : {StreamKind::kRun, StreamKind::kType}) {
    for (const std::int32_t threads : {1, 2}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads) +
                     (kind == StreamKind::kType ? ", type stream" : ""));
        const TempDir dir;
        WriteFile(dir.path() / "n.txt", c.text);
        WriteFile(dir.path() / "Samples_n.txt", "earlier");
        RandomStream stream;
        BlockObserver observer;
        // The second thread for every file, however small.
        const ConversionResult result = ProcessInstanceFile(dir.path(), "n.txt", dir.path(),
                                                            RunSettings{.NumSamples = c.samples,
                                                                        .MaxDuration = c.maximum,
                                                                        .Threads = threads,
                                                                        .DrawAheadSamples = 0,
                                                                        .Stream = kind},
                                                            stream, observer);
        EXPECT_EQ(observer.messages, c.messages);
        EXPECT_EQ(result.failed, c.failed);
        EXPECT_EQ(ReadFile(dir.path() / "Samples_n.txt") == "earlier", c.failed);
        EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"Samples_n.txt", "n.txt"}));
      }
    }
  }
}

// Temporary names of other processes beside the sample file are named, never deleted.
TEST(StaleTemporaryTest, NamedAndKept) {
  const std::string longName = "Samples_" + std::string(247, 'x');
  const std::filesystem::path longTemporary =
      TemporaryNameBeside(std::filesystem::path("f") / longName, 77, 0).filename();
  struct Case {
    std::string entry;
    bool stale;
  } cases[] = {
      {".Samples_a.txt.1.2.3.tmp", true},
      {".Samples_a.txt.123456.0.17.tmp", true},
      {".Samples_a.txt.1.2.tmp", false},
      {".Samples_a.txt.x.2.3.tmp", false},
      {".Samples_a.txt.1.2.3.tmp~", false},
      {".Samples_ab.txt.1.2.3.tmp", false},
      {".Samples_a.1.2.3.tmp", false},
      {"Samples_a.txt.1.2.3.tmp", false},
      {"Samples_a.txt", false},
  };
  const TempDir dir;
  std::vector<std::filesystem::path> expected;
  for (const Case& c : cases) {
    WriteFile(dir.path() / c.entry, "old");
    if (c.stale) expected.push_back(dir.path() / c.entry);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(TemporariesBeside(dir.path() / "Samples_a.txt", TemporaryFilesIn(dir.path())),
            expected);

  // A name cut to fit the limit is one of ours too.
  WriteFile(dir.path() / longTemporary, "old");
  EXPECT_EQ(TemporariesBeside(dir.path() / longName, TemporaryFilesIn(dir.path())),
            std::vector<std::filesystem::path>{dir.path() / longTemporary});

  // The run names them and leaves them.
  WriteFile(dir.path() / "a.txt", kThreeRows);
  struct Messages : RunObserver {
    std::vector<std::string> lines;
    void Message(const std::string& line) override { lines.push_back(line); }
  } observer;
  RunPlan plan;
  plan.directory = dir.path();
  plan.names = {"a.txt"};
  plan.saveMode = SaveMode::kHere;
  RandomStream stream;
  RunBatch(plan, stream, observer);
  std::vector<std::string> messages;
  for (const auto& path : expected)
    messages.push_back(std::string(kStaleTemporary) + path.string());
  EXPECT_EQ(observer.lines, messages);
  for (const auto& path : expected) EXPECT_TRUE(std::filesystem::exists(path));
}

// Cutting back what was written, in the buffer or already in the file.
TEST(SampleFileWriterTest, CutTo) {
  struct Case {
    std::size_t bufferSize;
    std::uint64_t cutAt;
  } cases[] = {{1 << 16, 5}, {1, 5}, {4, 5}, {1, 0}, {1, 11}, {1, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bufferSize) + " " + std::to_string(c.cutAt));
    const TempDir dir;
    {
      SampleFileWriter writer(dir.path() / "w.txt", c.bufferSize);
      writer.Write("hello");
      writer.Write(" world");
      EXPECT_EQ(writer.Size(), 11u);
      writer.CutTo(c.cutAt);
      writer.Write("!");
      writer.Commit();
    }
    const std::string kept = std::string("hello world").substr(0, c.cutAt);
    EXPECT_EQ(ReadFile(dir.path() / "w.txt"), kept + "!");
  }
}

// Text shown from files: UTF-8 as it is, other bytes as Windows-1252.
TEST(DisplayTextTest, Utf8OrWindows1252) {
  struct Case {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain", "plain"},
      {"H\xC3\xBC"
       "ftgelenk",
       "H\xC3\xBC"
       "ftgelenk"},
      {"H\xFC"
       "ftgelenk",
       "H\xC3\xBC"
       "ftgelenk"},
      {"\x80 \x9F \x81", "\xE2\x82\xAC \xC5\xB8 \xC2\x81"},
      // Not UTF-8: overlong, a surrogate, beyond U+10FFFF, cut short.
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
      {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayText(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace sampling

namespace sampling {
namespace {

using testing::InstanceText;
using testing::ListFolder;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The lines that get no sample line, with their numbers in the instance, on either path.
class NoticeList : public ConversionObserver {
 public:
  void Message(const std::string& line) override { messages.push_back(line); }
  void RowNotDrawn(const RowNotice& notice) override {
    notices.push_back(std::to_string(notice.lineNumber) + " " +
                      std::to_string(static_cast<int>(notice.kind)) + " " + notice.text +
                      (notice.kind == RowLine::kUnsampleable
                           ? " shift " + std::to_string(static_cast<int>(notice.row.shift))
                           : ""));
  }
  void BeforeCommit() override {
    if (refuseCommit) throw std::runtime_error("refused");
  }
  std::vector<std::string> messages;
  std::vector<std::string> notices;
  bool refuseCommit = false;
};

TEST(RowNoticeTest, LineNumbersOnBothPaths) {
  const std::vector<std::string> expected = {"12 0 ", "13 1 cannot interpret line: b\tx\t1\t1",
                                             "14 0 short\t1",
                                             "16 2 cannot sample line: d\t3\t0.5\t900 shift 900"};
  for (const std::int32_t threads : {1, 2}) {
    SCOPED_TRACE(threads);
    const TempDir dir;
    WriteFile(dir.path() / "n.txt", InstanceText({"a\t3\t0.5\t10", "", "b\tx\t1\t1", "short\t1",
                                                  "c\t3\t0.5\t10", "d\t3\t0.5\t900"}));
    RandomStream stream;
    NoticeList observer;
    const ConversionResult result = ProcessInstanceFile(
        dir.path(), "n.txt", dir.path(),
        RunSettings{.NumSamples = 5, .MaxDuration = 500, .Threads = threads, .DrawAheadSamples = 0},
        stream, observer);
    EXPECT_EQ(result.rowsWritten, 2);
    EXPECT_EQ(observer.notices, expected);
    EXPECT_TRUE(observer.messages.empty());
  }
}

// What the observer throws before the commit fails the conversion: nothing replaced.
TEST(RowNoticeTest, ARefusedCommitKeepsTheEarlierFile) {
  for (const std::int32_t threads : {1, 2}) {
    SCOPED_TRACE(threads);
    const TempDir dir;
    WriteFile(dir.path() / "n.txt", InstanceText({"a\t3\t0.5\t10"}));
    WriteFile(dir.path() / "Samples_n.txt", "earlier");
    RandomStream stream;
    NoticeList observer;
    observer.refuseCommit = true;
    EXPECT_THROW(ProcessInstanceFile(dir.path(), "n.txt", dir.path(),
                                     RunSettings{.Threads = threads, .DrawAheadSamples = 0}, stream,
                                     observer),
                 std::runtime_error);
    EXPECT_EQ(ReadFile(dir.path() / "Samples_n.txt"), "earlier");
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"Samples_n.txt", "n.txt"}));
  }
}

}  // namespace
}  // namespace sampling
