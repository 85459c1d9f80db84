// Opens the preview of a running SampleGenerator window from outside, as a user would:
// enters the maximum, double-clicks the file with the file list's focus rectangle and
// goes down the preview's table to a row; waits until the preview shows and leaves both
// windows open, for a picture of them.
// Usage: win32_preview_opener.exe MAXIMUM ROW   (waits up to a minute for each window)
#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include <cwchar>
#include <string>

#include "control_ids.h"
#include "win32/wide_text.h"

namespace {

void Print(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

// The visible top-level window of className; nullptr when none appears within a minute.
HWND WaitForWindow(const wchar_t* className) {
  for (int i = 0; i < 600; ++i) {
    const HWND window = FindWindowW(className, nullptr);
    if (window != nullptr && IsWindowVisible(window)) return window;
    Sleep(100);
  }
  return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    Print("usage: win32_preview_opener.exe MAXIMUM ROW");
    return 2;
  }
  const HWND window = WaitForWindow(L"SampleGeneratorWindow");
  if (window == nullptr) {
    Print("error: no SampleGenerator window appeared within a minute");
    return 1;
  }
  SendMessageW(GetDlgItem(window, win32::kMaxDurationId), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(argv[1]));
  const HWND files = GetDlgItem(window, win32::kFilesId);
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(win32::kFilesId, LBN_DBLCLK),
               reinterpret_cast<LPARAM>(files));
  const HWND preview = WaitForWindow(L"SampleGeneratorPreview");
  if (preview == nullptr) {
    Print("error: no preview appeared within a minute");
    return 1;
  }
  // The first sampled row is selected at first (after a run, row 0): Down moves on.
  const HWND table = FindWindowExW(preview, nullptr, WC_LISTVIEWW, nullptr);
  const long row = std::wcstol(argv[2], nullptr, 10);
  for (long i = 0; i < row; ++i) {
    PostMessageW(table, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(table, WM_KEYUP, VK_DOWN, 1 | (1u << 30) | (1u << 31));
  }
  wchar_t title[256] = {};
  GetWindowTextW(preview, title, 256);
  Print("preview: " + win32::Narrow(title));
  return 0;
}
