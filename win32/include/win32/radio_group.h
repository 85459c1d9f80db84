#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win32/control.h"

namespace win32 {

// A frame with a caption around radio items, one of them checked; the frame takes no
// focus, its items do, one after another.
class RadioGroup : public Control {
 public:
  // The items' ids follow firstItemId.
  bool Create(HWND parent, int id, int firstItemId, std::wstring_view caption,
              const std::vector<std::wstring>& items);
  std::size_t Size() const { return items_.size(); }
  const Control& Item(std::size_t index) const { return *items_[index]; }
  // The item checked; -1 for none.
  int Checked() const;
  void Check(std::size_t index);

  // The frame in r, the items inside it below its caption.
  void Place(const frontend::FormRect& r, UINT dpi) override;
  HWND FollowInTabOrder(HWND previous) override;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<std::unique_ptr<Control>> items_;
};

}  // namespace win32
