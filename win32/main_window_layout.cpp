// The window's controls: made in tab order, fonts and places at 96 DPI scaled to the
// window's DPI.
#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "control_ids.h"
#include "frontend/form_layout.h"
#include "frontend/window_texts.h"
#include "win32/folder_listing.h"
#include "win32/main_window.h"
#include "win32/pie_gauge.h"
#include "win32/wide_text.h"
#include "window_internal.h"

namespace win32 {

// MulDiv rounds to nearest. Scale(13) is 20 at 144 DPI (19.5) and 16 at 120 DPI (16.25).
int MainWindow::Scale(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }

void MainWindow::MakeControls() {
  // Set first because the Scale calls in ApplyFonts need it.
  dpi_ = GetDpiForWindow(window_);
  const HWND w = window_;
  const auto wide = [](std::string_view text) { return Widen(text); };
  DirectoryListBox1_.Create(w, kDirectoryListId, false);
  DirectoryListBox1_.onActivate = [this] { OpenHighlightedFolder(); };
  DriveComboBox1_.Create(w, kDrivesId);
  DriveComboBox1_.onSelect = [this](int item) {
    if (static_cast<std::size_t>(item) < places_.size()) {
      SetDirectory(places_[static_cast<std::size_t>(item)].folder);
    }
  };
  // Controls that take no focus each start a group of their own, so that the arrow keys
  // never lead to them.
  Gauge1_.Create(w, kPieGaugeClass, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP, 0, kGaugeId);

  Label1_.Create(w, WC_STATICW, wide(frontend::kFileListLabel),
                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_GROUP | SS_NOPREFIX, 0, kLabelId);
  FileListBox1_.Create(w, kFilesId, true, WS_HSCROLL);
  FileListBox1_.onActivate = [this] { PreviewCaretFile(); };
  FileListBox1_.onContextMenu = [this](int item, POINT screen) { ShowFileMenu(item, screen); };
  FilterComboBox1_.Create(w, kFilterId);
  std::vector<std::wstring> filters;
  for (const frontend::FileFilter& filter : frontend::kFileFilters) {
    filters.push_back(wide(filter.description));
  }
  FilterComboBox1_.SetItems(filters);
  FilterComboBox1_.SetCurrent(0);
  FilterComboBox1_.onSelect = [this](int item) {
    if (static_cast<std::size_t>(item) < frontend::kFileFilters.size()) {
      mask_ = frontend::kFileFilters[static_cast<std::size_t>(item)].mask;
      RereadFiles();
    }
  };
  // Kept in step with SetCurrent(0) on the filter list.
  mask_ = frontend::kFileFilters[0].mask;

  // Panel3 in tab order: Button1, NumSamplesLE, RadioGroup1, Memo1, MaxDurationLE,
  // StreamPerTypeCB.
  Button1_.Create(w, kButton1Id, wide(frontend::kGoCaption), BS_PUSHBUTTON);
  Button1_.onClick = [this] { Button1Click(); };
  NumSamplesLE_.Create(w, kNumSamplesId, kLabelId, wide(frontend::kNumSamplesLabel),
                       wide(frontend::kNumSamplesDefault));
  std::vector<std::wstring> saveModes;
  for (const std::string_view item : frontend::kSaveModeItems) saveModes.push_back(wide(item));
  RadioGroup1_.Create(w, kRadioGroupId, kRadio0Id, wide(frontend::kSaveModeCaption), saveModes);
  RadioGroup1_.Check(frontend::kSaveModeDefault);
  Memo1_.Create(w, kMemoId);
  MaxDurationLE_.Create(w, kMaxDurationId, kLabelId, wide(frontend::kMaxDurationLabel),
                        wide(frontend::kMaxDurationDefault));
  StreamPerTypeCB_.Create(w, kStreamPerTypeId, wide(frontend::kStreamPerTypeBox),
                          WS_GROUP | BS_AUTOCHECKBOX);

  ToolTip_.Create(w, TOOLTIPS_CLASSW, L"", WS_POPUP | TTS_ALWAYSTIP);
  // The tool-tip keeps its own copy of the text.
  const std::wstring tip = wide(frontend::kMaxDurationTip);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // TTF_IDISHWND makes uId the handle of the field that shows the tip. TTF_SUBCLASS lets the
  // tool-tip see that field's mouse messages without their being relayed.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(MaxDurationLE_.Handle());
  tool.lpszText = const_cast<wchar_t*>(tip.c_str());
  SendMessageW(ToolTip_.Handle(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));

  // The places are listed relative to the executable's folder.
  places_ = ListPlaces(ExecutablePath().parent_path());
  std::vector<std::wstring> labels;
  for (const frontend::BrowsePlace& place : places_) labels.push_back(wide(place.label));
  DriveComboBox1_.SetItems(labels);
  // Runs after every control exists, since both steps work on the whole set of children.
  SetTabOrder();
  ApplyFonts();
}

void MainWindow::ApplyFonts() {
  // Every child first gets the form's font, and then the table's entries with another size get
  // their own.
  auto font = MakeFont(Scale(frontend::kFormFontPixels));
  EnumChildWindows(
      window_,
      [](HWND child, LPARAM value) -> BOOL {
        SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(value), TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(font.get()));
  // The controls of another size than the form's, as the form's table gives them.
  std::vector<GdiObject<HFONT>> others;
  for (const frontend::FormControl& entry : frontend::kFormControls) {
    if (entry.fontPixels == frontend::kFormFontPixels) continue;
    others.push_back(MakeFont(Scale(entry.fontPixels)));
    ControlNamed(entry.name)->SetFont(others.back().get());
  }
  // The controls use the new fonts before the old ones go.
  font_ = std::move(font);
  otherFonts_ = std::move(others);
  FileListBox1_.SetItemHeight(Scale(13));
  DirectoryListBox1_.SetItemHeight(Scale(16));
  // The places show their paths.
  DriveComboBox1_.FitOpenList(dpi_);
}

// A linear lookup by table name. It returns null for any name not listed, the tool-tip among them.
Control* MainWindow::ControlNamed(std::string_view name) {
  const std::pair<std::string_view, Control*> named[] = {
      {"DirectoryListBox1", &DirectoryListBox1_},
      {"DriveComboBox1", &DriveComboBox1_},
      {"Gauge1", &Gauge1_},
      {"Label1", &Label1_},
      {"FileListBox1", &FileListBox1_},
      {"FilterComboBox1", &FilterComboBox1_},
      {"NumSamplesLE", &NumSamplesLE_},
      {"RadioGroup1", &RadioGroup1_},
      {"MaxDurationLE", &MaxDurationLE_},
      {"StreamPerTypeCB", &StreamPerTypeCB_},
      {"Button1", &Button1_},
      {"Memo1", &Memo1_},
  };
  for (const auto& [controlName, control] : named) {
    if (controlName == name) return control;
  }
  return nullptr;
}

void MainWindow::SetTabOrder() {
  // The tab order is the order of the children: each one goes after the one before it
  // in the table's order.
  HWND previous = HWND_TOP;
  // Each call returns the handle the next control is placed after, starting from the top.
  for (const std::string_view name : frontend::TabOrder()) {
    previous = ControlNamed(name)->FollowInTabOrder(previous);
  }
}

// Converts the minimum client size from the form table into a frame using the window's actual
// styles and DPI.
SIZE MainWindow::MinimumFrame() const {
  const frontend::FormSize minimum = frontend::MinimumClient();
  RECT frame{0, 0, Scale(minimum.width), Scale(minimum.height)};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)), dpi_);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

