#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/control.h"

namespace win32 {

// A drop-down list of text items, one of them shown.
class ComboBox : public Control {
 public:
  // The user chose item.
  std::function<void(int item)> onSelect;

  bool Create(HWND parent, int id);
  void SetItems(const std::vector<std::wstring>& items);
  int Count() const;
  // The item shown; -1 for none.
  int Current() const;
  void SetCurrent(int item);
  // The open list as wide as the longest item in the control's font at dpi.
  void FitOpenList(UINT dpi);

  // The height given to a drop-down list is that of its open list.
  void Place(const frontend::FormRect& r, UINT dpi) override;
  void OnCommand(int code) override;
};

}  // namespace win32
