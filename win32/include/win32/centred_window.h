#pragma once

#include <windows.h>

namespace win32 {

// Moves window so that its centre is the centre of owner, kept inside the work area of
// owner's monitor; its size stays. Boxes and the preview open where the user looks.
void CentreOnOwner(HWND window, HWND owner);

}  // namespace win32
