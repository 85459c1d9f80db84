#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sampling/draw/random_stream.h"
#include "win32/main_window.h"
#include "win32/presenter.h"

namespace win32::testing {

// Answers the boxes at once and keeps what they would have shown.
class RecordingPresenter : public Presenter {
 public:
  void ShowError(HWND, const std::wstring& message) override { errors.push_back(message); }
  void ShowErrorReport(HWND, const std::wstring& title, const std::wstring& text) override {
    reports.push_back(title + L": " + text);
  }
  std::vector<std::wstring> errors;
  std::vector<std::wstring> reports;
};

// A freshly started window on folder, as the program makes it, with its own stream.
struct Window {
  explicit Window(const std::filesystem::path& folder,
                  sampling::Converter convert = sampling::ProcessInstanceFile);
  RecordingPresenter presenter;
  sampling::RandomStream stream;
  std::unique_ptr<MainWindow> window;
  MainWindow* operator->() const { return window.get(); }
  MainWindow& operator*() const { return *window; }
};

// Handles the messages waiting, as the program's loop does.
void Pump(MainWindow& window);
// Pumps until done() holds; false when it does not within a minute (a hang).
bool PumpUntil(MainWindow& window, const std::function<bool()>& done);
// Clicks Button1 and pumps until the run (or its validation) has ended.
bool RunToEnd(MainWindow& window);

std::wstring Text(HWND control);
void SetText(HWND control, const std::wstring& text);
void Click(HWND button);
std::vector<std::wstring> Items(HWND list);
std::vector<int> SelectedItems(HWND list);
// The lines of the memo, CR LF between them.
std::vector<std::wstring> MemoLines(HWND memo);

}  // namespace win32::testing
