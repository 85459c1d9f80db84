#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sampling/conversion/save_mode.h"
#include "sampling/statistics/instance_description.h"
#include "sampling/statistics/sample_line_scan.h"

namespace frontend {

// What a preview shows: an instance file under the window's maximum and save mode,
// both as they were when it opened.
struct PreviewRequest {
  std::filesystem::path directory;
  std::string name;  // text in the sense of sampling::PathFromText
  double maxDuration = 1000.0;
  sampling::SaveMode saveMode = sampling::SaveMode::kShared;
};

// A column of the preview's table.
struct PreviewColumn {
  std::string_view caption;
  bool alignRight;
  std::string_view tip;  // empty for none
};
inline constexpr std::array<PreviewColumn, 10> kPreviewColumns = {{
    {"Name", false, {}},
    {"mu", true, {}},
    {"sigma", true, {}},
    {"shift", true, {}},
    {"Kept chance", true, {}},
    {"Draws per sample", true, {}},
    {"Median", true, "minutes, kept durations"},
    {"Mean", true, "minutes, kept durations"},
    {"5%", true, "minutes, kept durations"},
    {"95%", true, "minutes, kept durations"},
}};
// The tip of a row that cannot be sampled.
inline constexpr std::string_view kCannotBeSampledTip = "Cannot be sampled below the maximum";
// Messages shown before "... and N more".
inline constexpr std::size_t kShownMessages = 6;

// The preview both windows draw: its texts, the row selected first, and the samples of
// the shown row, read from the sample file on a thread of the model's own. The scan
// leaves its result and calls wake on its thread; the window then calls TakeScan on
// its own thread, where every other call is made too. Texts are UTF-8.
class PreviewModel {
 public:
  PreviewModel(PreviewRequest request, sampling::InstanceDescription description,
               std::function<void()> wake);
  // Stops a scan and waits for it.
  ~PreviewModel();
  PreviewModel(const PreviewModel&) = delete;
  PreviewModel& operator=(const PreviewModel&) = delete;

  const PreviewRequest& Request() const { return request_; }
  const sampling::InstanceDescription& Description() const { return description_; }
  std::string Title() const;
  // The file and its folder, then the maximum, on two lines.
  std::string Heading() const;
  // The display texts of a row's cells, one a column.
  std::array<std::string, kPreviewColumns.size()> Cells(std::size_t row) const;
  // The file's messages as the memo shows them (MemoText), at most kShownMessages and
  // "... and N more", one a line; empty when there are none.
  std::string Messages() const;
  // The row to select first: the first sampled one, else the first; -1 without rows.
  int FirstRow() const;
  // Where the sample file of the instance is under the request's save mode.
  const std::filesystem::path& SamplePath() const { return samplePath_; }

  // Shows row: its samples are settled at once or read on the scan thread.
  void ShowRow(int row);
  int ShownRow() const { return shownRow_; }
  bool Scanning() const { return scanning_; }
  // What the preview says about the samples: where they come from, why there are none,
  // whether they fit this maximum. Empty when there is nothing to say.
  const std::string& Note() const { return note_; }
  // The shown row's samples and the plot's caption for them; empty when none.
  const std::vector<double>& Samples() const { return samples_; }
  const std::string& SamplesCaption() const { return samplesCaption_; }
  // Takes the scan's result: true when it was the shown row's and is now settled.
  bool TakeScan();

 private:
  void StopScan();
  void Settle(std::string note);
  void SettleScan(const sampling::SampleLineScan& scan, const std::string& error);

  PreviewRequest request_;
  sampling::InstanceDescription description_;
  std::function<void()> wake_;
  std::filesystem::path samplePath_;
  std::int64_t sampledRows_ = 0;
  int shownRow_ = -1;
  bool scanning_ = false;
  std::string note_;
  std::vector<double> samples_;
  std::string samplesCaption_;
  int generation_ = 0;  // counts the scans: a result of an earlier one is for another row
  std::atomic<bool> stopScan_ = false;
  std::mutex mutex_;
  std::optional<int> doneGeneration_;
  sampling::SampleLineScan scanResult_;
  std::string scanError_;
  // Last member: the scan must have ended before the others go.
  std::thread scan_;
};

// What a preview says when its samples do not fit the maximum entered: some are at or
// above it, or their largest lies below where the largest of that many samples of the
// kept distribution lies 999 times in 1000. Empty when they fit.
std::string MaximumMismatch(const std::vector<double>& samples,
                            const sampling::KeptDistribution& kept, double maxDuration);

}  // namespace frontend
