#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace frontend {

// The window's form: its panels, the controls in them and how each follows its panel's
// size, at 96 DPI. Both windows place their controls from this table.

struct FormRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const FormRect&, const FormRect&) = default;
};

struct FormSize {
  int width = 0;
  int height = 0;
};

// Left to right, with a splitter between two panels.
enum class FormPanel : std::uint8_t { kPanel1, kPanel2, kPanel3 };

// How a control follows the size of its panel.
enum class Anchor : std::uint8_t {
  kFixed,   // at rect, whatever the panel's size
  kTop,     // the panel's full width, at rect.y and rect.height high
  kBottom,  // the panel's full width, rect.height high at its bottom
  kFill,    // the panel's full width, from rect.y down to rect.height above its bottom
  // At rect's corner and of rect's size; where the panel is wider or higher than at the
  // default window size, as wide or high as to leave kGrowMargin to the panel's edge.
  kGrow,
};

struct FormControl {
  std::string_view name;
  FormPanel panel;
  Anchor anchor;
  FormRect rect;
  int fontPixels;  // the character height of its text
  int tabIndex;    // the place in the tab order; -1 for a control that takes no focus
};

inline constexpr int kFormFontPixels = 11;
inline constexpr int kSplitterWidth = 3;
inline constexpr int kPanel1Width = 193;
inline constexpr int kPanel3Width = 247;
inline constexpr FormSize kDefaultClient{722, 508};
// The narrowest Panel2 that shows its label and a file name of about 30 characters.
inline constexpr int kPanel2MinimumWidth = 200;
// The lowest a filling control gets: three rows of the file list.
inline constexpr int kFillMinimumHeight = 39;
// What a growing control keeps free to its panel's right and bottom edges.
inline constexpr int kGrowMargin = 6;
// The space between a labelled edit and its label above it.
inline constexpr int kLabelSpacing = 3;

inline constexpr std::array<FormControl, 12> kFormControls = {{
    {"DirectoryListBox1", FormPanel::kPanel1, Anchor::kTop, {0, 0, 0, 233}, 11, 0},
    {"DriveComboBox1", FormPanel::kPanel1, Anchor::kTop, {0, 233, 0, 19}, 11, 1},
    {"Gauge1", FormPanel::kPanel1, Anchor::kBottom, {0, 0, 0, 183}, 11, -1},
    {"Label1", FormPanel::kPanel2, Anchor::kTop, {0, 0, 0, 18}, 15, -1},
    {"FileListBox1", FormPanel::kPanel2, Anchor::kFill, {0, 18, 0, 21}, 11, 2},
    {"FilterComboBox1", FormPanel::kPanel2, Anchor::kBottom, {0, 0, 0, 21}, 11, 3},
    {"NumSamplesLE", FormPanel::kPanel3, Anchor::kFixed, {6, 24, 235, 21}, 11, 5},
    {"RadioGroup1", FormPanel::kPanel3, Anchor::kFixed, {3, 51, 235, 118}, 11, 6},
    {"MaxDurationLE", FormPanel::kPanel3, Anchor::kFixed, {6, 192, 235, 21}, 11, 8},
    {"StreamPerTypeCB", FormPanel::kPanel3, Anchor::kFixed, {6, 214, 235, 17}, 11, 9},
    {"Button1", FormPanel::kPanel3, Anchor::kFixed, {6, 233, 235, 56}, 16, 4},
    {"Memo1", FormPanel::kPanel3, Anchor::kGrow, {6, 295, 235, 202}, 11, 7},
}};
// The labels of the two labelled edits are placed by LabelAbove, not by the table.

// The panel of the default window size.
FormSize DefaultPanelSize(FormPanel panel);

// The smallest client area at 96 DPI at which, with the panels at their default widths,
// no control is cut.
FormSize MinimumClient();

// The entry called name; nullopt when there is none.
std::optional<FormControl> FormControlNamed(std::string_view name);

// The names of the controls that take the focus, in tab order.
std::array<std::string_view, 10> TabOrder();

// pixels at 96 DPI at dpi, rounded to the nearest.
int ScaleToDpi(int pixels, int dpi);

// Where control lies in its panel of size panel (in pixels at dpi).
FormRect PlaceControl(const FormControl& control, FormSize panel, int dpi = 96);

// Where the label of a labelled edit at edit goes: labelHeight high, kLabelSpacing (at
// dpi) above the edit.
FormRect LabelAbove(const FormRect& edit, int labelHeight, int dpi = 96);

}  // namespace frontend
