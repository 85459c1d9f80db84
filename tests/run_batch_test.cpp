// The run that the window and samplegen share: order, folders, one stream across the
// files, stops between and inside files, and errors of every kind.
#include "sampling/conversion/run_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <stdexcept>

#include "sampling/files/file_error.h"
#include "sampling/platform/native_path.h"
#include "test_files.h"

namespace sampling {
namespace {

using testing::InstanceText;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Records what the run tells it; asks to stop once stopAfterFiles files or
// stopAfterRows rows are done.
class RecordingObserver : public RunObserver {
 public:
  void FileStarted(std::size_t index, const std::string& name) override {
    events.push_back("start " + std::to_string(index) + " " + name);
  }
  void FileDone(std::size_t index, const ConversionResult& result) override {
    events.push_back("done " + std::to_string(index) + " " + PathText(result.samplePath));
    ++files;
  }
  void Message(const std::string& line) override { events.push_back("message " + line); }
  void RowDone() override { ++rows; }
  bool StopRequested() override {
    return (stopAfterFiles >= 0 && files >= stopAfterFiles) ||
           (stopAfterRows >= 0 && rows >= stopAfterRows);
  }

  std::vector<std::string> events;
  int files = 0;
  int rows = 0;
  int stopAfterFiles = -1;
  int stopAfterRows = -1;
};

class RunBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir.path() / "a.txt", InstanceText({"a1\t3.2\t0.5\t10", "bad\tx\t1\t1"}));
    WriteFile(dir.path() / "b.txt", InstanceText({"b1\t4\t0.3\t20", "b2\t2\t1\t0"}));
    std::filesystem::create_directory(dir.path() / "sub");
    WriteFile(dir.path() / "sub" / "c.txt", InstanceText({"c1\t3\t0.2\t5"}));
  }

  RunPlan Plan(std::vector<std::string> names, SaveMode mode = SaveMode::kShared) const {
    RunPlan plan;
    plan.directory = dir.path();
    plan.names = std::move(names);
    plan.saveMode = mode;
    plan.settings = RunSettings{.NumSamples = 3, .MaxDuration = 1000, .DecimalSeparator = '.'};
    // Batches by their count of files only, so that a slow machine sees the same order.
    plan.commits.delay = std::chrono::hours(1);
    return plan;
  }

  TempDir dir;
  RandomStream stream;  // as at program start
  RecordingObserver observer;
};

