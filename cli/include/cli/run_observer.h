#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "cli/cli_options.h"
#include "cli/console.h"
#include "cli/output_plan.h"
#include "sampling/conversion/run_batch.h"
#include "sampling/draw/random_stream.h"

namespace cli {

// The progress line of a whole run, by sample values written: redrawn in place on a
// terminal; with -v elsewhere, a line now and then. Nothing with -q.
class RunProgress {
 public:
  RunProgress(const CliOptions& options, const OutputPlan& plan, ErrorStream& errors);

  void FileStarted(std::size_t job, const std::string& name);
  void Add(std::int64_t samples);
  // Takes the line off the terminal before other text is written.
  void Clear();
  ErrorStream& Errors() { return errors_; }

 private:
  void Draw(bool force);

  ErrorStream& errors_;
  const bool redraw_;  // on a terminal
  const bool lines_;   // -v elsewhere: whole lines
  const std::size_t jobs_;
  std::int64_t total_ = 0;
  std::int64_t done_ = 0;
  std::size_t job_ = 0;
  std::string name_;
  std::string shown_;  // the line on the terminal, if any
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_{};
};

// What samplegen tells about one replication's run: "FILE:LINE: message" for the rows,
// "FILE: message" for the rest, each file's result unless -q, the progress; and how its
// files are named (the converter for RunBatch).
class RunObserverForJobs : public sampling::RunObserver {
 public:
  // stream is the replication's, drawn from by the run.
  RunObserverForJobs(const CliOptions& options, const OutputPlan& plan, std::uint32_t replication,
                     const sampling::RandomStream& stream, RunProgress& progress);

  void FileStarted(std::size_t index, const std::string& name) override;
  void Message(const std::string& line) override;
  void RowNotDrawn(const sampling::RowNotice& notice) override;
  void SamplesWritten(std::int64_t count) override;
  // Said even with -q: the files from here on repeat earlier samples.
  void StreamCameRound() override;
  bool InterruptRequested() override;
  void BeforeCommit() override;
  void FileDone(std::size_t index, const sampling::ConversionResult& result) override;

  // Converts into the output the plan names, as a sample file or a CSV.
  sampling::Converter Converter();

  // Whether the output of the file started last existed before it (it is kept).
  bool TargetExisted() const { return targetExisted_; }

 private:
  const CliOptions& options_;
  const OutputPlan& plan_;
  const std::uint32_t replication_;
  const sampling::RandomStream& stream_;
  const std::uint32_t start_;  // the replication's first state
  RunProgress& progress_;
  std::string file_;
  std::size_t index_ = 0;
  bool targetExisted_ = false;
};

}  // namespace cli
