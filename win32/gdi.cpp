/*
 * Builds the form's Tahoma font as a GDI object that deletes itself when dropped.
 */
#include "win32/gdi.h"

namespace win32 {

GdiObject<HFONT> MakeFont(int pixels, int weight) {
  // A negative height asks for a character height of pixels rather than a cell height.
  return GdiObject<HFONT>(CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE,
                                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                      CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Tahoma"));
}

}  // namespace win32