TEST_F(RunBatchTest, ConvertsInOrderIntoTheFoldersOfTheSaveMode) {
  struct Case {
    SaveMode mode;
    const char* outputA;  // below dir
    const char* outputC;
  } cases[] = {
      {SaveMode::kHere, "Samples_a.txt", "sub/Samples_c.txt"},
      {SaveMode::kPerInstance, "Samples_a/Samples_a.txt", "sub/Samples_c/Samples_c.txt"},
      {SaveMode::kShared, "Samples/Samples_a.txt", "sub/Samples/Samples_c.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    RecordingObserver recorder;
    // A name with a folder part is converted in that folder, below the directory.
    const RunOutcome outcome = RunBatch(Plan({"a.txt", "sub/c.txt"}, c.mode), stream, recorder);
    EXPECT_EQ(
        recorder.events,
        (std::vector<std::string>{"start 0 a.txt", "message cannot interpret line: bad\tx\t1\t1",
                                  "start 1 sub/c.txt", "done 0 " + PathText(dir.path() / c.outputA),
                                  "done 1 " + PathText(dir.path() / c.outputC)}));
    EXPECT_EQ(outcome.filesWritten, 2);
    EXPECT_EQ(outcome.rowsWritten, 2);
    EXPECT_EQ(outcome.lastFile, "sub/c.txt");
    EXPECT_FALSE(outcome.stopped);
    EXPECT_TRUE(outcome.error.empty());
  }
}

TEST_F(RunBatchTest, FilesGoOnInOneStreamAsSeparateConversionsWould) {
  RunBatch(Plan({"a.txt", "b.txt"}), stream, observer);

  TempDir other;
  RandomStream separate;
  RecordingObserver ignored;
  for (const char* name : {"a.txt", "b.txt"}) {
    ProcessInstanceFile(dir.path(), name, other.path(),
                        RunSettings{.NumSamples = 3, .MaxDuration = 1000, .DecimalSeparator = '.'},
                        separate, ignored);
    EXPECT_EQ(ReadFile(dir.path() / "Samples" / (std::string("Samples_") + name)),
              ReadFile(other.path() / (std::string("Samples_") + name)))
        << name;
  }
  EXPECT_EQ(stream, separate);
}

TEST_F(RunBatchTest, StopBeforeTheFirstFile) {
  observer.stopAfterFiles = 0;
  const RunOutcome outcome = RunBatch(Plan({"a.txt", "b.txt"}), stream, observer);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_FALSE(outcome.cutShort);
  EXPECT_EQ(outcome.filesWritten, 0);
  EXPECT_EQ(outcome.lastFile, "");
  EXPECT_TRUE(observer.events.empty());
  EXPECT_EQ(stream, RandomStream());
}

// A file's done comes once the batch it waits in is committed. A batch is committed
// when it is full, has waited its delay, or when the run ends, while the next files are
// converted; the batch after it grows until that commit is over.
TEST_F(RunBatchTest, FilesAreDoneBatchByBatch) {
  using Events = std::vector<std::string>;  // s: start, d: done
  const struct {
    std::size_t files;
    std::chrono::milliseconds delay;
    std::vector<Events> allowed;
  } cases[] = {
      {1, std::chrono::hours(1), {{"s0", "d0", "s1", "d1", "s2", "d2"}}},
      {2, std::chrono::hours(1), {{"s0", "s1", "s2", "d0", "d1", "d2"}}},
      {64, std::chrono::hours(1), {{"s0", "s1", "s2", "d0", "d1", "d2"}}},
      // a's batch is handed over before b starts; b waits in the next, with c when a's
      // commit takes until c starts.
      {64,
       std::chrono::milliseconds(0),
       {{"s0", "s1", "d0", "s2", "d1", "d2"}, {"s0", "s1", "s2", "d0", "d1", "d2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " files, " + std::to_string(c.delay.count()) + " ms");
    RunPlan plan = Plan({"a.txt", "b.txt", "sub/c.txt"});
    plan.commits.files = c.files;
    plan.commits.delay = c.delay;
    RecordingObserver recorder;
    RunBatch(plan, stream, recorder);
    Events events;
    for (const std::string& event : recorder.events) {
      if (!event.starts_with("message"))
        events.push_back(event.substr(0, 1) + event.substr(event.find(' ') + 1, 1));
    }
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), events), c.allowed.end())
        << ::testing::PrintToString(events);
  }
}

// STOP after a file is written and before it is committed: it is committed and done
// before the run ends, with each file committed at once or in a batch.
TEST_F(RunBatchTest, StopBetweenFiles) {
  for (const std::size_t files : {std::size_t{1}, std::size_t{64}}) {
    SCOPED_TRACE(files);
    const TempDir out;
    RunPlan plan = Plan({"a.txt", "b.txt"});
    plan.outputDirectory = out.path();
    plan.commits.files = files;
    RecordingObserver recorder;
    const Converter stopAfterA = [&](const std::filesystem::path& folder, const std::string& name,
                                     const std::filesystem::path& output,
                                     const RunSettings& settings, RandomStream& s,
                                     ConversionObserver& o) {
      const ConversionResult result = ProcessInstanceFile(folder, name, output, settings, s, o);
      recorder.stopAfterFiles = 0;
      return result;
    };
    const RunOutcome outcome = RunBatch(plan, stream, recorder, stopAfterA);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.cutShort);
    EXPECT_EQ(outcome.filesWritten, 1);
    EXPECT_EQ(outcome.lastFile, "a.txt");
    EXPECT_EQ(recorder.events.back(),
              "done 0 " + PathText(out.path() / "Samples" / "Samples_a.txt"));
    EXPECT_EQ(testing::ListFolder(out.path() / "Samples"),
              std::vector<std::string>{"Samples_a.txt"});
  }
}

