/*
 * Derives window geometry from the kFormControls table: default panel sizes, the smallest client
 * area, the tab order and each control's rectangle for a panel size and DPI. Table values are at
 * 96 DPI and go through ScaleToDpi. The panel size passed to PlaceControl is already in pixels at
 * the target DPI and is used unscaled.
 */
#include "frontend/form_layout.h"

#include <algorithm>

namespace frontend {
namespace {

// The height a panel needs for control to be whole.
int NeededHeight(const FormControl& control) {
  const FormRect& r = control.rect;
  switch (control.anchor) {
    case Anchor::kFixed:
    case Anchor::kTop:
      return r.y + r.height;
    case Anchor::kBottom:
      return r.height;
    case Anchor::kFill:
      return r.y + kFillMinimumHeight + r.height;
    case Anchor::kGrow:
      return r.y + r.height + kGrowMargin;
  }
  return 0;
}

}  // namespace

FormSize DefaultPanelSize(FormPanel panel) {
  const int height = kDefaultClient.height;
  switch (panel) {
    case FormPanel::kPanel1:
      return {kPanel1Width, height};
    case FormPanel::kPanel2:
      // With the default client 722 wide this is 722 - 193 - 247 - 6 = 276.
      return {kDefaultClient.width - kPanel1Width - kPanel3Width - 2 * kSplitterWidth, height};
    case FormPanel::kPanel3:
      return {kPanel3Width, height};
  }
  return {};
}

FormSize MinimumClient() {
  int height = 0;
  for (const FormPanel panel : {FormPanel::kPanel1, FormPanel::kPanel2, FormPanel::kPanel3}) {
    // The controls at the top and those at the bottom are stacked; the others are taken
    // one by one.
    int top = 0;
    int bottom = 0;
    for (const FormControl& control : kFormControls) {
      if (control.panel != panel) continue;
      if (control.anchor == Anchor::kBottom) {
        bottom += control.rect.height;
      } else {
        top = std::max(top, NeededHeight(control));
      }
    }
    // With the table: Panel1 needs 252 + 183 = 435, Panel2 78 + 21 = 99, Panel3 503 (Memo1's 295 +
    // 202 + 6), so the height is 503 and the width 646.
    height = std::max(height, top + bottom);
  }
  return {kPanel1Width + kSplitterWidth + kPanel2MinimumWidth + kSplitterWidth + kPanel3Width,
          height};
}

std::optional<FormControl> FormControlNamed(std::string_view name) {
  for (const FormControl& control : kFormControls) {
    if (control.name == name) return control;
  }
  return std::nullopt;
}

std::array<std::string_view, 10> TabOrder() {
  std::array<std::string_view, 10> order{};
  for (const FormControl& control : kFormControls) {
    // Indices outside 0..9 are dropped, a later duplicate overwrites an earlier one, and unfilled
    // slots stay empty.
    if (control.tabIndex >= 0 && static_cast<std::size_t>(control.tabIndex) < order.size()) {
      order[static_cast<std::size_t>(control.tabIndex)] = control.name;
    }
  }
  return order;
}

int ScaleToDpi(int pixels, int dpi) {
  // Multiplying in long long keeps large pixel counts times DPI from overflowing int.
  const long long scaled = static_cast<long long>(pixels) * dpi;
  // To the nearest, halves away from zero.
  return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96));
}

FormRect PlaceControl(const FormControl& control, FormSize panel, int dpi) {
  const auto scale = [dpi](int pixels) { return ScaleToDpi(pixels, dpi); };
  const FormRect& r = control.rect;
  switch (control.anchor) {
    case Anchor::kFixed:
      return {scale(r.x), scale(r.y), scale(r.width), scale(r.height)};
    case Anchor::kTop:
      return {0, scale(r.y), panel.width, scale(r.height)};
    case Anchor::kBottom:
      return {0, panel.height - scale(r.height), panel.width, scale(r.height)};
    case Anchor::kFill: {
      const int top = scale(r.y);
      // Height is clamped at 0 when the panel is shorter than the top offset plus the bottom gap.
      return {0, top, panel.width, std::max(0, panel.height - top - scale(r.height))};
    }
    case Anchor::kGrow: {
      const FormSize standard = DefaultPanelSize(control.panel);
      FormRect placed{scale(r.x), scale(r.y), scale(r.width), scale(r.height)};
      // Growth starts only beyond the scaled default panel and the max keeps the control from
      // shrinking below its table size; Memo1 in a 247 x 600 panel at 96 DPI keeps width 235 and
      // gets height max(202, 600 - 295 - 6) = 299.
      if (panel.width > scale(standard.width)) {
        placed.width = std::max(placed.width, panel.width - placed.x - scale(kGrowMargin));
      }
      if (panel.height > scale(standard.height)) {
        placed.height = std::max(placed.height, panel.height - placed.y - scale(kGrowMargin));
      }
      return placed;
    }
  }
  return {};
}

FormRect LabelAbove(const FormRect& edit, int labelHeight, int dpi) {
  // The label's bottom sits kLabelSpacing above the edit's top; an edit at y 24 with a 15-high
  // label at 96 DPI gives y 24 - 3 - 15 = 6.
  return {edit.x, edit.y - ScaleToDpi(kLabelSpacing, dpi) - labelHeight, edit.width, labelHeight};
}

}  // namespace frontend
