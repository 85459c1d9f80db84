#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sampling/conversion/run_batch.h"

namespace frontend {

// Where a window takes a run's progress; called on the run's worker thread.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // A line for the memo, in UTF-8.
  virtual void Line(const std::string& text) = 0;
  // The share of the run's work done, in RunProgress::kWorkSteps.
  virtual void Work(long long steps) = 0;
  virtual bool StopRequested() = 0;
};

// What both windows make of a run as it goes, as its observer on the worker thread: a
// file's messages follow a line with its name, shown as memo text (MemoText); the work
// done is the share of the sample values written of all the run will write (each file's
// rows times the samples, counted when the run starts; a file without values counts
// one), posted when it changes, and full only when the last file is done (a file's
// done comes once its batch is committed, maybe after later files started); the stop
// flag is the sink's.
class RunProgress : public sampling::RunObserver {
 public:
  // Steps of the whole run: thousandths, so that no count of a huge run overflows.
  static constexpr long long kWorkSteps = 1000;

  // Counts the rows of plan's files, unless a stop is asked first.
  RunProgress(const sampling::RunPlan& plan, ProgressSink& sink);

  void FileStarted(std::size_t index, const std::string& name) override;
  void Message(const std::string& line) override;
  void SamplesWritten(std::int64_t count) override;
  // Says so in the memo, once for the run.
  void StreamCameRound() override;
  bool StopRequested() override { return sink_.StopRequested(); }
  void FileDone(std::size_t index, const sampling::ConversionResult& result) override;

 private:
  void Post(long long done);

  ProgressSink& sink_;
  std::vector<long long> work_;
  long long total_ = 0;
  long long done_ = 0;     // the work of the files done
  long long before_ = 0;   // the work of the files before the one under way
  long long reached_ = 0;  // the most posted: the share never goes back
  std::size_t next_ = 0;   // the first file not counted in before_
  long long inFile_ = 0;
  long long posted_ = -1;
  std::size_t index_ = 0;
  std::string file_;
  bool named_ = false;
  bool cameRound_ = false;
};

}  // namespace frontend
