// samplegen: the command-line companion of the sample generator window.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "sampling/file_error.h"
#include "sampling/instance_conversion.h"
#include "sampling/locale_settings.h"
#include "sampling/random_stream.h"

namespace {

using sampling::CliOptions;

// Prints row messages as "FILE: message" and, on a terminal, a progress line.
class TerminalObserver : public sampling::ConversionObserver {
 public:
  TerminalObserver(bool showProgress, std::size_t fileCount)
      : showProgress_(showProgress), fileCount_(fileCount) {}

  void StartFile(const std::string& file, std::size_t index) {
    file_ = file;
    index_ = index;
    rows_ = 0;
    DrawProgress(true);
  }

  void Message(const std::string& line) override {
    ClearProgress();
    std::fprintf(stderr, "%s: %s\n", file_.c_str(), line.c_str());
  }

  void RowDone() override {
    ++rows_;
    DrawProgress(false);
  }

  void ClearProgress() {
    if (progressShown_) std::fputs("\r\033[K", stderr);
    progressShown_ = false;
  }

 private:
  void DrawProgress(bool force) {
    if (!showProgress_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    std::fprintf(stderr, "\r\033[K[%zu/%zu] %s: %lld rows", index_ + 1, fileCount_, file_.c_str(),
                 static_cast<long long>(rows_));
    progressShown_ = true;
  }

  bool showProgress_;
  std::size_t fileCount_;
  std::string file_;
  std::size_t index_ = 0;
  long long rows_ = 0;
  bool progressShown_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
};

int Run(const CliOptions& options, sampling::RandomStream& stream) {
  TerminalObserver observer(!options.quiet && ::isatty(STDERR_FILENO) == 1, options.files.size());
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    const std::filesystem::path file(options.files[i]);
    // A bare name stays bare, so that messages show the paths as they were given.
    const std::filesystem::path folder = file.parent_path();
    const std::string name = file.filename().string();
    observer.StartFile(options.files[i], i);
    try {
      const auto result = sampling::ProcessInstanceFile(
          folder, name, sampling::OutputFolderFor(options.saveMode, folder, name), options.settings,
          stream, observer);
      observer.ClearProgress();
      if (!options.quiet) {
        std::fprintf(stderr, "%s -> %s (%lld rows)\n", options.files[i].c_str(),
                     result.samplePath.c_str(), static_cast<long long>(result.rowsWritten));
      }
    } catch (const sampling::FileError& error) {
      observer.ClearProgress();
      std::fprintf(stderr, "samplegen: %s\n", error.what());
      if (i + 1 < options.files.size()) {
        std::fprintf(stderr, "samplegen: stopped; %zu file(s) not converted\n",
                     options.files.size() - i - 1);
      }
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const sampling::LocaleSettingsData LocaleSettings = sampling::ReadLocaleSettings();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const sampling::CliParseResult parsed =
      sampling::ParseCommandLine(args, LocaleSettings.decimalSeparator);
  if (!parsed.options) {
    std::fprintf(stderr, "samplegen: %s\n", parsed.error.c_str());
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
  // Every file is drawn from this one stream, in the order given, as the window does.
  sampling::RandomStream RandomState;
  return Run(*parsed.options, RandomState);
}
