/*
 * A button control that reports whether it is checked and calls onClick when it is clicked.
 */
#include "win32/button.h"

#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

namespace win32 {

bool Button::Create(HWND parent, int id, std::wstring_view caption, DWORD style) {
  // The caller's style bits choose the kind of button; the rest are those every child control here
  // gets.
  return Control::Create(parent, WC_BUTTONW, caption,
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | style, 0, id);
}

bool Button::Checked() const { return Send(BM_GETCHECK) == BST_CHECKED; }

void Button::OnCommand(int code) {
  if (code == BN_CLICKED && onClick) onClick();
}

}  // namespace win32
