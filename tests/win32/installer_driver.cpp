// Goes through the pages of a running installer of Sample generator as a user would,
// pressing Next (Install, I Agree) on each; on the finish page it says whether the
// "Run Sample generator" box is there and checked, and presses Finish.
// Usage: win32_installer_driver.exe   (two minutes at most)
// Prints "run option: checked", "run option: not checked" or "error: ..."; exits 0
// once Finish was pressed with the box checked.
#include <windows.h>

#include <string>

#include "win32/wide_text.h"

namespace {

constexpr wchar_t kRunText[] = L"Run Sample generator";

void Print(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// The installer's window: a dialog whose caption names the program's setup.
HWND FindInstaller() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        const std::wstring caption = TextOf(window);
        if (std::wstring(className) == L"#32770" && IsWindowVisible(window) &&
            caption.find(L"Sample generator") != std::wstring::npos &&
            caption.find(L"Setup") != std::wstring::npos) {
          *reinterpret_cast<HWND*>(result) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The check box of the finish page, anywhere inside the installer; nullptr before it.
HWND FindRunBox(HWND installer) {
  HWND found = nullptr;
  EnumChildWindows(
      installer,
      [](HWND child, LPARAM result) -> BOOL {
        if (IsWindowVisible(child) && TextOf(child) == kRunText) {
          *reinterpret_cast<HWND*>(result) = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

int wmain() {
  HWND installer = nullptr;
  for (int i = 0; i < 1200 && installer == nullptr; ++i) {
    installer = FindInstaller();
    if (installer == nullptr) Sleep(100);
  }
  if (installer == nullptr) {
    Print("error: no installer window appeared");
    return 1;
  }
  // The installer's own buttons: Next (IDOK), whose caption changes from page to page;
  // each page is a dialog of its own inside the installer's.
  const HWND next = GetDlgItem(installer, IDOK);
  const auto page = [installer] { return FindWindowExW(installer, nullptr, L"#32770", nullptr); };
  for (int i = 0; i < 240; ++i) {
    Sleep(500);
    if (!IsWindow(installer)) break;
    const HWND runBox = FindRunBox(installer);
    if (runBox != nullptr) {
      const bool checked = SendMessageW(runBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
      Print(checked ? "run option: checked" : "run option: not checked");
      PostMessageW(installer, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(next));
      return checked ? 0 : 1;
    }
    // The page of the installation itself keeps Next disabled until it is done; the
    // finish page's button finishes, and its box may come a moment after the page.
    if (!IsWindowEnabled(next) || TextOf(next).find(L"Finish") != std::wstring::npos) continue;
    const HWND shown = page();
    PostMessageW(installer, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(next));
    // One press a page: the next waits until the page has changed.
    for (int j = 0; j < 100 && IsWindow(installer) && page() == shown; ++j) Sleep(100);
  }
  Print("error: the installer showed no \"Run Sample generator\" box; its last page: " +
        win32::Narrow(TextOf(next)));
  return 1;
}
