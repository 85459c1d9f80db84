#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace win32 {

// The text of a control.
std::wstring WindowText(HWND control);
// The running program's own file.
std::filesystem::path ExecutablePath();

}  // namespace win32
