#pragma once

#include <QDialog>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "sampling/conversion/save_mode.h"
#include "sampling/statistics/instance_description.h"
#include "sampling/statistics/sample_line_scan.h"

class QLabel;
class QTableView;

namespace ui {

class DensityPlot;

// What a preview shows: an instance file under the window's maximum and save mode,
// both as they were when it opened.
struct PreviewRequest {
  std::filesystem::path directory;
  std::string name;
  double maxDuration = 1000.0;
  sampling::SaveMode saveMode = sampling::SaveMode::kShared;
};

// The figures of every row of an instance file in a table and, for the selected row,
// the density of its kept durations with the histogram of its samples when the sample
// file exists. Reads files only: the sample file on a thread of its own, so that a
// large one does not hold up the window.
class PreviewDialog : public QDialog {
  Q_OBJECT

 public:
  PreviewDialog(PreviewRequest request, sampling::InstanceDescription description,
                QWidget* parent = nullptr);
  // Stops a scan of the sample file and waits for it.
  ~PreviewDialog() override;

  const sampling::InstanceDescription& Description() const { return description_; }
  // Where the sample file of the instance would be under the request's save mode.
  const std::filesystem::path& SamplePath() const { return samplePath_; }
  // Selects a row of the table, and so the row the plot shows.
  void SelectRow(int row);
  // True while the sample file is being read for the selected row.
  bool Scanning() const { return scanning_; }

  QLabel* Heading;
  QTableView* Table;
  QLabel* Messages;
  DensityPlot* Plot;
  QLabel* SampleNote;

 signals:
  // The selected row's samples are shown, or it is known that there are none.
  void SamplesSettled();

 private:
  void ShowRow(int row);
  void StartScan(std::int64_t sampleLine);
  void StopScan();
  void ShowScan(int generation, const sampling::SampleLineScan& scan, const std::string& error);
  void Settle(const QString& note);

  PreviewRequest request_;
  sampling::InstanceDescription description_;
  std::filesystem::path samplePath_;
  QString sampleName_;
  std::int64_t sampledRows_ = 0;
  int shownRow_ = -1;
  int generation_ = 0;
  bool scanning_ = false;
  std::atomic<bool> stopScan_ = false;
  // Last member: the scan must have ended before the others go.
  std::thread scan_;
};

}  // namespace ui
