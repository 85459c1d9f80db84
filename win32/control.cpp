/*
 * A base for child-window controls. Create makes the window, subclasses it with SubclassProc
 * carrying the object's address, and stores that address in a window property so FromHandle can
 * map a handle back to its object. Every message goes to the virtual OnMessage, which by default
 * passes it to the control's own procedure, while WM_NCDESTROY unhooks the subclass and property
 * and clears the handle. The other methods wrap common window calls, and the base's hooks do
 * nothing.
 */
#include "win32/control.h"

#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include <algorithm>

namespace win32 {
namespace {

constexpr UINT_PTR kSubclassId = 0x5347;  // one subclass of ours on each control
// The window property that leads from a control's handle to its object.
constexpr wchar_t kObjectProperty[] = L"SampleGenerator.Control";

}  // namespace

Control::~Control() {
  // A window already destroyed with its parent had its handle cleared in SubclassProc, so only a
  // live window is destroyed here.
  if (handle_ != nullptr) DestroyWindow(handle_);
}

bool Control::Create(HWND parent, const wchar_t* className, std::wstring_view text, DWORD style,
                     DWORD exStyle, int id) {
  const std::wstring caption(text);
  // Created at zero size; Place or Move sizes it later.
  handle_ = CreateWindowExW(exStyle, className, caption.c_str(), style, 0, 0, 0, 0, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                            nullptr);
  if (handle_ == nullptr) return false;
  // The object's address is the subclass's reference data, so the object must stay at that address
  // while its window exists.
  SetWindowSubclass(handle_, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  SetPropW(handle_, kObjectProperty, this);
  return true;
}

Control* Control::FromHandle(HWND handle) {
  // Only windows of this program's thread: the property of another's means nothing here.
  if (handle == nullptr || GetWindowThreadProcessId(handle, nullptr) != GetCurrentThreadId()) {
    return nullptr;
  }
  // A window of this thread with no such property gives null.
  return static_cast<Control*>(GetPropW(handle, kObjectProperty));
}

LRESULT CALLBACK Control::SubclassProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self) {
  auto* control = reinterpret_cast<Control*>(self);
  if (message == WM_NCDESTROY) {
    // The parent destroys its children first: the object keeps no dead handle.
    RemoveWindowSubclass(handle, SubclassProc, kSubclassId);
    RemovePropW(handle, kObjectProperty);
    // Clearing handle_ leaves the destructor nothing to destroy.
    control->handle_ = nullptr;
    return DefSubclassProc(handle, message, wParam, lParam);
  }
  // Every other message goes to OnMessage, which a derived control may override.
  return control->OnMessage(message, wParam, lParam);
}

LRESULT Control::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return PassOn(message, wParam, lParam);
}

LRESULT Control::PassOn(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefSubclassProc(handle_, message, wParam, lParam);
}

std::wstring Control::Text() const {
  // One more character for the terminator; the result is cut to what was copied, so a failed read
  // gives an empty string.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
  const int length = GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return text;
}

void Control::SetText(std::wstring_view text) {
  // A string_view need not end in a null, so it is copied into a terminated string first.
  SetWindowTextW(handle_, std::wstring(text).c_str());
}

void Control::Show(bool shown) { ShowWindow(handle_, shown ? SW_SHOW : SW_HIDE); }

void Control::Enable(bool enabled) { EnableWindow(handle_, enabled); }

void Control::SetFont(HFONT font) { Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

HFONT Control::Font() const { return reinterpret_cast<HFONT>(Send(WM_GETFONT)); }

void Control::Move(int x, int y, int width, int height) {
  // Negative sizes become zero, and the window is repainted.
  MoveWindow(handle_, x, y, std::max(width, 0), std::max(height, 0), TRUE);
}

void Control::Place(const frontend::FormRect& r, UINT) { Move(r.x, r.y, r.width, r.height); }

HWND Control::FollowInTabOrder(HWND previous) {
  // Puts this window straight after previous in the z-order, which dialog navigation follows as
  // tab order, and returns this handle so the next control can follow it.
  SetWindowPos(handle_, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return handle_;
}

void Control::OnCommand(int) {}

LRESULT Control::OnNotify(const NMHDR&) { return 0; }

void Control::OnEnter() {}

void Control::OnContextMenu(POINT) {}

bool Control::PreTranslate(const MSG&) { return false; }

}  // namespace win32
