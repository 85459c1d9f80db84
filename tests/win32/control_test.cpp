// The thin control types: who owns a control's handle, and the way from a handle back
// to its object.
#include "win32/control.h"

#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include <memory>

#include "win32/list_box.h"

namespace {

// A plain top-level window to hold the controls, destroyed at the end of the test.
struct Parent {
  Parent()
      : handle(CreateWindowExW(0, WC_STATICW, L"", WS_OVERLAPPED, 0, 0, 200, 200, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr)) {}
  ~Parent() {
    if (IsWindow(handle)) DestroyWindow(handle);
  }
  HWND handle;
};

TEST(Win32Control, TheObjectOwnsItsWindow) {
  Parent parent;
  ASSERT_NE(parent.handle, nullptr);
  HWND made = nullptr;
  {
    win32::ListBox list;
    ASSERT_TRUE(list.Create(parent.handle, 7, true));
    made = list.Handle();
    EXPECT_TRUE(IsWindow(made));
    EXPECT_EQ(GetParent(made), parent.handle);
    EXPECT_EQ(GetDlgCtrlID(made), 7);
  }
  EXPECT_FALSE(IsWindow(made));
  EXPECT_TRUE(IsWindow(parent.handle));
}

TEST(Win32Control, AParentDestroyedFirstLeavesNoDeadHandle) {
  auto parent = std::make_unique<Parent>();
  win32::Control label;
  ASSERT_TRUE(label.Create(parent->handle, WC_STATICW, L"text", WS_CHILD | WS_VISIBLE));
  const HWND made = label.Handle();
  parent.reset();
  EXPECT_FALSE(IsWindow(made));
  // The object forgot it: its destructor has nothing to destroy.
  EXPECT_EQ(label.Handle(), nullptr);
  EXPECT_EQ(win32::Control::FromHandle(made), nullptr);
}

TEST(Win32Control, FromHandleFindsOnlyOurControls) {
  Parent parent;
  win32::ListBox list;
  win32::Control label;
  ASSERT_TRUE(list.Create(parent.handle, 1, false));
  ASSERT_TRUE(label.Create(parent.handle, WC_STATICW, L"", WS_CHILD));
  const HWND foreign = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD, 0, 0, 10, 10, parent.handle,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
  EXPECT_EQ(win32::Control::FromHandle(list.Handle()), &list);
  EXPECT_EQ(win32::Control::FromHandle(label.Handle()), &label);
  EXPECT_EQ(win32::Control::FromHandle(foreign), nullptr);
  EXPECT_EQ(win32::Control::FromHandle(parent.handle), nullptr);
  EXPECT_EQ(win32::Control::FromHandle(nullptr), nullptr);
}

TEST(Win32Control, AListTellsItsActivationAndSelectsAll) {
  Parent parent;
  win32::ListBox list;
  ASSERT_TRUE(list.Create(parent.handle, 1, true));
  int activations = 0;
  list.onActivate = [&] { ++activations; };
  // What its parent's WM_COMMAND and Enter hand to it.
  list.OnCommand(LBN_DBLCLK);
  list.OnCommand(LBN_SELCHANGE);
  list.OnEnter();
  EXPECT_EQ(activations, 2);
  list.SelectAll();  // nothing to select yet
  list.SetItems({L"a", L"b", L"c"});
  EXPECT_EQ(list.Count(), 3);
  list.SelectAll();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(list.IsSelected(i)) << i;
  list.ClearSelection();
  EXPECT_FALSE(list.IsSelected(1));
}

}  // namespace
