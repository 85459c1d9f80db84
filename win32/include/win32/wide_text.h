#pragma once

#include <string>
#include <string_view>

namespace win32 {

// The engine's and the shared texts are UTF-8; the window's W functions take UTF-16.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace win32
