/*
 * Reports a run's progress and messages on the error stream, and converts each instance file for
 * one replication. RunProgress holds the totals over all jobs. On an interactive stream it redraws
 * one line in place; elsewhere, and only when verbose, it writes a fresh line at most every five
 * seconds. Every message first calls Clear, so no message lands inside the drawn line.
 * RunObserverForJobs is built once per replication with the stream the run draws from and records
 * its starting state, so that before a commit it can count the uniforms the replication used. Its
 * Converter writes samples straight to the job's target, or for CSV output writes a sample file in
 * a scratch folder and converts that.
 */
#include "cli/run_observer.h"

#include <random>
#include <stdexcept>
#include <system_error>

#include "cli/csv_output.h"
#include "cli/interrupt_signals.h"
#include "cli/progress_text.h"
#include "sampling/conversion/forwarding_observer.h"
#include "sampling/draw/stream_jump.h"
#include "sampling/platform/native_path.h"
#include "sampling/rows/row_feasibility.h"
#include "sampling/statistics/instance_description.h"

namespace cli {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr auto kLineEvery = std::chrono::seconds(5);

// A folder of its own under the system's temporary folder, removed with what it holds.
class ScratchFolder {
 public:
  // Tries up to 16 random names; create_directory returns false when the name already exists, so a
  // clash simply draws again, and the error is thrown only after 16 clashes.
  ScratchFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
      path_ = std::filesystem::temp_directory_path() /
              ("samplegen-" + std::to_string(random()) + "-" + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("cannot make a scratch folder in " +
                             sampling::PathText(std::filesystem::temp_directory_path()));
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Passes a conversion's calls on, but has its sample file committed before it returns.
class CommittedAtOnce final : public sampling::ForwardingObserver {
 public:
  using ForwardingObserver::ForwardingObserver;

  // The CSV step reads result.samplePath as soon as the conversion returns, so that file cannot be
  // left to a later batch commit.
  sampling::CommitBatch* CommitLater() override { return nullptr; }
};

// Why a row that was read cannot be sampled under maxDuration.
std::string WhyUnsampleable(const sampling::InstanceRow& row, double maxDuration) {
  // Written as !(a > b) so that a NaN maximum also takes this branch.
  if (!(maxDuration > row.shift)) {
    return "the maximum " + sampling::FormatFigure(maxDuration) + " is not above the shift " +
           sampling::FormatFigure(row.shift);
  }
  const double chance = sampling::KeepChance(row.mu, row.sigma, row.shift, maxDuration);
  return "a draw is kept with chance " + sampling::FormatFigure(chance) + ", below " +
         sampling::FormatFigure(sampling::kMinimumKeepChance);
}

}  // namespace

// Redrawing and line mode exclude each other: an interactive stream redraws, a non-interactive one
// writes lines only when verbose, and quiet turns both off.
RunProgress::RunProgress(const CliOptions& options, const OutputPlan& plan, ErrorStream& errors)
    : errors_(errors),
      redraw_(!options.quiet && errors.IsInteractive()),
      lines_(!options.quiet && !errors.IsInteractive() && options.verbose),
      jobs_(plan.jobs.size()),
      start_(std::chrono::steady_clock::now()) {
  for (const OutputJob& job : plan.jobs) total_ += plan.surveys[job.file].samples;
}

void RunProgress::FileStarted(std::size_t job, const std::string& name) {
  job_ = job;
  name_ = name;
  // Starting a file forces a redraw in place, but in line mode the usual five-second gap still
  // holds.
  Draw(redraw_);
}

void RunProgress::Add(std::int64_t samples) {
  done_ += samples;
  Draw(false);
}

void RunProgress::Clear() {
  if (!shown_.empty()) errors_.Write(errors_.EraseLine(shown_));
  shown_.clear();
}

void RunProgress::Draw(bool force) {
  if (!redraw_ && !lines_) return;
  const auto now = std::chrono::steady_clock::now();
  // Throttles output to at most one redraw per 100 ms, or one line per 5 s.
  if (!force && now - lastDraw_ < (redraw_ ? kRedrawEvery : kLineEvery)) return;
  lastDraw_ = now;
  const std::string text = ProgressText(job_, jobs_, name_, done_, total_,
                                        std::chrono::duration<double>(now - start_).count());
  if (lines_) {
    errors_.WriteLine(text);
    return;
  }
  // Clearing first erases the previous text, so the shown line is replaced rather than extended;
  // shown_ keeps what the next Clear must erase.
  Clear();
  shown_ = text;
  errors_.Write(shown_);
}

RunObserverForJobs::RunObserverForJobs(const CliOptions& options, const OutputPlan& plan,
                                       std::uint32_t replication,
                                       const sampling::RandomStream& stream, RunProgress& progress)
    : options_(options),
      plan_(plan),
      replication_(replication),
      stream_(stream),
      start_(stream.State()),
      progress_(progress) {}

void RunObserverForJobs::FileStarted(std::size_t index, const std::string& name) {
  file_ = name;
  index_ = index;
  std::error_code error;
  // Jobs are laid out replication by replication, so with 3 files the second file of replication 2
  // is job 2 * 3 + 1 = 7. An error from exists leaves targetExisted_ false.
  targetExisted_ = std::filesystem::exists(
      plan_.jobs[replication_ * options_.files.size() + index].target, error);
  progress_.FileStarted(replication_ * options_.files.size() + index, name);
}

void RunObserverForJobs::Message(const std::string& line) {
  progress_.Clear();
  progress_.Errors().WriteLine(file_ + ": " + line);
}

void RunObserverForJobs::RowNotDrawn(const sampling::RowNotice& notice) {
  const std::string where = file_ + ":" + std::to_string(notice.lineNumber) + ": ";
  std::string text;
  switch (notice.kind) {
    case sampling::RowLine::kSkipped:
      if (!options_.verbose) return;
      // The sample lines after it no longer stand in the instance's row order.
      text = "skipped (fewer than four fields): " + notice.text;
      break;
    case sampling::RowLine::kUnsampleable:
      text =
          notice.text + " (" +
          (notice.reason != nullptr ? std::string(notice.reason)
                                    : WhyUnsampleable(notice.row, options_.settings.MaxDuration)) +
          ")";
      break;
    default:
      text = notice.text;
      break;
  }
  progress_.Clear();
  progress_.Errors().WriteLine(where + text);
}

void RunObserverForJobs::SamplesWritten(std::int64_t count) { progress_.Add(count); }

void RunObserverForJobs::StreamCameRound() {
  progress_.Clear();
  progress_.Errors().WriteLine(
      "samplegen: the random stream has come round to where it started: later samples repeat "
      "earlier ones (use --stream type)");
}

bool RunObserverForJobs::InterruptRequested() { return InterruptSignals::Caught() != 0; }

void RunObserverForJobs::BeforeCommit() {
  // Only a run stream shared by several replications can overlap. Each replication owns span
  // uniforms from its start, and drawing past that would reuse the next replication's numbers.
  if (options_.replications < 2 || options_.settings.Stream != sampling::StreamKind::kRun) return;
  const std::uint64_t span = UniformsPerReplication(options_.replications);
  const std::uint32_t drawn = sampling::StepsBetween(start_, stream_.State());
  if (drawn <= span) return;
  // Throwing here, before the commit, keeps the overlapping output from being written.
  throw std::runtime_error("replication " + std::to_string(replication_) + " drew " +
                           std::to_string(drawn) + " uniforms in " + file_ +
                           ", past the start of the next one (" + std::to_string(span) +
                           " on): its output is not written; use fewer replications or "
                           "--stream type");
}

void RunObserverForJobs::FileDone(std::size_t index, const sampling::ConversionResult& result) {
  progress_.Clear();
  // The progress line is cleared even when nothing is reported, so a quiet, refused or failed file
  // still leaves a clean line.
  if (options_.quiet || result.refused || result.failed) return;
  // Told once its batch is committed: later files may have started.
  progress_.Errors().WriteLine(
      options_.files[index] + " -> " + sampling::PathText(result.samplePath) + " (" +
      std::to_string(result.rowsWritten) + (result.rowsWritten == 1 ? " row)" : " rows)"));
}

sampling::Converter RunObserverForJobs::Converter() {
  return [this](const std::filesystem::path& instanceFolder, const std::string& instanceName,
                const std::filesystem::path&, const sampling::RunSettings& settings,
                sampling::RandomStream& stream, sampling::ConversionObserver& observer) {
    // index_ comes from FileStarted, which must run for the same file before this converter does.
    const std::filesystem::path& target =
        plan_.jobs[replication_ * options_.files.size() + index_].target;
    if (options_.format != OutputFormat::kCsv) {
      return sampling::ProcessInstanceFileInto(instanceFolder, instanceName, target, settings,
                                               stream, observer);
    }
    // The sample file first, where nobody sees it, in place at once to be read, then its
    // lines as the CSV.
    const ScratchFolder scratch;
    CommittedAtOnce committing(observer);
    sampling::ConversionResult result = sampling::ProcessInstanceFileInto(
        instanceFolder, instanceName, scratch.Path() / "samples", settings, stream, committing);
    // A refused or failed conversion gets no CSV, yet samplePath is still set to the target below.
    if (!result.refused && !result.failed) {
      WriteCsvFromSamples(instanceFolder / sampling::PathFromText(instanceName), instanceName,
                          result.samplePath, target, settings);
    }
    // The caller sees the CSV target as the output; the scratch sample file is removed when
    // scratch goes out of scope at return.
    result.samplePath = target;
    return result;
  };
}

}  // namespace cli
