// The run that the window and samplegen share: order, folders, one stream across the
// files, stops between and inside files, and errors of every kind.
#include "sampling/conversion/run_batch.h"

#include <gtest/gtest.h>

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
                                  "done 0 " + PathText(dir.path() / c.outputA), "start 1 sub/c.txt",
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

TEST_F(RunBatchTest, StopBetweenFiles) {
  observer.stopAfterFiles = 1;
  const RunOutcome outcome = RunBatch(Plan({"a.txt", "b.txt"}), stream, observer);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_FALSE(outcome.cutShort);
  EXPECT_EQ(outcome.filesWritten, 1);
  EXPECT_EQ(outcome.lastFile, "a.txt");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Samples" / "Samples_b.txt"));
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
