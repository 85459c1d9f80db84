#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/plot_geometry.h"
#include "frontend/preview_model.h"
#include "sampling/conversion/save_mode.h"
#include "sampling/statistics/instance_description.h"
#include "sampling/statistics/sample_line_scan.h"
#include "win32/control.h"
#include "win32/gdi.h"
#include "win32/list_view.h"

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
  HWND Table() const { return table_.Handle(); }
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
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The handlers of the window's messages.
  std::optional<LRESULT> OnSize(WPARAM, LPARAM);
  std::optional<LRESULT> OnNotify(WPARAM, LPARAM header);
  std::optional<LRESULT> OnScanDone(WPARAM, LPARAM);
  std::optional<LRESULT> OnCommand(WPARAM idAndCode, LPARAM);
  std::optional<LRESULT> OnClose(WPARAM, LPARAM);
  void OnCreate(const std::wstring& heading);
  void Layout();
  void PaintPlot(HDC dc, RECT area) const;
  void ShowRow(int row);
  // Shows the model's samples and note.
  void Settle();

  HWND window_ = nullptr;
  GdiObject<HFONT> font_;
  Control heading_;
  ListView table_;
  Control messages_;
  Canvas plot_;
  Control note_;
  std::vector<frontend::HistogramBar> bars_;
  // Last member: the scan must have ended before the others go.
  std::unique_ptr<frontend::PreviewModel> model_;
};

}  // namespace win32
