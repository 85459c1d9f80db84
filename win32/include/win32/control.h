#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "frontend/form_layout.h"

namespace win32 {

// A window of ours inside another: it owns its handle (destroyed with the object, or
// forgotten when its parent destroys it first) and sees its own messages and the
// notifications its parent gets from it. Thin types for each kind derive from it.
class Control {
 public:
  Control() = default;
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Makes the window of class className in parent; false when it cannot be made.
  bool Create(HWND parent, const wchar_t* className, std::wstring_view text, DWORD style,
              DWORD exStyle = 0, int id = 0);
  // The object behind a window of ours; nullptr for any other window.
  static Control* FromHandle(HWND handle);

  HWND Handle() const { return handle_; }
  std::wstring Text() const;
  void SetText(std::wstring_view text);
  void Show(bool shown);
  void Enable(bool enabled);
  void SetFont(HFONT font);
  HFONT Font() const;
  void Move(int x, int y, int width, int height);

  // Takes rectangle r of the form in the parent's pixels at dpi.
  virtual void Place(const frontend::FormRect& r, UINT dpi);
  // Puts the control after previous in the tab order; the last window it put there.
  virtual HWND FollowInTabOrder(HWND previous);
  // A notification from the control through its parent's WM_COMMAND.
  virtual void OnCommand(int code);
  // A notification from the control through its parent's WM_NOTIFY.
  virtual LRESULT OnNotify(const NMHDR& header);
  // Enter while the control has the focus.
  virtual void OnEnter();
  // The popup menu asked for over the control, at screen (-1, -1 from the keyboard).
  virtual void OnContextMenu(POINT screen);
  // A message of the loop for the control, before the dialog keys: true when taken.
  virtual bool PreTranslate(const MSG& msg);

 protected:
  // The control's messages before its own procedure sees them.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT PassOn(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return SendMessageW(handle_, message, wParam, lParam);
  }

 private:
  static LRESULT CALLBACK SubclassProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);
  HWND handle_ = nullptr;
};

// Pixels at 96 DPI at dpi.
inline int ScaleTo(UINT dpi, int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

}  // namespace win32
