#pragma once

#include <windows.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace win32 {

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

// A window's handler of one message: its answer, or none to leave the message to
// DefWindowProc.
template <typename Window>
struct MessageHandler {
  UINT message;
  std::optional<LRESULT> (Window::*handle)(WPARAM wParam, LPARAM lParam);
};

// Hands message to the handler of handlers for it.
template <typename Window, std::size_t Count>
LRESULT Dispatch(Window& window, HWND handle, const MessageHandler<Window> (&handlers)[Count],
                 UINT message, WPARAM wParam, LPARAM lParam) {
  for (const MessageHandler<Window>& handler : handlers) {
    if (handler.message != message) continue;
    if (const std::optional<LRESULT> answer = (window.*handler.handle)(wParam, lParam)) {
      return *answer;
    }
    break;
  }
  return DefWindowProcW(handle, message, wParam, lParam);
}

}  // namespace win32
