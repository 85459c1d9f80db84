/*
 * Holds the report-style table and the painted canvas used by the preview. ListView counts its
 * columns and rows itself, so AddColumn and AddRow always append at the end. It keeps the captions
 * so that FitColumns can measure them, and it reports selection changes that arrive through its
 * parent's WM_NOTIFY. Canvas fills its client area with the window colour, then hands the paint DC
 * to onPaint.
 */
#include "win32/list_view.h"

#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include "win32/gdi.h"

namespace win32 {

bool ListView::Create(HWND parent) {
  if (!Control::Create(
          parent, WC_LISTVIEWW, L"",
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
          WS_EX_CLIENTEDGE)) {
    return false;
  }
  ListView_SetExtendedListViewStyle(Handle(), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  return true;
}

void ListView::AddColumn(const std::wstring& caption, bool alignRight, int width) {
  // pszText takes a non-const pointer, so a local copy of the caption is passed.
  std::wstring text = caption;
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = alignRight ? LVCFMT_RIGHT : LVCFMT_LEFT;
  column.cx = width;
  column.pszText = text.data();
  ListView_InsertColumn(Handle(), columns_++, &column);
  captions_.push_back(caption);
}

void ListView::AddRow(const std::vector<std::wstring>& cells) {
  // A row needs its first cell to make the item, so an empty row adds nothing and leaves rows_ as
  // it was.
  if (cells.empty()) return;
  std::wstring first = cells[0];
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = rows_;
  // The first cell is the item's own text; the later cells go in as subitems 1, 2 and so on.
  item.pszText = first.data();
  ListView_InsertItem(Handle(), &item);
  for (std::size_t i = 1; i < cells.size(); ++i) {
    std::wstring text = cells[i];
    ListView_SetItemText(Handle(), rows_, static_cast<int>(i), text.data());
  }
  ++rows_;
}

void ListView::FitColumns() {
  // The caption is measured here: wine's LVSCW_AUTOSIZE_USEHEADER fits the cells only.
  const WindowDc dc(Handle());
  // The captions must be measured in the control's own font, or the widths would not match what
  // the header draws.
  const SelectedObject font(dc.Get(), Font());
  // The header's margins on both sides of a caption.
  const int margins = ScaleTo(GetDpiForWindow(Handle()), 16);
  for (int i = 0; i < columns_; ++i) {
    // Fits the cells first, then widens to the caption only if the caption is wider. For example,
    // cells 40 wide and a caption 50 wide plus margins of 16 give 66.
    ListView_SetColumnWidth(Handle(), i, LVSCW_AUTOSIZE);
    const std::wstring& caption = captions_[static_cast<std::size_t>(i)];
    SIZE size{};
    GetTextExtentPoint32W(dc.Get(), caption.c_str(), static_cast<int>(caption.size()), &size);
    const int wanted = static_cast<int>(size.cx) + margins;
    if (ListView_GetColumnWidth(Handle(), i) < wanted) ListView_SetColumnWidth(Handle(), i, wanted);
  }
}

void ListView::Select(int row) {
  ListView_SetItemState(Handle(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

LRESULT ListView::OnNotify(const NMHDR& header) {
  if (header.code == LVN_ITEMCHANGED && onSelect) {
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    // LVN_ITEMCHANGED also arrives for deselection and focus changes; onSelect is called only when
    // a row gains LVIS_SELECTED.
    if ((change.uNewState & LVIS_SELECTED) != 0) onSelect(change.iItem);
  }
  return 0;
}

bool Canvas::Create(HWND parent, const wchar_t* className) {
  return Control::Create(parent, className, L"", WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE);
}

LRESULT Canvas::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return PassOn(message, wParam, lParam);
  // Starting the paint through PaintDc validates the update region, so WM_PAINT is not sent again
  // for the same area.
  const PaintDc dc(Handle());
  RECT area;
  GetClientRect(Handle(), &area);
  FillRect(dc.Get(), &area, GetSysColorBrush(COLOR_WINDOW));
  if (onPaint) onPaint(dc.Get(), area);
  return 0;
}

}  // namespace win32
