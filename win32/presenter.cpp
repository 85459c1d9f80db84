#include "win32/presenter.h"

#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include "frontend/window_texts.h"
#include "win32/centred_window.h"
#include "win32/wide_text.h"

namespace win32 {
namespace {

// Escape (and the close box) send IDCANCEL, which a box without a Cancel button may
// ignore (wine does): it presses the box's one button instead.
LRESULT CALLBACK EscapePressesTheButton(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR button) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && lParam == 0) {
    SendMessageW(box, TDM_CLICK_BUTTON, static_cast<WPARAM>(button), 0);
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(box, EscapePressesTheButton, 1);
  return DefSubclassProc(box, message, wParam, lParam);
}

// Once the box is made: centred on the window it belongs to, also where the flag that
// asks for it is not honoured, and closed by Escape.
HRESULT CALLBACK OnBoxCreated(HWND box, UINT notification, WPARAM, LPARAM, LONG_PTR button) {
  if (notification == TDN_CREATED) {
    CentreOnOwner(box, GetWindow(box, GW_OWNER));
    SetWindowSubclass(box, EscapePressesTheButton, 1, static_cast<DWORD_PTR>(button));
  }
  return S_OK;
}

void ShowBox(HWND owner, const std::wstring& title, const std::wstring& message,
             const TASKDIALOG_BUTTON* button, TASKDIALOG_COMMON_BUTTON_FLAGS commonButtons) {
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = owner;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pfCallback = OnBoxCreated;
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = message.c_str();
  config.dwCommonButtons = commonButtons;
  config.cButtons = button == nullptr ? 0 : 1;
  config.pButtons = button;
  config.nDefaultButton = button == nullptr ? IDOK : button->nButtonID;
  config.lpCallbackData = config.nDefaultButton;
  TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}  // namespace

void BoxPresenter::ShowError(HWND owner, const std::wstring& message) {
  const std::wstring abort = Widen(frontend::kAbortButton);
  const TASKDIALOG_BUTTON button{IDABORT, abort.c_str()};
  ShowBox(owner, Widen(frontend::kErrorCaption), message, &button, 0);
}

void BoxPresenter::ShowErrorReport(HWND owner, const std::wstring& title,
                                   const std::wstring& text) {
  ShowBox(owner, title, text, nullptr, TDCBF_OK_BUTTON);
}

}  // namespace win32
