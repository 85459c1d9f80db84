// samplegen: the command-line companion of the sample generator window.
#include "cli/samplegen_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/console.h"
#include "cli/describe.h"
#include "cli/fit_command.h"
#include "cli/interrupt_signals.h"
#include "cli/output_plan.h"
#include "cli/plan_report.h"
#include "cli/run_observer.h"
#include "cli/vector_target.h"
#include "sampling/conversion/run_batch.h"
#include "sampling/conversion/run_summary.h"
#include "sampling/draw/random_stream.h"
#include "sampling/draw/stream_jump.h"
#include "sampling/platform/locale_settings.h"
#include "sampling/platform/native_path.h"

namespace {

using cli::CliOptions;

// Text to stdout that must arrive: 0, or 1 with a message when it could not be written
// (a full device, say).
int WriteOut(const std::string& text, const char* what, cli::ErrorStream& errors) {
  std::fputs(text.c_str(), stdout);
  // Flushing here makes a failed write show now, while the exit status can still report it.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    errors.WriteLine(std::string("samplegen: cannot write the ") + what + ": " +
                     std::strerror(errno));
    return 1;
  }
  return 0;
}

// Converts the files in the order given, as the window does, through the same run, once
// for each replication.
int Run(const CliOptions& options, const cli::OutputPlan& outputs, cli::ErrorStream& errors) {
  cli::RunProgress progress(options, outputs, errors);
  const cli::InterruptSignals signals;
  // All replications share one span, so replication r's stream starts exactly r * span uniforms
  // after the seed's start: with a span of 1000, replication 2 starts at uniform 2000.
  const std::uint64_t span = cli::UniformsPerReplication(options.replications);
  const std::size_t files = options.files.size();
  // Summed over all replications; any file without rows makes the exit status 1 once the run ends.
  int filesWithoutRows = 0;
  for (std::uint32_t r = 0; r < options.replications; ++r) {
    sampling::RunPlan plan;
    plan.names = options.files;
    plan.saveMode = options.saveMode;
    plan.outputDirectory = options.outputDirectory.empty()
                               ? std::filesystem::path()
                               : sampling::PathFromText(options.outputDirectory);
    plan.settings = options.settings;
    plan.settings.Replication = r;
    // Every file of a replication is drawn from one stream, in the order given, as the
    // window does; replication r starts r spans of uniforms on.
    sampling::RandomStream stream =
        sampling::JumpAhead(sampling::RandomStream(options.seed), r * span);
    // A new observer for each replication, because it records this stream's starting state to
    // check the span and uses r to find each job's target.
    cli::RunObserverForJobs observer(options, outputs, r, stream, progress);
    const sampling::RunOutcome outcome =
        sampling::RunBatch(plan, stream, observer, observer.Converter());
    // The progress line is cleared before the summary or any error, so they start on a clean line.
    progress.Clear();
    if (options.verbose) errors.WriteLine(sampling::RunSummary(plan, outcome));
    filesWithoutRows += outcome.filesWithoutRows;
    if (outcome.interrupted) {
      const int signal = cli::InterruptSignals::Caught();
      const std::string earlier = observer.TargetExisted() ? " (an earlier one is kept)" : "";
      errors.WriteLine("samplegen: " + std::string(cli::SignalName(signal)) + " ended the run in " +
                       outcome.lastFile + ", which got no sample file" + earlier + "; " +
                       std::to_string(r * files + static_cast<std::size_t>(outcome.filesWritten)) +
                       " of " + std::to_string(outputs.jobs.size()) +
                       " file(s) converted before it");
      return cli::ExitStatusFor(signal);
    }
    if (!outcome.error.empty()) {
      errors.WriteLine("samplegen: " + outcome.error);
      // The files after the one that failed; a refused one before it counts as done.
      const std::size_t notConverted = outputs.jobs.size() - (r * files + outcome.lastIndex) - 1;
      if (notConverted > 0) {
        errors.WriteLine("samplegen: stopped; " + std::to_string(notConverted) +
                         " file(s) not converted");
      }
      return 1;
    }
  }
  return filesWithoutRows > 0 ? 1 : 0;
}

}  // namespace

int SamplegenMain(const std::vector<std::string>& args) {
  const sampling::LocaleSettingsData LocaleSettings = sampling::ReadLocaleSettings();
  cli::ErrorStream errors;
  // The vector target is chosen before anything else, and a name this machine lacks ends the
  // program with status 2, the same as a bad command line.
  if (const auto unknown = cli::UseVectorTargetFromEnvironment()) {
    errors.WriteLine("samplegen: " + *unknown);
    return 2;
  }
  // The fit command takes the raw arguments, so it is tested for before the normal parse.
  if (cli::AsksForFit(args)) return cli::RunFitCommand(args, errors);
  const cli::CliParseResult parsed = cli::ParseCommandLine(args, LocaleSettings.decimalSeparator);
  if (!parsed.options) {
    errors.WriteLine("samplegen: " + parsed.error);
    return 2;
  }
  const CliOptions& options = *parsed.options;
  if (options.help) return WriteOut(cli::UsageText(), "help", errors);
  if (options.version) {
    return WriteOut(std::string("samplegen ") + SAMPLEGEN_VERSION + "\n", "version", errors);
  }
  if (options.describe) {
    const sampling::RunSettings& settings = options.settings;
    return cli::DescribeFiles(options.files, settings.MaxDuration, settings.DecimalSeparator,
                              cli::StandardOutputIsInteractive(), stdout, stderr);
  }
  // A quick survey bounds the bytes from file sizes, and a full one reads every row.
  const bool quick = cli::QuickSurveyDoes(options);
  cli::OutputPlan outputs =
      cli::MakeOutputPlan(options, quick ? cli::SurveyDepth::kSize : cli::SurveyDepth::kRows);
  if (!outputs.error.empty()) {
    errors.WriteLine("samplegen: " + outputs.error);
    return 2;
  }
  for (const std::string& warning : outputs.sameFileWarnings) errors.WriteLine(warning);
  // With several replications on one run stream, the expected uniforms of a replication must fit
  // in each one's span, or the run is refused before anything is written.
  if (options.replications > 1 && options.settings.Stream == sampling::StreamKind::kRun) {
    const double uniforms = cli::ExpectedUniformsPerReplication(outputs);
    const std::uint64_t span = cli::UniformsPerReplication(options.replications);
    if (uniforms > static_cast<double>(span)) {
      errors.WriteLine(cli::ReplicationRefusal(uniforms, span, options.replications));
      return 2;
    }
  }
  if (!options.quiet) {
    for (const std::string& warning : cli::SlowRowWarnings(options, outputs)) {
      errors.WriteLine(warning);
    }
  }
  // A quick survey's bound on the bytes may be too large: the lines counted, and then
  // the rows read, decide.
  for (const cli::SurveyDepth depth : {cli::SurveyDepth::kLines, cli::SurveyDepth::kRows}) {
    // The loop breaks at once when the survey was not quick, and otherwise as soon as a plan
    // passes the check; the check below then reports any shortage with the most exact plan tried.
    if (!quick || !cli::CheckFreeSpace(options, outputs)) break;
    outputs = cli::MakeOutputPlan(options, depth);
  }
  if (const auto full = cli::CheckFreeSpace(options, outputs)) {
    errors.WriteLine("samplegen: " + *full);
    return 1;
  }
  if (options.dryRun) return WriteOut(cli::DryRunText(options, outputs), "plan", errors);
  return Run(options, outputs, errors);
}
