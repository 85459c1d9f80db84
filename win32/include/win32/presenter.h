#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// The window's modal boxes, behind an interface so tests can answer them at once.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // A setting that cannot be read: caption "Error", error icon, one "&Abort" button.
  virtual void ShowError(HWND owner, const std::wstring& message) = 0;
  // The report of an error that ended a run: error icon, one OK button.
  virtual void ShowErrorReport(HWND owner, const std::wstring& title, const std::wstring& text) = 0;
};

// The boxes as the user sees them: a task dialog and a message box.
class BoxPresenter : public Presenter {
 public:
  void ShowError(HWND owner, const std::wstring& message) override;
  void ShowErrorReport(HWND owner, const std::wstring& title, const std::wstring& text) override;
};

}  // namespace win32
