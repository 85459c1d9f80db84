// samplegen: the command-line companion of the sample generator window.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/console.h"
#include "cli/describe.h"
#include "cli/samplegen_main.h"
#include "sampling/file_error.h"
#include "sampling/instance_conversion.h"
#include "sampling/locale_settings.h"
#include "sampling/native_path.h"
#include "sampling/random_stream.h"

namespace {

using sampling::CliOptions;

// Prints row messages as "FILE: message" and, on a terminal, a progress line.
class TerminalObserver : public sampling::ConversionObserver {
 public:
  TerminalObserver(cli::ErrorStream& errors, bool showProgress, std::size_t fileCount)
      : errors_(errors), showProgress_(showProgress), fileCount_(fileCount) {}

  void StartFile(const std::string& file, std::size_t index) {
    file_ = file;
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
    progress_ = "[" + std::to_string(index_ + 1) + "/" + std::to_string(fileCount_) + "] " + file_ +
                ": " + std::to_string(rows_) + " rows";
    errors_.Write(progress_);
  }

  cli::ErrorStream& errors_;
  bool showProgress_;
  std::size_t fileCount_;
  std::string file_;
  std::size_t index_ = 0;
  long long rows_ = 0;
  std::string progress_;  // the progress line shown, if any
  std::chrono::steady_clock::time_point lastDraw_{};
};

int Run(const CliOptions& options, sampling::RandomStream& stream, cli::ErrorStream& errors) {
  TerminalObserver observer(errors, !options.quiet && errors.IsInteractive(), options.files.size());
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    const std::filesystem::path file = sampling::PathFromText(options.files[i]);
    // A bare name stays bare, so that messages show the paths as they were given.
    const std::filesystem::path folder = file.parent_path();
    const std::string name = sampling::PathText(file.filename());
    observer.StartFile(options.files[i], i);
    try {
      const auto result = sampling::ProcessInstanceFile(
          folder, name, sampling::OutputFolderFor(options.saveMode, folder, name), options.settings,
          stream, observer);
      observer.ClearProgress();
      if (!options.quiet) {
        errors.WriteLine(options.files[i] + " -> " + sampling::PathText(result.samplePath) + " (" +
                         std::to_string(result.rowsWritten) + " rows)");
      }
    } catch (const sampling::FileError& error) {
      observer.ClearProgress();
      errors.WriteLine(std::string("samplegen: ") + error.what());
      if (i + 1 < options.files.size()) {
        errors.WriteLine("samplegen: stopped; " + std::to_string(options.files.size() - i - 1) +
                         " file(s) not converted");
      }
      return 1;
    }
  }
  return 0;
}

}  // namespace

int SamplegenMain(const std::vector<std::string>& args) {
  sampling::ReadLocaleSettings();
  cli::ErrorStream errors;
  const sampling::CliParseResult parsed = sampling::ParseCommandLine(args);
  if (!parsed.options) {
    errors.WriteLine("samplegen: " + parsed.error);
    return 2;
  }
  if (parsed.options->help) {
    std::fputs(sampling::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options->version) {
    std::printf("samplegen %s\n", SAMPLEGEN_VERSION);
    return 0;
  }
  if (parsed.options->describe) {
    return sampling::DescribeFiles(parsed.options->files, parsed.options->settings.MaxDuration,
                                   cli::StandardOutputIsInteractive(), stdout, stderr);
  }
  // Every file is drawn from this one stream, in the order given, as the window does.
  sampling::RandomStream RandomState;
  return Run(*parsed.options, RandomState, errors);
}
