// Browsing: the folder list, the drive shown, the file list and its selection.
#include <windows.h>

#include "win32/main_window.h"
// after windows.h, which it builds on
#include <commctrl.h>

#include <algorithm>

#include "control_ids.h"
#include "frontend/error_report.h"
#include "frontend/run_request.h"
#include "frontend/window_texts.h"
#include "sampling/conversion/run_summary.h"
#include "win32/folder_listing.h"
#include "win32/pie_gauge.h"
#include "win32/wide_text.h"
#include "window_internal.h"

namespace win32 {

void MainWindow::SetDirectory(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error).lexically_normal();
  if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
  directory_ = absolute;
  ShowDirectoryList();
  // The drive selector shows the place that holds the directory most closely.
  const int shown = frontend::PlaceShowing(places_, directory_, true);
  SendMessageW(controls_.DriveComboBox1, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
  RereadFiles();
}

void MainWindow::ShowDirectoryList() {
  const HWND list = controls_.DirectoryListBox1;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  directoryItems_.clear();
  // The directory's ancestors from its root down, then its subfolders, indented.
  std::vector<std::filesystem::path> chain;
  for (std::filesystem::path p = directory_; !p.empty(); p = p.parent_path()) {
    chain.push_back(p);
    if (p == p.root_path() || p.parent_path() == p) break;
  }
  std::reverse(chain.begin(), chain.end());
  std::size_t depth = 0;
  for (const std::filesystem::path& p : chain) {
    const std::wstring name = p.has_filename() ? p.filename().native() : p.native();
    const std::wstring item = std::wstring(2 * depth++, L' ') + name;
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    directoryItems_.push_back(p);
  }
  const auto current = static_cast<WPARAM>(directoryItems_.size()) - 1;
  for (const std::string& name : ListFolders(directory_)) {
    const std::wstring item = std::wstring(2 * depth, L' ') + Widen(name);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    directoryItems_.push_back(directory_ / Widen(name));
  }
  SendMessageW(list, LB_SETCURSEL, current, 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void MainWindow::OpenHighlightedFolder() {
  const auto index = SendMessageW(controls_.DirectoryListBox1, LB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= directoryItems_.size()) return;
  SetDirectory(std::filesystem::path(directoryItems_[static_cast<std::size_t>(index)]));
}

void MainWindow::RereadFiles() {
  const HWND list = controls_.FileListBox1;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  fileNames_ = ListFiles(directory_, mask_);
  for (const std::string& name : fileNames_) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(name).c_str()));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void MainWindow::Selectall1Click() {
  if (!fileNames_.empty()) SendMessageW(controls_.FileListBox1, LB_SETSEL, TRUE, -1);
}

void MainWindow::SelectFiles(const std::vector<std::string>& names, std::size_t filter) {
  if (filter >= frontend::kFileFilters.size()) return;
  SendMessageW(controls_.FilterComboBox1, CB_SETCURSEL, static_cast<WPARAM>(filter), 0);
  mask_ = frontend::kFileFilters[filter].mask;
  RereadFiles();
  const HWND list = controls_.FileListBox1;
  SendMessageW(list, LB_SETSEL, FALSE, -1);
  bool first = true;
  for (std::size_t i = 0; i < fileNames_.size(); ++i) {
    if (std::find(names.begin(), names.end(), fileNames_[i]) == names.end()) continue;
    SendMessageW(list, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
    if (first) SendMessageW(list, LB_SETCARETINDEX, static_cast<WPARAM>(i), FALSE);
    first = false;
  }
}

}  // namespace win32