// STOP inside b, after its first row, while the batch of a and c is committed: all
// three are committed and done in order, b with the row written before the stop.
TEST_F(RunBatchTest, StopWhileABatchIsCommitted) {
  const TempDir out;
  RunPlan plan = Plan({"a.txt", "sub/c.txt", "b.txt"});
  plan.outputDirectory = out.path();
  plan.commits.files = 2;
  RecordingObserver recorder;
  const Converter stopInB = [&](const std::filesystem::path& folder, const std::string& name,
                                const std::filesystem::path& output, const RunSettings& settings,
                                RandomStream& s, ConversionObserver& o) {
    if (name == "b.txt") recorder.stopAfterRows = recorder.rows + 1;
    return ProcessInstanceFile(folder, name, output, settings, s, o);
  };
  const RunOutcome outcome = RunBatch(plan, stream, recorder, stopInB);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_TRUE(outcome.cutShort);
  EXPECT_TRUE(outcome.error.empty()) << outcome.error;
  EXPECT_EQ(outcome.filesWritten, 3);
  EXPECT_EQ(outcome.rowsWritten, 3);
  const std::filesystem::path samples = out.path() / "Samples";
  std::vector<std::string> done;
  for (const std::string& event : recorder.events)
    if (event.starts_with("done")) done.push_back(event);
  EXPECT_EQ(done, (std::vector<std::string>{"done 0 " + PathText(samples / "Samples_a.txt"),
                                            "done 1 " + PathText(samples / "Samples_c.txt"),
                                            "done 2 " + PathText(samples / "Samples_b.txt")}));
  EXPECT_EQ(testing::ListFolder(samples),
            (std::vector<std::string>{"Samples_a.txt", "Samples_b.txt", "Samples_c.txt"}));
  EXPECT_EQ(testing::SplitCrLfLines(ReadFile(samples / "Samples_b.txt")).size(), 13u);
}

TEST_F(RunBatchTest, StopInsideAFileKeepsItsRows) {
  observer.stopAfterRows = 2;  // a.txt has one row; b.txt is cut after its first
  const RunOutcome outcome = RunBatch(Plan({"a.txt", "b.txt", "sub/c.txt"}), stream, observer);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_TRUE(outcome.cutShort);
  EXPECT_EQ(outcome.filesWritten, 2);
  EXPECT_EQ(outcome.rowsWritten, 2);
  EXPECT_EQ(outcome.lastFile, "b.txt");
  EXPECT_EQ(testing::SplitCrLfLines(ReadFile(dir.path() / "Samples" / "Samples_b.txt")).size(),
            13u);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "sub" / "Samples"));
}

