#pragma once

#include <QDialog>
#include <filesystem>

#include "frontend/preview_model.h"
#include "sampling/statistics/instance_description.h"

class QLabel;
class QTableView;

namespace ui {

class DensityPlot;

using PreviewRequest = frontend::PreviewRequest;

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

  const sampling::InstanceDescription& Description() const { return model_.Description(); }
  // Where the sample file of the instance would be under the request's save mode.
  const std::filesystem::path& SamplePath() const { return model_.SamplePath(); }
  // Selects a row of the table, and so the row the plot shows.
  void SelectRow(int row);
  // True while the sample file is being read for the selected row.
  bool Scanning() const { return model_.Scanning(); }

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
  void TakeScan();
  // Shows the model's note and samples, and says they are settled.
  void Settle();

  frontend::PreviewModel model_;
};

}  // namespace ui
