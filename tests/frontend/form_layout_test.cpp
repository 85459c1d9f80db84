// The form's table as both windows lay it out.
#include "frontend/form_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using frontend::FormPanel;
using frontend::FormRect;
using frontend::FormSize;

// The panels of a client area of size client, the outer panels at their default widths.
FormSize PanelOf(FormPanel panel, FormSize client) {
  switch (panel) {
    case FormPanel::kPanel1:
      return {frontend::kPanel1Width, client.height};
    case FormPanel::kPanel2:
      return {client.width - frontend::kPanel1Width - frontend::kPanel3Width -
                  2 * frontend::kSplitterWidth,
              client.height};
    case FormPanel::kPanel3:
      return {frontend::kPanel3Width, client.height};
  }
  return {};
}

bool Inside(const FormRect& r, FormSize panel) {
  return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= panel.width &&
         r.y + r.height <= panel.height;
}

bool Overlap(const FormRect& a, const FormRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Show(const FormRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// At the default size and at the minimum one, every control lies whole in its panel and
// none covers another.
TEST(FormLayout, NothingCutNorCoveredDownToTheMinimum) {
  EXPECT_EQ(frontend::MinimumClient().width, 193 + 3 + 200 + 3 + 247);
  EXPECT_EQ(frontend::MinimumClient().height, 295 + 202 + 6);
  for (const FormSize client : {frontend::kDefaultClient, frontend::MinimumClient()}) {
    SCOPED_TRACE(std::to_string(client.width) + "x" + std::to_string(client.height));
    for (const frontend::FormControl& a : frontend::kFormControls) {
      const FormSize panel = PanelOf(a.panel, client);
      const FormRect placed = frontend::PlaceControl(a, panel);
      EXPECT_TRUE(Inside(placed, panel)) << a.name << " at " << Show(placed);
      for (const frontend::FormControl& b : frontend::kFormControls) {
        if (&a >= &b || a.panel != b.panel) continue;
        EXPECT_FALSE(Overlap(placed, frontend::PlaceControl(b, panel)))
            << a.name << " / " << b.name;
      }
    }
  }
  // One pixel lower and the memo comes closer than 6 pixels to the bottom edge.
  const FormSize lower{frontend::kPanel3Width, frontend::MinimumClient().height - 1};
  const FormRect memo = frontend::PlaceControl(*frontend::FormControlNamed("Memo1"), lower);
  EXPECT_GT(memo.y + memo.height + frontend::kGrowMargin, lower.height);
}

// The memo keeps its corner and, at the default size, its size; in a larger panel it
// reaches to 6 pixels from the panel's right and bottom edges.
TEST(FormLayout, MemoFillsALargerPanel) {
  struct Case {
    FormSize panel;
    int dpi;
    FormRect memo;
  } cases[] = {
      {{247, 508}, 96, {6, 295, 235, 202}},  {{247, 400}, 96, {6, 295, 235, 202}},
      {{347, 508}, 96, {6, 295, 335, 202}},  {{247, 509}, 96, {6, 295, 235, 208}},
      {{347, 708}, 96, {6, 295, 335, 407}},  {{371, 762}, 144, {9, 443, 353, 303}},
      {{471, 862}, 144, {9, 443, 453, 410}},
  };
  const frontend::FormControl memo = *frontend::FormControlNamed("Memo1");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.panel.width) + "x" + std::to_string(c.panel.height) + " at " +
                 std::to_string(c.dpi));
    EXPECT_EQ(Show(frontend::PlaceControl(memo, c.panel, c.dpi)), Show(c.memo));
  }
}

TEST(FormLayout, DockedControlsFollowTheirPanel) {
  struct Case {
    const char* name;
    FormSize panel;
    FormRect place;
  } cases[] = {
      {"DirectoryListBox1", {193, 508}, {0, 0, 193, 233}},
      {"DriveComboBox1", {193, 508}, {0, 233, 193, 19}},
      {"Gauge1", {193, 508}, {0, 325, 193, 183}},
      {"Gauge1", {100, 600}, {0, 417, 100, 183}},
      {"Label1", {276, 508}, {0, 0, 276, 18}},
      {"FileListBox1", {276, 508}, {0, 18, 276, 469}},
      {"FilterComboBox1", {276, 508}, {0, 487, 276, 21}},
      {"StreamPerTypeCB", {500, 900}, {6, 214, 235, 17}},
      {"Button1", {247, 508}, {6, 233, 235, 56}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Show(frontend::PlaceControl(*frontend::FormControlNamed(c.name), c.panel)),
              Show(c.place));
  }
  EXPECT_FALSE(frontend::FormControlNamed("Panel9").has_value());
}

TEST(FormLayout, TabOrderFontsAndLabels) {
  const std::array<std::string_view, 10> order = {
      "DirectoryListBox1", "DriveComboBox1", "FileListBox1", "FilterComboBox1", "Button1",
      "NumSamplesLE",      "RadioGroup1",    "Memo1",        "MaxDurationLE",   "StreamPerTypeCB"};
  EXPECT_EQ(frontend::TabOrder(), order);
  EXPECT_EQ(frontend::FormControlNamed("Label1")->fontPixels, 15);
  EXPECT_EQ(frontend::FormControlNamed("Button1")->fontPixels, 16);
  EXPECT_EQ(frontend::FormControlNamed("Memo1")->fontPixels, 11);
  // The label 3 pixels above its edit.
  EXPECT_EQ(Show(frontend::LabelAbove({6, 24, 235, 21}, 14)), Show({6, 7, 235, 14}));
  EXPECT_EQ(Show(frontend::LabelAbove({9, 36, 353, 32}, 21, 144)), Show({9, 10, 353, 21}));
  EXPECT_EQ(frontend::ScaleToDpi(233, 144), 350);  // 349.5, halves away from zero
  EXPECT_EQ(frontend::ScaleToDpi(233, 120), 291);
  EXPECT_EQ(frontend::ScaleToDpi(-3, 144), -5);
}

}  // namespace
