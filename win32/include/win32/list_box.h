#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/control.h"

namespace win32 {

// A list box of text items, one selected or, with multiple, any number.
class ListBox : public Control {
 public:
  // A double click on an item, or Enter while the list has the focus.
  std::function<void()> onActivate;
  // The popup menu asked for on item (-1: none), to open at screen.
  std::function<void(int item, POINT screen)> onContextMenu;

  // multiple: Shift and Ctrl extend the selection, and Ctrl+A selects every item.
  bool Create(HWND parent, int id, bool multiple, DWORD style = 0);
  void SetItems(const std::vector<std::wstring>& items);
  int Count() const;
  // The item with the focus rectangle; -1 without items.
  int Caret() const;
  void SetCaret(int item);
  // The selected item of a list of one selection; -1 for none.
  int Current() const;
  void SetCurrent(int item);
  bool IsSelected(int item) const;
  void Select(int item, bool selected);
  void SelectAll();
  void ClearSelection();
  void SetItemHeight(int pixels);

  void OnCommand(int code) override;
  void OnEnter() override;
  void OnContextMenu(POINT screen) override;
  bool PreTranslate(const MSG& msg) override;

 private:
  bool multiple_ = false;
};

}  // namespace win32
