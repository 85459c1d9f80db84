#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "sampling/conversion/save_mode.h"
#include "sampling/statistics/instance_description.h"

namespace win32 {

// The figures of every row of an instance file in a table and, for the selected row,
// the density of its kept durations with the maximum, on axes in minutes.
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
  const sampling::InstanceDescription& Description() const { return description_; }
  // Selects a row of the table, and so the row the plot shows.
  void SelectRow(int row);
  int ShownRow() const { return shownRow_; }

 private:
  PreviewWindow(sampling::InstanceDescription description, double maxDuration);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCreate(const std::wstring& heading);
  void Layout();
  void PaintPlot(HDC dc, RECT area) const;

  sampling::InstanceDescription description_;
  double maxDuration_;
  HWND window_ = nullptr;
  HWND heading_ = nullptr;
  HWND table_ = nullptr;
  HWND messages_ = nullptr;
  HWND plot_ = nullptr;
  HFONT font_ = nullptr;
  int shownRow_ = -1;
};

}  // namespace win32
