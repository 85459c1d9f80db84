#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/plot_geometry.h"
#include "frontend/preview_model.h"
#include "sampling/conversion/save_mode.h"
#include "sampling/statistics/instance_description.h"
#include "sampling/statistics/sample_line_scan.h"

namespace win32 {

// The figures of every row of an instance file in a table and, for the selected row,
// the density of its kept durations with the maximum, on axes in minutes, and the
// histogram of its samples when the sample file exists. The sample file is read on a
// thread of its own, so that a large one does not hold up the window.
class PreviewWindow {
 public:
  // Describes directory / name and shows it; nullptr with error set when the file
  // cannot be read.
  static std::unique_ptr<PreviewWindow> Open(HWND owner, const std::filesystem::path& directory,
                                             const std::string& name, double maxDuration,
                                             sampling::SaveMode saveMode, char decimalSeparator,
                                             std::string& error);
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  HWND Handle() const { return window_; }
  HWND Table() const { return table_; }
  const sampling::InstanceDescription& Description() const { return model_->Description(); }
  // Selects a row of the table, and so the row the plot shows.
  void SelectRow(int row);
  int ShownRow() const { return model_->ShownRow(); }
  // True while the sample file is being read for the shown row.
  bool Scanning() const { return model_->Scanning(); }
  // The shown row's histogram bars, empty when there are no samples to show.
  const std::vector<frontend::HistogramBar>& Bars() const { return bars_; }
  // What the window says about the samples: where they come from, or why there are none.
  std::wstring SampleNote() const;

 private:
  PreviewWindow(frontend::PreviewRequest request, sampling::InstanceDescription description);
  template <typename Window>
  friend LRESULT CALLBACK WindowThunk(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK PlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCreate(const std::wstring& heading);
  void Layout();
  void PaintPlot(HDC dc, RECT area) const;
  void ShowRow(int row);
  void OnScanDone();
  // Shows the model's samples and note.
  void Settle();

  HWND window_ = nullptr;
  HWND heading_ = nullptr;
  HWND table_ = nullptr;
  HWND messages_ = nullptr;
  HWND plot_ = nullptr;
  HFONT font_ = nullptr;
  HWND note_ = nullptr;
  std::vector<frontend::HistogramBar> bars_;
  // Last member: the scan must have ended before the others go.
  std::unique_ptr<frontend::PreviewModel> model_;
};

}  // namespace win32