void MainWindow::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  const int width = client.right;
  const int height = client.bottom;
  const int split = Scale(frontend::kSplitterWidth);
  const int panel1 = Scale(panel1Width_);
  const int panel3 = Scale(panel3Width_);
  // For example, with panel 1 at 150, panel 3 at 200 and a splitter 4 wide in a client 900 wide at
  // 96 DPI: panel 2 starts at 154 and is 900 - 154 - 4 - 200 = 542 wide, and panel 3 starts at
  // 700.
  const int x2 = panel1 + split;
  // Where each panel starts and how wide it is.
  const auto panel = [&](frontend::FormPanel which) -> std::pair<int, int> {
    switch (which) {
      case frontend::FormPanel::kPanel1:
        return {0, panel1};
      case frontend::FormPanel::kPanel2:
        return {x2, width - x2 - split - panel3};
      case frontend::FormPanel::kPanel3:
        return {width - panel3, panel3};
    }
    return {0, 0};
  };
  const int dpi = static_cast<int>(dpi_);
  for (const frontend::FormControl& entry : frontend::kFormControls) {
    const auto [left, panelWidth] = panel(entry.panel);
    // A negative middle width, in a window narrower than the side panels, is passed on as 0.
    frontend::FormRect r = frontend::PlaceControl(entry, {std::max(panelWidth, 0), height}, dpi);
    r.x += left;
    ControlNamed(entry.name)->Place(r, dpi_);
  }
  // Invalidating the whole client repaints the splitter gaps with the background.
  InvalidateRect(window_, nullptr, TRUE);
}

// When the two gaps overlap, the first one wins.
int MainWindow::SplitterAt(int x) const {
  RECT client;
  GetClientRect(window_, &client);
  const int split = Scale(frontend::kSplitterWidth);
  const int first = Scale(panel1Width_);
  const int second = client.right - Scale(panel3Width_) - split;
  if (x >= first && x < first + split) return 1;
  if (x >= second && x < second + split) return 2;
  return 0;
}

void MainWindow::DragSplitter(int x) {
  RECT client;
  GetClientRect(window_, &client);
  // Widths are stored at 96 DPI, so the pointer position and the client width are converted back
  // to that scale.
  const int unscaled = MulDiv(x, 96, static_cast<int>(dpi_));
  const int total = MulDiv(client.right, 96, static_cast<int>(dpi_));
  // A panel dragged to 30 pixels or less collapses; the middle one never goes below 0.
  const auto width = [](int w) { return w <= 30 ? 0 : w; };
  if (dragging_ == 1) {
    panel1Width_ = std::min(width(unscaled), total - panel3Width_ - 2 * frontend::kSplitterWidth);
  } else if (dragging_ == 2) {
    // For example, with a total of 900, a pointer at 690 and a splitter 4 wide, panel 3 becomes
    // 900 - 690 - 4 = 206. Each side panel is capped so that the middle panel keeps a width of at
    // least 0.
    panel3Width_ = std::min(width(total - unscaled - frontend::kSplitterWidth),
                            total - panel1Width_ - 2 * frontend::kSplitterWidth);
  }
  // Keeps both widths non-negative when the window is narrower than the other panel plus the
  // splitters.
  panel1Width_ = std::max(panel1Width_, 0);
  panel3Width_ = std::max(panel3Width_, 0);
  Layout();
}

}  // namespace win32
