// samplegen: the command-line companion of the sample generator window.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/describe.h"
#include "sampling/locale_settings.h"
#include "sampling/random_stream.h"
#include "sampling/run_batch.h"

namespace {

using cli::CliOptions;

// Prints row messages as "FILE: message", each file's result unless quiet and, on a
// terminal, a progress line.
class TerminalObserver : public sampling::RunObserver {
 public:
  // showProgress is chosen by Run: true only when not quiet and stderr is a terminal.
  TerminalObserver(const CliOptions& options, bool showProgress)
      : options_(options), showProgress_(showProgress) {}

  // The row count is per file, and the forced draw puts the new name on screen even within 100 ms
  // of the last draw.
  void FileStarted(std::size_t index, const std::string& name) override {
    file_ = name;
    index_ = index;
    rows_ = 0;
    DrawProgress(true);
  }

  void Message(const std::string& line) override {
    // Clears the progress line first so the message starts on a clean line; the next RowDone draws
    // the progress line again.
    ClearProgress();
    std::fprintf(stderr, "%s: %s\n", file_.c_str(), line.c_str());
  }

  void RowDone() override {
    ++rows_;
    // An unforced draw, so a file with many rows redraws at most ten times a second.
    DrawProgress(false);
  }

  void FileDone(std::size_t, const sampling::ConversionResult& result) override {
    // Clears even with -q, since the progress line may be on screen.
    ClearProgress();
    if (!options_.quiet) {
      std::fprintf(stderr, "%s -> %s (%lld rows)\n", file_.c_str(), result.samplePath.c_str(),
                   static_cast<long long>(result.rowsWritten));
    }
  }

  // Carriage return and erase-to-end-of-line; only sent after a draw, so output that is not a
  // terminal gets no escapes. Run also calls this after RunBatch so that its error starts on a
  // clean line.
  void ClearProgress() {
    if (progressShown_) std::fputs("\r\033[K", stderr);
    progressShown_ = false;
  }

 private:
  void DrawProgress(bool force) {
    if (!showProgress_) return;
    const auto now = std::chrono::steady_clock::now();
    // lastDraw_ starts at the clock's epoch, so the first unforced draw always passes.
    if (!force && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    // No newline: the next draw or ClearProgress overwrites it in place, e.g. "[2/3] b.txt: 1200
    // rows", with the file counted from 1.
    std::fprintf(stderr, "\r\033[K[%zu/%zu] %s: %lld rows", index_ + 1, options_.files.size(),
                 file_.c_str(), static_cast<long long>(rows_));
    progressShown_ = true;
  }

  const CliOptions& options_;
  bool showProgress_;
  std::string file_;
  std::size_t index_ = 0;
  long long rows_ = 0;
  bool progressShown_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
};

// Converts the files in the order given, as the window does, through the same run.
int Run(const CliOptions& options, sampling::RandomStream& stream) {
  sampling::RunPlan plan;
  plan.names = options.files;
  plan.saveMode = options.saveMode;
  plan.settings = options.settings;
  TerminalObserver observer(options, !options.quiet && ::isatty(STDERR_FILENO) == 1);
  const sampling::RunOutcome outcome = sampling::RunBatch(plan, stream, observer);
  observer.ClearProgress();
  if (outcome.error.empty()) return 0;
  std::fprintf(stderr, "samplegen: %s\n", outcome.error.c_str());
  // Without a stop, the run ends at the file after the ones written.
  const std::size_t notConverted =
      plan.names.size() - static_cast<std::size_t>(outcome.filesWritten) - 1;
  // The file that failed is not counted: with 5 files and 2 written, the third failed and 2 are
  // reported.
  if (notConverted > 0) {
    std::fprintf(stderr, "samplegen: stopped; %zu file(s) not converted\n", notConverted);
  }
  // Status 1 for a failed run, apart from 2 for a bad command line.
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Read first, because the parser reads decimal numbers with this separator.
  const sampling::LocaleSettingsData LocaleSettings = sampling::ReadLocaleSettings();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const cli::CliParseResult parsed = cli::ParseCommandLine(args, LocaleSettings.decimalSeparator);
  if (!parsed.options) {
    std::fprintf(stderr, "samplegen: %s\n", parsed.error.c_str());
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
  // --describe reads the files and prints to stdout, passing whether stdout is a terminal; it
  // draws nothing, so no stream is made.
  if (parsed.options->describe) {
    const sampling::RunSettings& settings = parsed.options->settings;
    return cli::DescribeFiles(parsed.options->files, settings.MaxDuration,
                              settings.decimalSeparator, ::isatty(STDOUT_FILENO) == 1, stdout,
                              stderr);
  }
  // Every file is drawn from this one stream, in the order given, as the window does.
  sampling::RandomStream RandomState(parsed.options->seed);
  return Run(*parsed.options, RandomState);
}
