// What a running SampleGenerator window shows, read from outside as a user would see it:
// its caption, the folder selected in the folder list, the files listed and the drive
// box's entries, one per line in UTF-8; then it closes the window and waits for it.
// Usage: win32_window_probe.exe   (waits up to a minute for the window to appear)
#include <windows.h>

#include <string>

#include "control_ids.h"
#include "win32/wide_text.h"

namespace {

void Print(const std::string& what, const std::wstring& text) {
  const std::string line = what + ": " + win32::Narrow(text) + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
}

// The items of a list box or combo box of another program.
void PrintItems(const std::string& what, HWND control, bool combo) {
  const UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT;
  const UINT length = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
  const UINT get = combo ? CB_GETLBTEXT : LB_GETTEXT;
  const LRESULT selected = combo ? SendMessageW(control, CB_GETCURSEL, 0, 0) : -1;
  const LRESULT items = SendMessageW(control, count, 0, 0);
  for (LRESULT i = 0; i < items; ++i) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(control, length, i, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(control, get, i, reinterpret_cast<LPARAM>(text.data()))));
    const std::size_t start = text.find_first_not_of(L' ');
    const bool isSelected = combo ? i == selected : SendMessageW(control, LB_GETSEL, i, 0) > 0;
    Print(isSelected ? what + " (selected)" : what,
          start == std::wstring::npos ? std::wstring() : text.substr(start));
  }
}

}  // namespace

int wmain() {
  HWND window = nullptr;
  for (int i = 0; i < 600 && window == nullptr; ++i) {
    window = FindWindowW(L"SampleGeneratorWindow", nullptr);
    if (window == nullptr || !IsWindowVisible(window)) {
      window = nullptr;
      Sleep(100);
    }
  }
  if (window == nullptr) {
    Print("error", L"no SampleGenerator window appeared within a minute");
    return 1;
  }
  wchar_t caption[256] = {};
  GetWindowTextW(window, caption, 256);
  Print("caption", caption);
  PrintItems("folder", GetDlgItem(window, win32::kDirectoryListId), false);
  PrintItems("file", GetDlgItem(window, win32::kFilesId), false);
  PrintItems("place", GetDlgItem(window, win32::kDrivesId), true);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (process != nullptr) {
    WaitForSingleObject(process, 30000);
    CloseHandle(process);
  }
  return 0;
}
