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
  // For example, "C:\data\" normalises with an empty filename, and its parent_path "C:\data" drops
  // the trailing separator. A bare root such as "C:\" has no relative path and stays as it is.
  if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
  directory_ = absolute;
  ShowDirectoryList();
  // The drive selector shows the place that holds the directory most closely.
  DriveComboBox1_.SetCurrent(frontend::PlaceShowing(places_, directory_, true));
  RereadFiles();
}

void MainWindow::ShowDirectoryList() {
  directoryItems_.clear();
  std::vector<std::wstring> items;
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
    items.push_back(std::wstring(2 * depth++, L' ') + name);
    directoryItems_.push_back(p);
  }
  const int current = static_cast<int>(directoryItems_.size()) - 1;
  for (const std::string& name : ListFolders(directory_)) {
    items.push_back(std::wstring(2 * depth, L' ') + Widen(name));
    directoryItems_.push_back(directory_ / Widen(name));
  }
  DirectoryListBox1_.SetItems(items);
  DirectoryListBox1_.SetCurrent(current);
}

void MainWindow::OpenHighlightedFolder() {
  const int index = DirectoryListBox1_.Current();
  if (index < 0 || static_cast<std::size_t>(index) >= directoryItems_.size()) return;
  SetDirectory(std::filesystem::path(directoryItems_[static_cast<std::size_t>(index)]));
}

// fileNames_ and the list items keep the same order, so list index i is fileNames_[i].
void MainWindow::RereadFiles() {
  fileNames_ = ListFiles(directory_, mask_);
  std::vector<std::wstring> items;
  for (const std::string& name : fileNames_) items.push_back(Widen(name));
  FileListBox1_.SetItems(items);
}

void MainWindow::Selectall1Click() { FileListBox1_.SelectAll(); }

// An out-of-range filter changes nothing. Names not found in the folder are skipped, and the first
// file that matches gets the caret.
void MainWindow::SelectFiles(const std::vector<std::string>& names, std::size_t filter) {
  if (filter >= frontend::kFileFilters.size()) return;
  FilterComboBox1_.SetCurrent(static_cast<int>(filter));
  mask_ = frontend::kFileFilters[filter].mask;
  RereadFiles();
  FileListBox1_.ClearSelection();
  bool first = true;
  for (std::size_t i = 0; i < fileNames_.size(); ++i) {
    if (std::find(names.begin(), names.end(), fileNames_[i]) == names.end()) continue;
    FileListBox1_.Select(static_cast<int>(i), true);
    if (first) FileListBox1_.SetCaret(static_cast<int>(i));
    first = false;
  }
}

}  // namespace win32
