#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "win32/control.h"

namespace win32 {

// A push button or a check box.
class Button : public Control {
 public:
  // The button was pressed: clicked, or Space while it has the focus.
  std::function<void()> onClick;

  // style: BS_PUSHBUTTON or BS_AUTOCHECKBOX, with WS_GROUP where a group starts.
  bool Create(HWND parent, int id, std::wstring_view caption, DWORD style);
  bool Checked() const;

  void OnCommand(int code) override;
};

}  // namespace win32
