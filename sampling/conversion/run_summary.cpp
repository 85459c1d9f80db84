/*
 * Builds the one-line report that ends a run. It says how the run ended (error, cut short, stopped
 * or done), and how many of the selected files and rows were written. It also says where the files
 * went and which stream made them.
 */
#include "sampling/conversion/run_summary.h"

#include "sampling/platform/native_path.h"

namespace sampling {
namespace {

std::string Where(const RunPlan& plan) {
  // samplegen's files come with folders of their own.
  if (plan.directory.empty()) {
    // Without a single directory, each file's folder is only described by save mode.
    switch (plan.saveMode) {
      case SaveMode::kHere:
        return "the folders of the instance files";
      case SaveMode::kPerInstance:
        return "the Samples_ folders beside the instance files";
      case SaveMode::kShared:
        return "the Samples folders beside the instance files";
    }
  }
  // Each file gets a folder of its own, so only the directory holding them is named.
  if (plan.saveMode == SaveMode::kPerInstance) {
    return "the Samples_ folders of " + PathText(plan.directory);
  }
  // The same folder for every file: the one the files went into.
  return PathText(OutputFolderFor(plan.saveMode, plan.directory, ""));
}

// Which stream made the files, so that they can be made again.
std::string Stream(const RunPlan& plan, const RunOutcome& outcome) {
  // The run's stream is given by its start state; the type stream by its seed, plus the
  // replication when it is not 0.
  if (plan.settings.Stream == StreamKind::kRun) {
    return ", from the run's stream at " + std::to_string(outcome.streamStart);
  }
  std::string text = ", from the type stream with seed " + std::to_string(plan.settings.TypeSeed);
  if (plan.settings.Replication != 0) {
    text += ", replication " + std::to_string(plan.settings.Replication);
  }
  return text;
}

// "1 row", "2 rows".
std::string Counted(std::int64_t count, const char* singular, const char* plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string Written(const RunPlan& plan, const RunOutcome& outcome) {
  const std::size_t selected = plan.names.size();
  std::string text = std::to_string(outcome.filesWritten) + " of " + std::to_string(selected) +
                     (selected == 1 ? " sample file" : " sample files") + " written (" +
                     Counted(outcome.rowsWritten, "row", "rows") + ") in " + Where(plan);
  // The stream is named only when at least one file was written, since only then is there
  // something to make again.
  if (outcome.filesWritten > 0) text += Stream(plan, outcome);
  // For example, one file written and empty gives "; it got no row"; 3 written with 2 empty gives
  // "; 2 of them got no row".
  if (outcome.emptyFilesWritten > 0) {
    text += outcome.emptyFilesWritten == outcome.filesWritten && outcome.filesWritten == 1
                ? "; it got no row"
                : "; " + std::to_string(outcome.emptyFilesWritten) + " of them got no row";
  }
  return text;
}

}  // namespace

std::string RunSummary(const RunPlan& plan, const RunOutcome& outcome) {
  if (plan.names.empty()) return "No file selected; no sample file written.";
  // The checks go in order: an error outranks a cut-short run, which outranks a plain stop.
  if (!outcome.error.empty()) {
    return "Run ended by an error in " + outcome.lastFile + "; " + Written(plan, outcome) + ".";
  }
  if (outcome.cutShort) {
    return "Stopped in " + outcome.lastFile + " (cut short); " + Written(plan, outcome) + ".";
  }
  // RunBatch sets lastFile only after its stop check, so an empty lastFile means the stop came
  // before the first file.
  if (outcome.stopped && outcome.lastFile.empty()) {
    return "Stopped before " + plan.names.front() + "; no sample file written.";
  }
  if (outcome.stopped) {
    return "Stopped after " + outcome.lastFile + "; " + Written(plan, outcome) + ".";
  }
  return "Done: " + Written(plan, outcome) + ".";
}

}  // namespace sampling
