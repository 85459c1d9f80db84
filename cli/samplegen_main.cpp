// samplegen: the command-line companion of the sample generator window.
#include "cli/samplegen_main.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/console.h"
#include "cli/describe.h"
#include "cli/fit_command.h"
#include "cli/interrupt_signals.h"
#include "sampling/conversion/run_batch.h"
#include "sampling/conversion/run_summary.h"
#include "sampling/draw/random_stream.h"
#include "sampling/platform/locale_settings.h"
#include "sampling/platform/native_path.h"

namespace {

using cli::CliOptions;

constexpr const char* kStreamCameRound =
    "the random stream has come round to where it started: later samples repeat earlier ones "
    "(use --stream type)";

// Prints row messages as "FILE: message", each file's result unless quiet and, on a
// terminal, a progress line.
class TerminalObserver : public sampling::RunObserver {
 public:
  TerminalObserver(const CliOptions& options, cli::ErrorStream& errors, bool showProgress)
      : options_(options), errors_(errors), showProgress_(showProgress) {}

  void FileStarted(std::size_t index, const std::string& name) override {
    file_ = name;
    index_ = index;
    rows_ = 0;
    DrawProgress(true);
  }

  void Message(const std::string& line) override {
    ClearProgress();
    errors_.WriteLine(file_ + ": " + line);
  }

  void RowDone() override {
    ++rows_;
    DrawProgress(false);
  }

  bool InterruptRequested() override { return cli::InterruptSignals::Caught() != 0; }

  // Said even with -q: the files from here on repeat earlier samples.
  void StreamCameRound() override {
    ClearProgress();
    errors_.WriteLine(std::string("samplegen: ") + kStreamCameRound);
  }

  void FileDone(std::size_t, const sampling::ConversionResult& result) override {
    ClearProgress();
    if (!options_.quiet && !result.refused) {
      errors_.WriteLine(file_ + " -> " + sampling::PathText(result.samplePath) + " (" +
                        std::to_string(result.rowsWritten) + " rows)");
    }
  }

  // The index of the file started last: on an error, the one that failed.
  std::size_t LastStarted() const { return index_; }

  void ClearProgress() {
    if (!progress_.empty()) errors_.Write(errors_.EraseLine(progress_));
    progress_.clear();
  }

 private:
  void DrawProgress(bool force) {
    if (!showProgress_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    ClearProgress();
    progress_ = "[" + std::to_string(index_ + 1) + "/" + std::to_string(options_.files.size()) +
                "] " + file_ + ": " + std::to_string(rows_) + " rows";
    errors_.Write(progress_);
  }

  const CliOptions& options_;
  cli::ErrorStream& errors_;
  bool showProgress_;
  std::string file_;
  std::size_t index_ = 0;
  long long rows_ = 0;
  std::string progress_;  // the progress line shown, if any
  std::chrono::steady_clock::time_point lastDraw_{};
};

// Converts the files in the order given, as the window does, through the same run.
int Run(const CliOptions& options, sampling::RandomStream& stream, cli::ErrorStream& errors) {
  sampling::RunPlan plan;
  plan.names = options.files;
  plan.saveMode = options.saveMode;
  plan.settings = options.settings;
  TerminalObserver observer(options, errors, !options.quiet && errors.IsInteractive());
  const cli::InterruptSignals signals;
  const sampling::RunOutcome outcome = sampling::RunBatch(plan, stream, observer);
  observer.ClearProgress();
  if (options.verbose) errors.WriteLine(sampling::RunSummary(plan, outcome));
  if (outcome.interrupted) {
    const int signal = cli::InterruptSignals::Caught();
    errors.WriteLine("samplegen: " + std::string(cli::SignalName(signal)) + " ended the run in " +
                     outcome.lastFile + ", which got no sample file (an earlier one is kept); " +
                     std::to_string(outcome.filesWritten) + " of " +
                     std::to_string(plan.names.size()) + " file(s) converted before it");
    return cli::ExitStatusFor(signal);
  }
  if (outcome.error.empty()) return outcome.filesWithoutRows > 0 ? 1 : 0;
  errors.WriteLine("samplegen: " + outcome.error);
  // The files after the one that failed; a refused one before it counts as done.
  const std::size_t notConverted = plan.names.size() - observer.LastStarted() - 1;
  if (notConverted > 0) {
    errors.WriteLine("samplegen: stopped; " + std::to_string(notConverted) +
                     " file(s) not converted");
  }
  return 1;
}

}  // namespace

int SamplegenMain(const std::vector<std::string>& args) {
  const sampling::LocaleSettingsData LocaleSettings = sampling::ReadLocaleSettings();
  cli::ErrorStream errors;
  if (cli::AsksForFit(args)) return cli::RunFitCommand(args, errors);
  const cli::CliParseResult parsed = cli::ParseCommandLine(args, LocaleSettings.decimalSeparator);
  if (!parsed.options) {
    errors.WriteLine("samplegen: " + parsed.error);
    return 2;
  }
  if (parsed.options->help) {
    std::fputs(cli::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options->version) {
    std::printf("samplegen %s\n", SAMPLEGEN_VERSION);
    return 0;
  }
  if (parsed.options->describe) {
    const sampling::RunSettings& settings = parsed.options->settings;
    return cli::DescribeFiles(parsed.options->files, settings.MaxDuration,
                              settings.DecimalSeparator, cli::StandardOutputIsInteractive(), stdout,
                              stderr);
  }
  // Every file is drawn from this one stream, in the order given, as the window does.
  sampling::RandomStream RandomState(parsed.options->seed);
  return Run(*parsed.options, RandomState, errors);
}
