#pragma once

#include <windows.h>

namespace win32 {

// A round gauge that fills clockwise from twelve o'clock and writes its percentage at
// the centre, painted only from its stored range and position. A child window class:
// RegisterPieGauge once, then CreateWindowExW(0, kPieGaugeClass, ...).
inline constexpr wchar_t kPieGaugeClass[] = L"SampleGeneratorPieGauge";
bool RegisterPieGauge(HINSTANCE instance);

// Messages: the range is 0 to wParam; the position is wParam; the percentage shown.
inline constexpr UINT kGaugeSetMax = WM_USER + 1;
inline constexpr UINT kGaugeSetProgress = WM_USER + 2;
inline constexpr UINT kGaugeGetPercent = WM_USER + 3;

}  // namespace win32
