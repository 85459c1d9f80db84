/*
 * Provides a window class that shows progress as a filled pie with its percentage in the middle.
 * Each gauge window owns a GaugeState kept in its user data, made on WM_NCCREATE and freed on
 * WM_NCDESTROY. kGaugeSetMax and kGaugeSetProgress write that state and invalidate the window,
 * kGaugeGetPercent reads it through frontend::GaugePercent, and WM_PAINT draws from it.
 * RegisterPieGauge must run before any gauge is created, and registering again still succeeds.
 */
#include "win32/pie_gauge.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "frontend/gauge.h"
#include "win32/gdi.h"

namespace win32 {
namespace {

struct GaugeState {
  long long maxValue = 100;
  long long progress = 0;
};

GaugeState* StateOf(HWND window) {
  return reinterpret_cast<GaugeState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int Percent(const GaugeState& state) {
  return frontend::GaugePercent(0, state.maxValue, state.progress);
}

// Sky blue, the filled part.
constexpr COLORREF kFill = RGB(0xA6, 0xCA, 0xF0);

// The circle's side is the shorter client dimension minus 4, centred in the client. At 0% only the
// white circle is drawn, and at 100% or more it is filled whole.
void Paint(HWND window, const GaugeState& state) {
  const PaintDc paint(window);
  const HDC dc = paint.Get();
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const int side = std::min(client.right, client.bottom) - 4;
  if (side > 0) {
    const int left = (client.right - side) / 2;
    const int top = (client.bottom - side) / 2;
    const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    const GdiObject<HBRUSH> fill(CreateSolidBrush(kFill));
    const SelectedObject penSelected(dc, pen.get());
    const SelectedObject brushSelected(dc, GetStockObject(WHITE_BRUSH));
    Ellipse(dc, left, top, left + side, top + side);
    const int percent = Percent(state);
    SelectObject(dc, fill.get());
    if (percent >= 100) {
      Ellipse(dc, left, top, left + side, top + side);
    } else if (percent > 0) {
      // Pie runs counter-clockwise from its first radial to its second: start at the
      // end of the filled part and stop at twelve o'clock, so the fill grows clockwise.
      const double pi = std::acos(-1.0);
      // For example, 25% gives an angle of pi/2 - pi/2 = 0. The first radial then points to three
      // o'clock, and the arc runs counter-clockwise up to twelve, filling the top-right quarter.
      // Both radial points lie outside the circle, which is fine because only their directions
      // count.
      const double angle = pi / 2 - 2 * pi * percent / 100.0;
      const int cx = left + side / 2;
      const int cy = top + side / 2;
      const int endX = cx + static_cast<int>(std::lround(side * std::cos(angle)));
      const int endY = cy - static_cast<int>(std::lround(side * std::sin(angle)));
      Pie(dc, left, top, left + side, top + side, endX, endY, cx, top - side);
    }

    const int dpi = static_cast<int>(GetDpiForWindow(window));
    const GdiObject<HFONT> font = MakeFont(MulDiv(28, dpi, 96), FW_BOLD);
    const SelectedObject fontSelected(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    std::wstring text = std::to_wstring(percent) + L"%";
    // The text is centred in the whole client, which is also the circle's centre.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

LRESULT CALLBACK GaugeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(std::make_unique<GaugeState>().release()));
      break;
    case WM_NCDESTROY:
      std::unique_ptr<GaugeState>(StateOf(window)).reset();
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    case kGaugeSetMax:
      StateOf(window)->maxValue = static_cast<long long>(wParam);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case kGaugeSetProgress:
      StateOf(window)->progress = static_cast<long long>(wParam);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case kGaugeGetPercent:
      return Percent(*StateOf(window));
    case WM_ERASEBKGND:
      // Paint fills the background itself, so skipping the erase avoids flicker.
      return 1;
    case WM_PAINT:
      Paint(window, *StateOf(window));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

bool RegisterPieGauge(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = GaugeProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kPieGaugeClass;
  // Redrawn on every resize because the circle is centred and sized from the client.
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace win32
