#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "win32/control.h"

namespace win32 {

// A line of text to enter, with its label above it.
class LabeledEdit : public Control {
 public:
  bool Create(HWND parent, int id, int labelId, std::wstring_view label, std::wstring_view text);
  const Control& Label() const { return label_; }

  // The edit in r, its label just above it.
  void Place(const frontend::FormRect& r, UINT dpi) override;

 private:
  Control label_;
};

// Lines of text that grow at the end; Tab moves on as in every other control.
class Memo : public Control {
 public:
  bool Create(HWND parent, int id);
  // Adds lines after the last one.
  void AppendLines(const std::vector<std::wstring>& lines);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace win32
