#pragma once

#include <windows.h>

namespace win32 {

// The child controls' ids, in tab order, and the popup menu's commands.
enum ControlId : int {
  kDirectoryListId = 101,
  kDrivesId,
  kFilesId,
  kFilterId,
  kButton1Id,
  kNumSamplesId,
  kRadioGroupId,
  kRadio0Id,
  kRadio1Id,
  kRadio2Id,
  kMemoId,
  kMaxDurationId,
  kStreamPerTypeId,
  kLabelId,
  kGaugeId,
  kSelectAllCommand = 201,
  kPreviewCommand,
};

// What the worker posts to the window.
inline constexpr UINT kMessagesPending = WM_APP + 1;
inline constexpr UINT kWorkDone = WM_APP + 2;  // wParam: the work done, in RunProgress steps
inline constexpr UINT kRunEnded = WM_APP + 3;

}  // namespace win32
