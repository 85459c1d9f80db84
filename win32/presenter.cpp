#include "win32/presenter.h"

#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include "frontend/window_texts.h"
#include "win32/wide_text.h"

namespace win32 {

void BoxPresenter::ShowError(HWND owner, const std::wstring& message) {
  const std::wstring caption = Widen(frontend::kErrorCaption);
  const std::wstring abort = Widen(frontend::kAbortButton);
  const TASKDIALOG_BUTTON buttons[] = {{IDABORT, abort.c_str()}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = owner;
  // Without TDF_POSITION_RELATIVE_TO_WINDOW the box is centred on the owner's monitor.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.pszWindowTitle = caption.c_str();
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = message.c_str();
  config.cButtons = 1;
  config.pButtons = buttons;
  config.nDefaultButton = IDABORT;
  TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

void BoxPresenter::ShowErrorReport(HWND owner, const std::wstring& title,
                                   const std::wstring& text) {
  MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace win32
