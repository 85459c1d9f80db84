#include "sampling/conversion/run_batch.h"

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "sampling/files/temporary_name.h"
#include "sampling/platform/native_path.h"
#include "sampling/rows/sample_file_layout.h"

namespace sampling {

RunOutcome RunBatch(const RunPlan& plan, RandomStream& stream, RunObserver& observer,
                    const Converter& convert) {
  RunOutcome outcome;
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
    // A name with a folder part keeps it, so that messages show the paths as given.
    const std::filesystem::path given = PathFromText(name);
    const std::filesystem::path folder =
        given.has_parent_path() ? plan.directory / given.parent_path() : plan.directory;
    const std::string bareName = PathText(given.filename());
    observer.FileStarted(i, name);
    const std::filesystem::path outputFolder = OutputFolderFor(
        plan.saveMode, plan.outputDirectory.empty() ? folder : plan.outputDirectory, bareName);
    auto [listed, first] = temporaries.try_emplace(outputFolder);
    if (first) listed->second = TemporaryFilesIn(outputFolder);
    // Named, not deleted: a name alone does not tell whether its writer is still running.
    for (const std::filesystem::path& stale :
         TemporariesBeside(SampleFilePath(outputFolder, bareName), listed->second)) {
      observer.Message(std::string(kStaleTemporary) + PathText(stale));
    }
    ConversionResult result;
    try {
      result = convert(folder, bareName, outputFolder, plan.settings, stream, observer);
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
