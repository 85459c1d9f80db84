#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace win32 {

// The text of a control.
std::wstring WindowText(HWND control);
// The running program's own file.
std::filesystem::path ExecutablePath();

// The window procedure of every window that an object of ours stands behind: WM_NCCREATE
// ties the object given to CreateWindowEx to the handle (its window_), every message then
// goes to its HandleMessage, and WM_NCDESTROY cuts the tie.
template <typename Window>
LRESULT CALLBACK WindowThunk(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = handle;
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(handle, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(handle, message, wParam, lParam);
  }
  return self->HandleMessage(message, wParam, lParam);
}

}  // namespace win32
