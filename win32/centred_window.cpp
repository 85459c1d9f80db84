/*
 * Moves a window so it is centred on its owner but kept inside the work area of the owner's
 * monitor, without resizing, reordering or activating it.
 */
#include "win32/centred_window.h"

#include <algorithm>

namespace win32 {

void CentreOnOwner(HWND window, HWND owner) {
  RECT outer;
  RECT inner;
  if (window == nullptr || owner == nullptr || !GetWindowRect(owner, &outer) ||
      !GetWindowRect(window, &inner)) {
    // Nothing moves when either handle is null or a rectangle cannot be read.
    return;
  }
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  const int width = inner.right - inner.left;
  const int height = inner.bottom - inner.top;
  // Inside the work area; one larger than it keeps its top left corner there.
  const auto place = [](long centre, int size, long low, long high) {
    const long start = centre - size / 2;
    // Owner centred at x 500, window 400 wide, work area 0 to 800: start 300, kept. Centred at
    // 700: start 500, held at 800 - 400 = 400.
    return static_cast<int>(std::max(low, std::min(start, high - size)));
  };
  const int x = place((outer.left + outer.right) / 2, width, work.left, work.right);
  const int y = place((outer.top + outer.bottom) / 2, height, work.top, work.bottom);
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace win32
