/*
 * Wraps a Win32 list box whose notifications come back through Control's OnCommand, OnEnter,
 * OnContextMenu and PreTranslate. These turn double clicks, Enter, the context menu key and Ctrl+A
 * into the onActivate and onContextMenu callbacks. Selection calls read and write the control
 * directly, so the list box itself holds all of the state except multiple_.
 */
#include "win32/list_box.h"

#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include <algorithm>

namespace win32 {

bool ListBox::Create(HWND parent, int id, bool multiple, DWORD style) {
  multiple_ = multiple;
  // LBS_NOTIFY makes the list send LBN_DBLCLK for OnCommand. LBS_NOINTEGRALHEIGHT keeps the height
  // given by Move rather than rounding it to whole items.
  style |= WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
           LBS_NOINTEGRALHEIGHT | (multiple ? LBS_EXTENDEDSEL : 0);
  return Control::Create(parent, WC_LISTBOXW, L"", style, WS_EX_CLIENTEDGE, id);
}

void ListBox::SetItems(const std::vector<std::wstring>& items) {
  // With redraw off, the reset and every added string cost one repaint, which InvalidateRect asks
  // for below.
  Send(WM_SETREDRAW, FALSE);
  Send(LB_RESETCONTENT);
  for (const std::wstring& item : items)
    Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  Send(WM_SETREDRAW, TRUE);
  InvalidateRect(Handle(), nullptr, TRUE);
}

int ListBox::Count() const { return static_cast<int>(Send(LB_GETCOUNT)); }

// An empty list answers -1 here without asking the control.
int ListBox::Caret() const { return Count() > 0 ? static_cast<int>(Send(LB_GETCARETINDEX)) : -1; }

void ListBox::SetCaret(int item) { Send(LB_SETCARETINDEX, static_cast<WPARAM>(item), FALSE); }

int ListBox::Current() const { return static_cast<int>(Send(LB_GETCURSEL)); }

void ListBox::SetCurrent(int item) { Send(LB_SETCURSEL, static_cast<WPARAM>(item)); }

bool ListBox::IsSelected(int item) const { return Send(LB_GETSEL, static_cast<WPARAM>(item)) > 0; }

void ListBox::Select(int item, bool selected) {
  Send(LB_SETSEL, selected ? TRUE : FALSE, static_cast<LPARAM>(item));
}

void ListBox::SelectAll() {
  // Index -1 with LB_SETSEL applies to every item at once.
  if (Count() > 0) Select(-1, true);
}

void ListBox::ClearSelection() { Select(-1, false); }

void ListBox::SetItemHeight(int pixels) { Send(LB_SETITEMHEIGHT, 0, pixels); }

void ListBox::OnCommand(int code) {
  if (code == LBN_DBLCLK && onActivate) onActivate();
}

void ListBox::OnEnter() {
  if (onActivate) onActivate();
}

void ListBox::OnContextMenu(POINT screen) {
  if (!onContextMenu) return;
  // The item under the pointer, else the current one; the selection stays as it is.
  int item = -1;
  if (screen.x == -1 && screen.y == -1) {
    // From the keyboard: below the current item.
    item = static_cast<int>(Send(LB_GETCARETINDEX));
    RECT box{};
    // When the caret is -1, item 0's rectangle still gives a place to open the menu.
    Send(LB_GETITEMRECT, static_cast<WPARAM>(std::max(item, 0)), reinterpret_cast<LPARAM>(&box));
    screen = {box.left, box.bottom};
    ClientToScreen(Handle(), &screen);
  } else {
    POINT point = screen;
    ScreenToClient(Handle(), &point);
    const LRESULT hit = Send(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    // A nonzero high word means the point lies outside the client area, so the caret item is used
    // instead.
    item = HIWORD(hit) == 0 ? LOWORD(hit) : static_cast<int>(Send(LB_GETCARETINDEX));
  }
  // An index at or past the end, as in an empty list, is reported as no item (-1).
  onContextMenu(item < Count() ? item : -1, screen);
}

bool ListBox::PreTranslate(const MSG& msg) {
  // Ctrl+A selects every item; a list of one selection has no use for it.
  if (multiple_ && msg.message == WM_KEYDOWN && msg.wParam == 'A' && GetKeyState(VK_CONTROL) < 0 &&
      GetKeyState(VK_MENU) >= 0) {
    SelectAll();
    return true;
  }
  return false;
}

}  // namespace win32
