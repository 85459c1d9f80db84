#include "sampling/conversion/run_batch.h"

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "sampling/files/file_names.h"
#include "sampling/files/platform_file.h"
#include "sampling/files/temporary_name.h"
#include "sampling/platform/native_path.h"
#include "sampling/rows/sample_file_layout.h"

namespace sampling {
namespace {

// What a conversion tells, passed on to the run's observer, with the uniforms counted.
class CountingObserver final : public ConversionObserver {
 public:
  CountingObserver(RunObserver& observer, StreamUse& use) : observer_(observer), use_(use) {}

  void Message(const std::string& line) override { observer_.Message(line); }
  void RowNotDrawn(const RowNotice& notice) override { observer_.RowNotDrawn(notice); }
  void BeforeCommit() override { observer_.BeforeCommit(); }
  void RowDone() override { observer_.RowDone(); }
  void SamplesWritten(std::int64_t count) override { observer_.SamplesWritten(count); }
  void StreamCameRound() override { observer_.StreamCameRound(); }
  bool StopRequested() override { return observer_.StopRequested(); }
  bool InterruptRequested() override { return observer_.InterruptRequested(); }
  void UniformsDrawn(std::uint64_t count) override {
    observer_.UniformsDrawn(count);
    use_.uniforms += count;
    if (use_.uniforms >= kStreamRound && !use_.toldCameRound) {
      use_.toldCameRound = true;
      observer_.StreamCameRound();
    }
  }

 private:
  RunObserver& observer_;
  StreamUse& use_;
};

}  // namespace

RunOutcome RunBatch(const RunPlan& plan, RandomStream& stream, RunObserver& observer,
                    const Converter& convert) {
  StreamUse use;
  return RunBatch(plan, stream, use, observer, convert);
}

RunOutcome RunBatch(const RunPlan& plan, RandomStream& stream, StreamUse& use,
                    RunObserver& observer, const Converter& convert) {
  RunOutcome outcome;
  outcome.streamStart = stream.State();
  CountingObserver counting(observer, use);
  // Our temporary files in each output folder, listed once a run.
  std::map<std::filesystem::path, std::vector<std::filesystem::path>> temporaries;
  for (std::size_t i = 0; i < plan.names.size(); ++i) {
    if (observer.InterruptRequested()) {
      outcome.interrupted = true;
      outcome.lastFile = plan.names[i];
      break;
    }
    if (observer.StopRequested()) {
      outcome.stopped = true;
      break;
    }
    const std::string& name = plan.names[i];
    outcome.lastFile = name;
    observer.FileStarted(i, name);
    ConversionResult result;
    try {
      // A name with a folder part keeps it, so that messages show the paths as given. One
      // that would leave plan.directory (a drive in it) is refused.
      const std::filesystem::path given = PathFromText(name);
      BelowFolder(plan.directory, given);
      const std::filesystem::path folder =
          given.has_parent_path() ? plan.directory / given.parent_path() : plan.directory;
      const std::string bareName = PathText(given.filename());
      const std::filesystem::path outputFolder = OutputFolderFor(
          plan.saveMode, plan.outputDirectory.empty() ? folder : plan.outputDirectory, bareName);
      auto [listed, first] = temporaries.try_emplace(outputFolder);
      if (first) listed->second = TemporaryFilesIn(outputFolder);
      // Named, not deleted: one whose writer has ended may still be wanted. One that a
      // running writer holds (another run on the same file) is not named.
      for (const std::filesystem::path& stale :
           TemporariesBeside(SampleFilePath(outputFolder, bareName), listed->second)) {
        if (IsAbandonedTemporary(stale))
          observer.Message(std::string(kStaleTemporary) + PathText(stale));
      }
      result = convert(folder, bareName, outputFolder, plan.settings, stream, counting);
    } catch (const ConversionInterrupted&) {
      outcome.interrupted = true;
      break;
    } catch (const std::exception& error) {
      // Not only file errors: a run on a worker thread must not let anything escape.
      outcome.error = error.what();
      break;
    }
    if (!result.refused && !result.failed) ++outcome.filesWritten;
    if (result.rowsWritten == 0 && !result.stopped) ++outcome.filesWithoutRows;
    if (result.rowsWritten == 0 && !result.refused && !result.failed) ++outcome.emptyFilesWritten;
    outcome.rowsWritten += result.rowsWritten;
    outcome.stopped = outcome.cutShort = result.stopped;
    observer.FileDone(i, result);
    if (outcome.stopped) break;
  }
  return outcome;
}

}  // namespace sampling
