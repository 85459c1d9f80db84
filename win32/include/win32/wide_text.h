#pragma once

#include <string>
#include <string_view>

#include "sampling/platform/windows_text.h"

namespace win32 {

// The engine's and the shared texts are UTF-8; the window's W functions take UTF-16.
inline std::wstring Widen(std::string_view utf8) { return sampling::WideFromUtf8(utf8); }
inline std::string Narrow(std::wstring_view wide) { return sampling::Utf8FromWide(wide); }

}  // namespace win32
