#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/conversion/instance_conversion.h"
#include "sampling/conversion/save_mode.h"
#include "sampling/conversion/stream_use.h"
#include "sampling/draw/random_stream.h"
#include "sampling/files/commit_batch.h"

namespace sampling {

// What a run works on, fixed when it starts.
struct RunPlan {
  // Each instance file is directory / name, names being text in the sense of
  // PathFromText. The window gives its folder and bare names; samplegen gives the paths
  // as typed, with an empty directory.
  std::filesystem::path directory;
  std::vector<std::string> names;  // in the order they are converted
  SaveMode saveMode = SaveMode::kShared;
  // The folder the save mode applies in; empty: each instance file's own folder.
  std::filesystem::path outputDirectory = {};
  RunSettings settings;
  // How long finished sample files may wait to be committed together; with files = 1
  // each is committed as its conversion ends.
  CommitLimits commits = {};
};

// How a run ended.
struct RunOutcome {
  int filesWritten = 0;  // sample files closed, the one cut short by a stop included; a
                         // refused file is not counted
  std::int64_t rowsWritten = 0;
  bool stopped = false;
  bool cutShort = false;  // the stop came inside lastFile, which keeps the rows written so far
  // The observer asked to interrupt: lastFile got no sample file, nor any after it.
  bool interrupted = false;
  // Files that got no sample line: refused as sample files, or no row read from them.
  int filesWithoutRows = 0;
  int emptyFilesWritten = 0;   // of filesWritten, those with no sample line
  std::string lastFile;        // the name converted last, or the one that failed
  std::size_t lastIndex = 0;   // lastFile's place in plan.names
  std::string error;           // the text of the error that ended the run; empty when none did
  std::exception_ptr failure;  // what was thrown, with error
  // Where the run's stream stood when the run started (with StreamKind::kRun).
  std::uint32_t streamStart = RandomStream::kStartState;
};

// What a run tells its caller, on the thread that runs it: each file's start and end,
// and, from the conversions, the message lines, the rows done and whether to stop.
class RunObserver : public ConversionObserver {
 public:
  // plan.names[index] is about to be converted.
  virtual void FileStarted(std::size_t /*index*/, const std::string& /*name*/) {}
  // plan.names[index] has its sample file, complete, in place and durable, stopped inside
  // or not (or was refused, or failed). Told in the order of the files, once its batch is
  // committed (RunPlan::commits): later files may have started before.
  virtual void FileDone(std::size_t /*index*/, const ConversionResult& /*result*/) {}
};

// The message, before the file's path, for a temporary file of ours beside a sample
// file of the run, left by a run that ended before it could remove it.
inline constexpr std::string_view kStaleTemporary =
    "temporary file left by an interrupted run (not deleted): ";

// Converts one instance file: ProcessInstanceFile in the programs, wrapped in tests.
using Converter = std::function<ConversionResult(
    const std::filesystem::path& instanceFolder, const std::string& instanceName,
    const std::filesystem::path& outputFolder, const RunSettings& settings, RandomStream& stream,
    ConversionObserver& observer)>;

// The run both programs make: converts plan.names in order into the folders of
// plan.saveMode, all from stream, which goes on from where the run leaves it. Asks
// observer before every file and row whether to stop or to be interrupted (which ends
// the run without a sample file for the file under way). An error of any kind (a file
// that cannot be read or written, too little memory for a line) ends the run and is
// returned in the outcome; the files converted before it keep their sample files. The
// finished files wait to be committed together (RunPlan::commits) and are committed
// however the run ends; a file whose commit fails ends the run as an error in it would:
// it and the files after it keep their earlier sample files, and the stream is left
// where that file's conversion left it.
// use counts the uniforms that stream has drawn, across runs when the caller keeps it
// beside the stream: the observer's StreamCameRound is called once they reach 2^32.
RunOutcome RunBatch(const RunPlan& plan, RandomStream& stream, StreamUse& use,
                    RunObserver& observer, const Converter& convert = ProcessInstanceFile);
// The same for a stream that starts with this run.
RunOutcome RunBatch(const RunPlan& plan, RandomStream& stream, RunObserver& observer,
                    const Converter& convert = ProcessInstanceFile);

}  // namespace sampling
