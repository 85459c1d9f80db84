#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/control.h"

namespace win32 {

// A table of rows in columns with a header, one row selected at a time.
class ListView : public Control {
 public:
  // The row now selected.
  std::function<void(int row)> onSelect;

  bool Create(HWND parent);
  void AddColumn(const std::wstring& caption, bool alignRight, int width);
  // Adds a row of cells, one a column.
  void AddRow(const std::vector<std::wstring>& cells);
  // Each column as wide as its caption or its widest cell, whichever is wider.
  void FitColumns();
  void Select(int row);

  LRESULT OnNotify(const NMHDR& header) override;

 private:
  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::wstring> captions_;
};

// A window that paints itself through onPaint, after filling itself with the window
// colour.
class Canvas : public Control {
 public:
  std::function<void(HDC dc, RECT area)> onPaint;

  // className: a class registered with DefWindowProc as its procedure.
  bool Create(HWND parent, const wchar_t* className);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace win32