TEST_F(RunBatchTest, AnyErrorEndsTheRunAndKeepsTheFilesBefore) {
  // The outcome carries the text of what was thrown.
  const FileError fileError("Cannot open", "/x/b.txt", 2);
  struct Case {
    const char* name;
    std::function<void()> fail;
    std::string error;
  } cases[] = {
      {"file error", [&] { throw fileError; }, fileError.what()},
      {"too little memory", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
      {"any other error", [] { throw std::runtime_error("broken"); }, "broken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> converted;
    const Converter failOnB = [&](const std::filesystem::path& folder, const std::string& name,
                                  const std::filesystem::path& output, const RunSettings& settings,
                                  RandomStream& s, ConversionObserver& o) {
      converted.push_back(name);
      if (name == "b.txt") c.fail();
      return ProcessInstanceFile(folder, name, output, settings, s, o);
    };
    RecordingObserver recorder;
    const RunOutcome outcome =
        RunBatch(Plan({"a.txt", "b.txt", "sub/c.txt"}), stream, recorder, failOnB);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.filesWritten, 1);
    EXPECT_EQ(outcome.lastFile, "b.txt");
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(converted, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(recorder.files, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Samples" / "Samples_a.txt"));
  }
}

// However a run ends, the files finished before are committed first and told done; the
// file under way gets no sample file. A file whose commit fails ends the run as an error
// in it: it and the files after it keep their earlier sample files, the folders made for
// them are removed, and the stream is left where that file left it. In batches of two,
// the commit of a and b runs while c is converted.
TEST_F(RunBatchTest, FinishedFilesAreCommittedHoweverTheRunEnds) {
  enum class End { kInterruptInB, kErrorInB, kCommitOfBFails };
  const struct {
    const char* name;
    End end;
    std::size_t files;  // in a batch
  } cases[] = {
      {"interrupted in b", End::kInterruptInB, 64},
      {"error in b", End::kErrorInB, 64},
      {"commit of b fails", End::kCommitOfBFails, 64},
      {"interrupted in b, batches of two", End::kInterruptInB, 2},
      {"commit of b fails while c is converted", End::kCommitOfBFails, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir out;
    RunPlan plan = Plan({"a.txt", "b.txt", "sub/c.txt"});
    plan.outputDirectory = out.path();
    plan.commits.files = c.files;
    const std::filesystem::path samples = out.path() / "Samples";
    std::filesystem::create_directory(samples);
    WriteFile(samples / "Samples_b.txt", "earlier\r\n");
    const std::filesystem::path sampleC = out.path() / "Samples_c" / "Samples_c.txt";
    plan.saveMode = SaveMode::kShared;
    struct Interrupting : RecordingObserver {
      bool InterruptRequested() override { return interrupt; }
      bool interrupt = false;
    } recorder;
    RandomStream s;
    const Converter convert = [&](const std::filesystem::path& folder, const std::string& name,
                                  const std::filesystem::path& output, const RunSettings& settings,
                                  RandomStream& drawn, ConversionObserver& o) {
      if (name == "b.txt" && c.end == End::kInterruptInB) recorder.interrupt = true;
      if (name == "b.txt" && c.end == End::kErrorInB) throw FileError("Cannot read", "b.txt", 5);
      const ConversionResult result = ProcessInstanceFile(
          folder, name, name == "sub/c.txt" ? sampleC.parent_path() : output, settings, drawn, o);
      // Refused when the batch commits it: the earlier sample file is made read-only.
      if (name == "b.txt") {
        std::filesystem::permissions(samples / "Samples_b.txt",
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
      }
      return result;
    };
    const RunOutcome outcome = RunBatch(plan, s, recorder, convert);
    std::filesystem::permissions(samples / "Samples_b.txt", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(outcome.filesWritten, 1);
    EXPECT_EQ(outcome.lastFile, "b.txt");
    EXPECT_EQ(outcome.lastIndex, 1u);
    EXPECT_EQ(outcome.interrupted, c.end == End::kInterruptInB);
    EXPECT_EQ(outcome.error.empty(), c.end == End::kInterruptInB) << outcome.error;
    EXPECT_EQ(recorder.files, 1);
    EXPECT_EQ(ReadFile(samples / "Samples_b.txt"), "earlier\r\n");
    EXPECT_EQ(testing::ListFolder(samples),
              (std::vector<std::string>{"Samples_a.txt", "Samples_b.txt"}));
    EXPECT_FALSE(std::filesystem::exists(sampleC.parent_path()));
    // a as a conversion of its own writes it, and the stream is where it stood after a
    // (b.txt drew before its commit failed: after b).
    const TempDir separate;
    RandomStream alone;
    RecordingObserver ignored;
    ProcessInstanceFile(dir.path(), "a.txt", separate.path(), plan.settings, alone, ignored);
    EXPECT_EQ(ReadFile(samples / "Samples_a.txt"), ReadFile(separate.path() / "Samples_a.txt"));
    if (c.end == End::kCommitOfBFails) {
      ProcessInstanceFile(dir.path(), "b.txt", separate.path(), plan.settings, alone, ignored);
      EXPECT_TRUE(outcome.error.starts_with("Cannot create \"" +
                                            PathText(samples / "Samples_b.txt") + "\""))
          << outcome.error;
    }
    EXPECT_EQ(s, alone);
  }
}

// The last batch's files are synced while the batch before them is committed, when it
// still is at the end: a sync that fails there ends the run in its file, as in a commit.
TEST_F(RunBatchTest, LastBatchFailsWhileTheOneBeforeIsCommitted) {
  const TempDir out;
  RunPlan plan = Plan({"a.txt", "b.txt", "sub/c.txt"});
  plan.outputDirectory = out.path();
  plan.commits.files = 2;
  const std::filesystem::path samples = out.path() / "Samples";
  std::filesystem::create_directory(samples);
  WriteFile(samples / "Samples_c.txt", "earlier\r\n");
  const Converter convert = [&](const std::filesystem::path& folder, const std::string& name,
                                const std::filesystem::path& output, const RunSettings& settings,
                                RandomStream& s, ConversionObserver& o) {
    const ConversionResult result = ProcessInstanceFile(folder, name, output, settings, s, o);
    // Refused when its batch syncs it: the earlier sample file is made read-only.
    if (name == "c.txt") {
      std::filesystem::permissions(samples / "Samples_c.txt",
                                   std::filesystem::perms::owner_write |
                                       std::filesystem::perms::group_write |
                                       std::filesystem::perms::others_write,
                                   std::filesystem::perm_options::remove);
    }
    return result;
  };
  RecordingObserver recorder;
  RandomStream s;
  const RunOutcome outcome = RunBatch(plan, s, recorder, convert);
  std::filesystem::permissions(samples / "Samples_c.txt", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_TRUE(
      outcome.error.starts_with("Cannot create \"" + PathText(samples / "Samples_c.txt") + "\""))
      << outcome.error;
  EXPECT_EQ(outcome.filesWritten, 2);
  EXPECT_EQ(outcome.lastIndex, 2u);
  EXPECT_EQ(recorder.files, 2);
  EXPECT_EQ(ReadFile(samples / "Samples_c.txt"), "earlier\r\n");
  EXPECT_EQ(testing::ListFolder(samples),
            (std::vector<std::string>{"Samples_a.txt", "Samples_b.txt", "Samples_c.txt"}));
  // The stream where c left it: a, b and c converted alone, one after the other.
  const TempDir separate;
  RandomStream alone;
  RecordingObserver ignored;
  for (const char* name : {"a.txt", "b.txt", "sub/c.txt"}) {
    const std::filesystem::path instance = dir.path() / name;
    ProcessInstanceFile(instance.parent_path(), PathText(instance.filename()), separate.path(),
                        plan.settings, alone, ignored);
  }
  EXPECT_EQ(s, alone);
}

// A file of the run that is the sample file of one before it is read once that one is
// in place, as when each file is committed at once: here refused as a sample file.
TEST_F(RunBatchTest, SampleFileOfTheBatchReadAfterItsCommit) {
  const RunOutcome outcome =
      RunBatch(Plan({"a.txt", "Samples/Samples_a.txt"}, SaveMode::kShared), stream, observer);
  EXPECT_TRUE(outcome.error.empty()) << outcome.error;
  EXPECT_NE(std::find(observer.events.begin(), observer.events.end(),
                      std::string("message ") + kSampleFileRefused),
            observer.events.end());
}

#ifdef _WIN32
// The window's names are names in its folder: one that Win32 would take for a file
// elsewhere ends the run with an error naming it, and nothing is written. "b.txt." and
// "b.txt " are read as themselves (beside "b.txt"), and refused for their sample file.
TEST_F(RunBatchTest, WindowNamesThatWouldReachAnotherFile) {
  const std::string folderText = PathText(dir.path()) + "\\";
  const struct {
    std::string name;
    std::string error;  // after the folder
  } cases[] = {
      {"a:b.txt", "Cannot open \"" + folderText + "a:b.txt\": not a name of a file in its folder"},
      {"\\b.txt", "Cannot open \"" + folderText + "\\b.txt\": not a name of a file in its folder"},
      {"b.txt:s", "Cannot open \"" + folderText + "b.txt:s\": not a name of a file in its folder"},
      {"b.txt.", "Cannot create \"" + folderText + "Samples_b.txt.\": the name ends in a dot"},
      {"b.txt ", "Cannot create \"" + folderText + "Samples_b.txt \": the name ends in a dot"},
  };
  WriteFile(VerbatimPath(dir.path() / "b.txt."), InstanceText({"d1\t3\t0.2\t5"}));
  WriteFile(VerbatimPath(dir.path() / "b.txt "), InstanceText({"d1\t3\t0.2\t5"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunOutcome outcome = RunBatch(Plan({c.name}, SaveMode::kHere), stream, observer);
    EXPECT_TRUE(outcome.error.starts_with(c.error)) << outcome.error;
    EXPECT_TRUE(outcome.error.ends_with(" (error 123)")) << outcome.error;
    EXPECT_EQ(outcome.filesWritten, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Samples_b.txt"));
  }
  std::filesystem::remove(VerbatimPath(dir.path() / "b.txt."));
  std::filesystem::remove(VerbatimPath(dir.path() / "b.txt "));
}
#endif

TEST_F(RunBatchTest, NothingToConvert) {
  const RunOutcome outcome = RunBatch(Plan({}), stream, observer);
  EXPECT_EQ(outcome.filesWritten, 0);
  EXPECT_FALSE(outcome.stopped);
  EXPECT_TRUE(outcome.error.empty());
  EXPECT_TRUE(observer.events.empty());
}

}  // namespace
}  // namespace sampling
