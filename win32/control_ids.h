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

// What the run's worker posts to the window: it has left something to take.
inline constexpr UINT kRunUpdate = WM_APP + 1;

}  // namespace win32
