/*
 * Drives a Win32 MainWindow inside a test by pumping its messages on the test's own thread. Window
 * creates and shows it over a folder; Pump and PumpUntil offer each message to PreTranslate before
 * dispatching it; RunToEnd clicks Button1 and then pumps until IsRunning turns false. The other
 * helpers read and set control text, list box items and selections, and memo lines through window
 * messages.
 */
#include "window_driver.h"

namespace win32::testing {

Window::Window(const std::filesystem::path& folder, sampling::Converter convert)
    : window(std::make_unique<MainWindow>(presenter, stream, sampling::LocaleSettingsData{},
                                          std::move(convert))) {
  // When Create fails, the window is neither shown nor pumped.
  if (window->Create(folder, false)) {
    ShowWindow(window->Handle(), SW_SHOWNORMAL);
    Pump(*window);
  }
}

void Pump(MainWindow& window) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Messages that PreTranslate reports as handled skip translation and dispatch.
    if (window.PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool PumpUntil(MainWindow& window, const std::function<bool()>& done) {
  // The deadline is checked only after done, so done is always tested at least once.
  const ULONGLONG giveUp = GetTickCount64() + 60000;
  for (;;) {
    Pump(window);
    if (done()) return true;
    if (GetTickCount64() > giveUp) return false;
    // Waits up to 50 ms, returning early when any message or input arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
}

bool RunToEnd(MainWindow& window) {
  // The click is handled before Click returns: the run has started, or was refused.
  Click(window.Parts().Button1);
  return PumpUntil(window, [&] { return !window.IsRunning(); });
}

std::wstring Text(HWND control) {
  // Leaves room for the terminating null, then cuts the string to the count copied: a length of 5
  // gives a 6-slot buffer resized to 5.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void SetText(HWND control, const std::wstring& text) {
  SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

std::vector<std::wstring> Items(HWND list) {
  std::vector<std::wstring> items;
  const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
    items.push_back(text);
  }
  return items;
}

std::vector<int> SelectedItems(HWND list) {
  std::vector<int> selected;
  const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendMessageW(list, LB_GETSEL, i, 0) > 0) selected.push_back(static_cast<int>(i));
  }
  return selected;
}

std::vector<std::wstring> MemoLines(HWND memo) {
  std::vector<std::wstring> lines;
  const std::wstring text = Text(memo);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(L"\r\n", start);
    // Splits on CR LF: "a\r\nb" gives "a" and "b", and a trailing CR LF adds no empty line.
    lines.push_back(text.substr(start, end == std::wstring::npos ? end : end - start));
    if (end == std::wstring::npos) break;
    start = end + 2;
  }
  return lines;
}

}  // namespace win32::testing
