/*
 * A drop-down list control. Its items are replaced as a whole and the selection is read and set by
 * index. The open list is widened to fit its widest item, and onSelect gets the new index when the
 * selection changes.
 */
#include "win32/combo_box.h"

#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include <algorithm>

#include "win32/gdi.h"

namespace win32 {
namespace {

// The open list's height at 96 DPI.
constexpr int kOpenListHeight = 233;

}  // namespace

bool ComboBox::Create(HWND parent, int id) {
  return Control::Create(
      parent, WC_COMBOBOXW, L"",
      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, id);
}

void ComboBox::SetItems(const std::vector<std::wstring>& items) {
  Send(CB_RESETCONTENT);
  // No sort style is set, so items keep the vector's order and indexes match it.
  for (const std::wstring& item : items)
    Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int ComboBox::Count() const { return static_cast<int>(Send(CB_GETCOUNT)); }

int ComboBox::Current() const { return static_cast<int>(Send(CB_GETCURSEL)); }

void ComboBox::SetCurrent(int item) { Send(CB_SETCURSEL, static_cast<WPARAM>(item)); }

void ComboBox::FitOpenList(UINT dpi) {
  const WindowDc dc(Handle());
  // Items are measured in the control's own font, selected into its window DC.
  const SelectedObject font(dc.Get(), Font());
  int widest = 0;
  for (int i = 0; i < Count(); ++i) {
    // A negative length (CB_ERR) counts as zero; the extra character holds the terminator.
    std::wstring item(static_cast<std::size_t>(std::max<LRESULT>(Send(CB_GETLBTEXTLEN, i), 0)) + 1,
                      L'\0');
    const auto length =
        Send(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
    SIZE size{};
    GetTextExtentPoint32W(dc.Get(), item.c_str(), static_cast<int>(std::max<LRESULT>(length, 0)),
                          &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  // Width is the widest text plus an 8-pixel margin at 96 DPI plus a vertical scroll bar, both at
  // the given DPI.
  Send(CB_SETDROPPEDWIDTH,
       static_cast<WPARAM>(widest + ScaleTo(dpi, 8) + GetSystemMetricsForDpi(SM_CXVSCROLL, dpi)));
}

void ComboBox::Place(const frontend::FormRect& r, UINT dpi) {
  // A drop-down list's window height is that of its open list, so r.height is not used.
  Move(r.x, r.y, r.width, ScaleTo(dpi, kOpenListHeight));
}

void ComboBox::OnCommand(int code) {
  if (code != CBN_SELCHANGE || !onSelect) return;
  const int item = Current();
  // A change that leaves no item selected (-1) is not reported.
  if (item >= 0) onSelect(item);
}

}  // namespace win32
