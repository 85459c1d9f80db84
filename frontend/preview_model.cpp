/*
 * Backs the preview window for one instance file. It holds the file's described rows, and for a
 * chosen row it reads that row's line from the sample file on a background thread, then checks the
 * samples against the row's kept distribution and the maximum. ShowRow starts a scan tagged with a
 * generation number, and the thread stores its result under mutex_ and calls wake. The window
 * thread then calls TakeScan, which accepts only the current generation's result and turns it into
 * samples, a caption and a note. StopScan, which the destructor also runs, asks the thread to stop
 * and joins it before another scan starts.
 */
#include "frontend/preview_model.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>

#include "frontend/memo_text.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/files/display_text.h"
#include "sampling/platform/native_path.h"
#include "sampling/rows/sample_file_layout.h"

namespace frontend {
namespace {

// A chance that the largest of a row's samples lies below the mark when they come from
// its kept distribution.
constexpr double kLargestBelowChance = 0.001;

std::string Count(std::int64_t count) { return std::to_string(count); }

}  // namespace

std::string MaximumMismatch(const std::vector<double>& samples,
                            const sampling::KeptDistribution& kept, double maxDuration) {
  // No samples give nothing to compare.
  if (samples.empty()) return {};
  // Counts values at or above the maximum; the test !(v < maxDuration) also counts NaN.
  const auto above = std::count_if(samples.begin(), samples.end(),
                                   [maxDuration](double v) { return !(v < maxDuration); });
  if (above > 0) {
    return Count(above) +
           " of them are not below this maximum: they were written under "
           "another one.";
  }
  // Without a density to take quantiles from, only the test above applies.
  if (!kept.Sampleable() || kept.IsPointMass()) return {};
  // The largest of n samples lies below the q quantile with chance q^n.
  const double n = static_cast<double>(samples.size());
  // Finds the quantile q with q^n = 0.001: for 1000 samples q = 0.001^(1/1000), about 0.9931, so a
  // largest sample below it turns up about once in 1000 honest samplings.
  const double mark = kept.Quantile(std::pow(kLargestBelowChance, 1.0 / n));
  const double largest = *std::max_element(samples.begin(), samples.end());
  if (largest < mark) {
    return "Their largest, " + sampling::FormatFigure(largest) +
           ", lies lower than the largest of as many samples under this maximum does 999 "
           "times in 1000: they were written under a lower maximum.";
  }
  return {};
}

PreviewModel::PreviewModel(PreviewRequest request, sampling::InstanceDescription description,
                           std::function<void()> wake)
    : request_(std::move(request)), description_(std::move(description)), wake_(std::move(wake)) {
  // The sample file is looked for in the folder that the save mode gives for this instance's name.
  samplePath_ = sampling::SampleFilePath(
      sampling::OutputFolderFor(request_.saveMode, request_.directory, request_.name),
      request_.name);
  // Only rows with a sample line count; SettleScan compares this count with the sample lines the
  // file holds.
  sampledRows_ = std::count_if(description_.rows.begin(), description_.rows.end(),
                               [](const auto& row) { return row.sampleLine >= 0; });
  if (description_.rows.empty()) note_ = "This file has no rows to show.";
}

PreviewModel::~PreviewModel() { StopScan(); }

std::string PreviewModel::Title() const {
  return "Preview - " + sampling::DisplayText(request_.name);
}

std::string PreviewModel::Heading() const {
  return sampling::DisplayText(request_.name) + " in " +
         sampling::DisplayText(sampling::PathText(request_.directory)) +
         "\nDurations in minutes, below the maximum of " +
         sampling::FormatFigure(request_.maxDuration) + " minutes.";
}

std::array<std::string, kPreviewColumns.size()> PreviewModel::Cells(std::size_t row) const {
  std::array<std::string, kPreviewColumns.size()> cells =
      sampling::DescriptionCells(description_.rows[row]);
  for (std::string& cell : cells) cell = sampling::DisplayText(cell);
  return cells;
}

std::string PreviewModel::Messages() const {
  std::string text;
  const std::vector<std::string>& messages = description_.messages;
  for (std::size_t i = 0; i < messages.size() && i < kShownMessages; ++i) {
    if (!text.empty()) text += '\n';
    text += MemoText(messages[i]);
  }
  if (messages.size() > kShownMessages) {
    text +=
        "\n... and " + Count(static_cast<std::int64_t>(messages.size() - kShownMessages)) + " more";
  }
  return text;
}

// Gives the first sampled row, row 0 when no row is sampled, or -1 when there are no rows.
int PreviewModel::FirstRow() const {
  if (description_.rows.empty()) return -1;
  const auto first = std::find_if(description_.rows.begin(), description_.rows.end(),
                                  [](const auto& row) { return row.sampleLine >= 0; });
  return first == description_.rows.end() ? 0 : static_cast<int>(first - description_.rows.begin());
}

void PreviewModel::ShowRow(int row) {
  // Choosing the row already shown does nothing, so its scan keeps going.
  if (row < 0 || row >= static_cast<int>(description_.rows.size()) || row == shownRow_) return;
  shownRow_ = row;
  // Joins any earlier scan before its fields are reused; the new generation makes TakeScan refuse
  // anything that scan posted.
  StopScan();
  ++generation_;
  samples_.clear();
  samplesCaption_.clear();
  const sampling::RowDescription& described = description_.rows[static_cast<std::size_t>(row)];
  // A row with no sample line has no samples to read, and its note is cleared.
  if (described.sampleLine < 0) {
    Settle({});
    return;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(samplePath_, error)) {
    Settle("No sample file at " + sampling::DisplayText(sampling::PathText(samplePath_)) + ".");
    return;
  }
  scanning_ = true;
  note_ = "Reading " + sampling::DisplayText(sampling::PathText(samplePath_.filename())) + " ...";
  stopScan_ = false;
  // The thread captures the generation at its start, so a result that arrives after another row
  // was chosen carries the old number.
  scan_ = std::thread([this, generation = generation_, line = described.sampleLine] {
    sampling::SampleLineScan scan;
    std::string failure;
    try {
      scan = sampling::ScanSampleFile(samplePath_, line, stopScan_);
    } catch (const std::exception& caught) {
      failure = caught.what();
    }
    // A scan that reports it was stopped posts nothing and does not wake the window.
    if (scan.stopped) return;
    {
      std::lock_guard lock(mutex_);
      doneGeneration_ = generation;
      scanResult_ = std::move(scan);
      scanError_ = std::move(failure);
    }
    // Wakes outside the lock; the window answers by calling TakeScan.
    wake_();
  });
}

void PreviewModel::StopScan() {
  // The flag is set before the join so that a running scan can end early.
  stopScan_ = true;
  if (scan_.joinable()) scan_.join();
  scanning_ = false;
  std::lock_guard lock(mutex_);
  // Clearing doneGeneration_ drops any result the thread posted before it was joined.
  doneGeneration_.reset();
}

bool PreviewModel::TakeScan() {
  sampling::SampleLineScan scan;
  std::string error;
  {
    std::lock_guard lock(mutex_);
    // Either no result yet or one from an earlier generation: there is nothing to take.
    if (doneGeneration_ != generation_) return false;
    doneGeneration_.reset();
    scan = std::move(scanResult_);
    error = std::move(scanError_);
  }
  // The thread has posted its result, so it is ending; joining here frees scan_ for the next
  // ShowRow.
  if (scan_.joinable()) scan_.join();
  scanning_ = false;
  SettleScan(scan, error);
  return true;
}

void PreviewModel::SettleScan(const sampling::SampleLineScan& scan, const std::string& error) {
  const std::string sampleName = sampling::DisplayText(sampling::PathText(samplePath_.filename()));
  if (!error.empty()) {
    Settle(sampling::DisplayText(error));
    return;
  }
  if (!scan.isSampleFile) {
    Settle(sampling::DisplayText(sampling::PathText(samplePath_)) + " is not a sample file.");
    return;
  }
  // A count of sample lines that differs from the count of sampled rows means the file does not
  // match these rows under this maximum, so no samples are kept.
  if (scan.sampleLines != sampledRows_) {
    Settle(sampleName + " has " + Count(scan.sampleLines) + " sample lines, but " +
           (sampledRows_ == 1 ? std::string("1 row") : Count(sampledRows_) + " rows") +
           " of this file " + (sampledRows_ == 1 ? "is" : "are") +
           " sampled below this maximum: it was written from another file or under another "
           "maximum.");
    return;
  }
  samples_ = scan.values;
  samplesCaption_ =
      Count(static_cast<std::int64_t>(samples_.size())) + " samples from " + sampleName;
  // The maximum test and the count of unreadable values are joined into one note.
  std::string notes = MaximumMismatch(
      samples_, description_.rows[static_cast<std::size_t>(shownRow_)].kept, request_.maxDuration);
  if (scan.unreadableValues > 0) {
    if (!notes.empty()) notes += ' ';
    notes += Count(scan.unreadableValues) + " values of the line cannot be read.";
  }
  Settle(std::move(notes));
}

void PreviewModel::Settle(std::string note) { note_ = std::move(note); }

}  // namespace frontend
