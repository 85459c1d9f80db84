#include "win32/radio_group.h"

#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include <algorithm>

#include "win32/gdi.h"

namespace win32 {

bool RadioGroup::Create(HWND parent, int id, int firstItemId, std::wstring_view caption,
                        const std::vector<std::wstring>& items) {
  if (!Control::Create(parent, WC_BUTTONW, caption,
                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX, 0, id)) {
    return false;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The first item starts the group the arrow keys move in.
    const DWORD first = i == 0 ? WS_GROUP | WS_TABSTOP : 0;
    auto item = std::make_unique<Control>();
    if (!item->Create(
            parent, WC_BUTTONW, items[i],
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | first | BS_AUTORADIOBUTTON | BS_MULTILINE, 0,
            firstItemId + static_cast<int>(i))) {
      return false;
    }
    items_.push_back(std::move(item));
  }
  return true;
}

int RadioGroup::Checked() const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (SendMessageW(items_[i]->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void RadioGroup::Check(std::size_t index) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    SendMessageW(items_[i]->Handle(), BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void RadioGroup::Place(const frontend::FormRect& r, UINT dpi) {
  Control::Place(r, dpi);
  if (items_.empty()) return;
  const auto s = [dpi](int pixels) { return ScaleTo(dpi, pixels); };
  const int x = r.x + s(8);
  int y = r.y + s(14);
  const int width = r.width - s(13);
  const int height = r.height - s(16);
  // Each item as high as its wrapped caption, the space left shared out evenly, so that
  // a caption of three lines is not cut where one of two would have room to spare.
  std::vector<int> heights;
  int used = 0;
  {
    const WindowDc dc(items_.front()->Handle());
    const SelectedObject font(dc.Get(), items_.front()->Font());
    for (const auto& item : items_) {
      const std::wstring caption = item->Text();
      // The check mark and its gap take about 16 pixels of the width.
      RECT text{0, 0, width - s(16), 0};
      DrawTextW(dc.Get(), caption.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      heights.push_back(text.bottom + s(2));
      used += heights.back();
    }
  }
  const int spare = std::max(0, height - used) / static_cast<int>(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    items_[i]->Move(x, y, width, heights[i] + spare);
    y += heights[i] + spare;
  }
}

HWND RadioGroup::FollowInTabOrder(HWND previous) {
  for (const auto& item : items_) previous = item->FollowInTabOrder(previous);
  // The frame is painted first, below its items.
  SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return previous;
}

LRESULT RadioGroup::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // A group box paints only its frame and caption; the window clips its children out of
  // its own background, so the box fills its inside itself.
  if (message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(Handle(), &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
    return 1;
  }
  return PassOn(message, wParam, lParam);
}

}  // namespace win32
