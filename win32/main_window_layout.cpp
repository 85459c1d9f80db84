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
namespace {

// The open list of a drop-down list and the labels of the labelled edits, at 96 DPI.
constexpr int kDropDownHeight = 233;
constexpr int kLabelHeight = 14;

HWND MakeControl(HWND parent, DWORD exStyle, const wchar_t* className, std::string_view text,
                 DWORD style, int id) {
  return CreateWindowExW(
      exStyle, className, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0,
      0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

// A multi-line edit keeps Enter and arrows, but Tab moves on as in every other control.
LRESULT CALLBACK MemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR) {
  if (message == WM_GETDLGCODE) {
    LRESULT code = DefSubclassProc(window, message, wParam, lParam);
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
      code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
    }
    return code;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

// A group box paints only its frame and caption; the window clips its children out of
// its own background, so the box fills its inside itself.
LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR) {
  if (message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
    return 1;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

void Place(HWND control, int x, int y, int width, int height) {
  MoveWindow(control, x, y, width < 0 ? 0 : width, height < 0 ? 0 : height, TRUE);
}

}  // namespace

int MainWindow::Scale(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }

void MainWindow::OnCreate() {
  dpi_ = GetDpiForWindow(window_);
  Controls& c = controls_;
  const DWORD list = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  c.DirectoryListBox1 =
      MakeControl(window_, WS_EX_CLIENTEDGE, WC_LISTBOXW, "", list, kDirectoryListId);
  c.DriveComboBox1 = MakeControl(window_, 0, WC_COMBOBOXW, "",
                                 WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kDrivesId);
  // Controls that take no focus each start a group of their own, so that the arrow keys
  // never lead to them.
  c.Gauge1 = MakeControl(window_, 0, kPieGaugeClass, "", WS_GROUP, kGaugeId);
  ShowWindow(c.Gauge1, SW_HIDE);

  c.Label1 = MakeControl(window_, 0, WC_STATICW, frontend::kFileListLabel, WS_GROUP | SS_NOPREFIX,
                         kLabelId);
  c.FileListBox1 = MakeControl(window_, WS_EX_CLIENTEDGE, WC_LISTBOXW, "",
                               list | WS_HSCROLL | LBS_EXTENDEDSEL, kFilesId);
  c.FilterComboBox1 = MakeControl(window_, 0, WC_COMBOBOXW, "",
                                  WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kFilterId);
  for (const frontend::FileFilter& filter : frontend::kFileFilters) {
    SendMessageW(c.FilterComboBox1, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Widen(filter.description).c_str()));
  }
  SendMessageW(c.FilterComboBox1, CB_SETCURSEL, 0, 0);
  mask_ = frontend::kFileFilters[0].mask;

  // Panel3 in tab order: Button1, NumSamplesLE, RadioGroup1, Memo1, MaxDurationLE,
  // StreamPerTypeCB.
  c.Button1 = MakeControl(window_, 0, WC_BUTTONW, frontend::kGoCaption, WS_TABSTOP | BS_PUSHBUTTON,
                          kButton1Id);
  c.NumSamplesLabel = MakeControl(window_, 0, WC_STATICW, frontend::kNumSamplesLabel,
                                  WS_GROUP | SS_NOPREFIX, kLabelId);
  c.NumSamplesLE = MakeControl(window_, WS_EX_CLIENTEDGE, WC_EDITW, frontend::kNumSamplesDefault,
                               WS_TABSTOP | ES_AUTOHSCROLL, kNumSamplesId);
  c.RadioGroup1 =
      MakeControl(window_, 0, WC_BUTTONW, frontend::kSaveModeCaption, BS_GROUPBOX, kRadioGroupId);
  for (std::size_t i = 0; i < c.RadioItems.size(); ++i) {
    const DWORD first = i == 0 ? WS_GROUP | WS_TABSTOP : 0;
    c.RadioItems[i] =
        MakeControl(window_, 0, WC_BUTTONW, frontend::kSaveModeItems[i],
                    first | BS_AUTORADIOBUTTON | BS_MULTILINE, kRadio0Id + static_cast<int>(i));
  }
  SendMessageW(c.RadioItems[frontend::kSaveModeDefault], BM_SETCHECK, BST_CHECKED, 0);
  SetWindowSubclass(c.RadioGroup1, GroupBoxProc, 1, 0);
  c.Memo1 = MakeControl(
      window_, WS_EX_CLIENTEDGE, WC_EDITW, "",
      WS_GROUP | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, kMemoId);
  SendMessageW(c.Memo1, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
  SetWindowSubclass(c.Memo1, MemoProc, 1, 0);
  c.MaxDurationLabel = MakeControl(window_, 0, WC_STATICW, frontend::kMaxDurationLabel,
                                   WS_GROUP | SS_NOPREFIX, kLabelId);
  c.MaxDurationLE = MakeControl(window_, WS_EX_CLIENTEDGE, WC_EDITW, frontend::kMaxDurationDefault,
                                WS_TABSTOP | ES_AUTOHSCROLL, kMaxDurationId);
  c.StreamPerTypeCB = MakeControl(window_, 0, WC_BUTTONW, frontend::kStreamPerTypeBox,
                                  WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, kStreamPerTypeId);

  c.ToolTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                              window_, nullptr, nullptr, nullptr);
  // The tool-tip keeps its own copy of the text.
  const std::wstring tip = Widen(frontend::kMaxDurationTip);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(c.MaxDurationLE);
  tool.lpszText = const_cast<wchar_t*>(tip.c_str());
  SendMessageW(c.ToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));

  places_ = ListPlaces(ExecutablePath().parent_path());
  for (const frontend::BrowsePlace& place : places_) {
    SendMessageW(c.DriveComboBox1, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Widen(place.label).c_str()));
  }
  SetTabOrder();
  ApplyFonts();
}

void MainWindow::ApplyFonts() {
  const auto make = [this](int pixels) {
    return decltype(font_)(CreateFontW(-Scale(pixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                       CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Tahoma"));
  };
  auto font = make(frontend::kFormFontPixels);
  EnumChildWindows(
      window_,
      [](HWND child, LPARAM value) -> BOOL {
        SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(value), TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(font.get()));
  // The controls of another size than the form's, as the form's table gives them.
  std::vector<decltype(font_)> others;
  for (const frontend::FormControl& entry : frontend::kFormControls) {
    if (entry.fontPixels == frontend::kFormFontPixels) continue;
    others.push_back(make(entry.fontPixels));
    SendMessageW(ControlNamed(entry.name), WM_SETFONT,
                 reinterpret_cast<WPARAM>(others.back().get()), TRUE);
  }
  // The controls use the new fonts before the old ones go.
  font_ = std::move(font);
  otherFonts_ = std::move(others);
  SendMessageW(controls_.FileListBox1, LB_SETITEMHEIGHT, 0, Scale(13));
  SendMessageW(controls_.DirectoryListBox1, LB_SETITEMHEIGHT, 0, Scale(16));
  // The drive box's list as wide as its longest entry: the places show their paths.
  HDC dc = GetDC(window_);
  HGDIOBJ old = SelectObject(dc, font_.get());
  int widest = 0;
  for (const frontend::BrowsePlace& place : places_) {
    const std::wstring label = Widen(place.label);
    SIZE size{};
    GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  SendMessageW(controls_.DriveComboBox1, CB_SETDROPPEDWIDTH,
               static_cast<WPARAM>(widest + Scale(8) + GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_)),
               0);
}

HWND MainWindow::ControlNamed(std::string_view name) const {
  const Controls& c = controls_;
  const std::pair<std::string_view, HWND> named[] = {
      {"DirectoryListBox1", c.DirectoryListBox1},
      {"DriveComboBox1", c.DriveComboBox1},
      {"Gauge1", c.Gauge1},
      {"Label1", c.Label1},
      {"FileListBox1", c.FileListBox1},
      {"FilterComboBox1", c.FilterComboBox1},
      {"NumSamplesLE", c.NumSamplesLE},
      {"RadioGroup1", c.RadioGroup1},
      {"MaxDurationLE", c.MaxDurationLE},
      {"StreamPerTypeCB", c.StreamPerTypeCB},
      {"Button1", c.Button1},
      {"Memo1", c.Memo1},
  };
  for (const auto& [controlName, control] : named) {
    if (controlName == name) return control;
  }
  return nullptr;
}

void MainWindow::SetTabOrder() {
  // The tab order is the order of the children: each one goes after the one before it
  // in the table's order; the radio group's frame takes no focus, its items do.
  HWND previous = HWND_TOP;
  for (const std::string_view name : frontend::TabOrder()) {
    std::vector<HWND> chain{ControlNamed(name)};
    if (chain.front() == controls_.RadioGroup1) {
      chain.assign(controls_.RadioItems.begin(), controls_.RadioItems.end());
    }
    for (const HWND control : chain) {
      SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      previous = control;
    }
  }
  // The frame is painted first, below its items.
  SetWindowPos(controls_.RadioGroup1, HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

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
  const Controls& c = controls_;
  const int width = client.right;
  const int height = client.bottom;
  const int split = Scale(frontend::kSplitterWidth);
  const int panel1 = Scale(panel1Width_);
  const int panel3 = Scale(panel3Width_);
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
    frontend::FormRect r = frontend::PlaceControl(entry, {std::max(panelWidth, 0), height}, dpi);
    r.x += left;
    const HWND control = ControlNamed(entry.name);
    if (control == c.DriveComboBox1 || control == c.FilterComboBox1) {
      // A drop-down list's height is that of its open list.
      Place(control, r.x, r.y, r.width, Scale(kDropDownHeight));
      continue;
    }
    Place(control, r.x, r.y, r.width, r.height);
    if (control == c.RadioGroup1) {
      // The items inside the frame, below its caption.
      PlaceRadioItems(r.x + Scale(8), r.y + Scale(14), r.width - Scale(13), r.height - Scale(16));
    }
    const HWND label = control == c.NumSamplesLE    ? c.NumSamplesLabel
                       : control == c.MaxDurationLE ? c.MaxDurationLabel
                                                    : nullptr;
    if (label != nullptr) {
      const frontend::FormRect above = frontend::LabelAbove(r, Scale(kLabelHeight), dpi);
      Place(label, above.x, above.y, above.width, above.height);
    }
  }
  InvalidateRect(window_, nullptr, TRUE);
}

void MainWindow::PlaceRadioItems(int x, int y, int width, int height) {
  // Each item as high as its wrapped caption, the space left shared out evenly, so that
  // a caption of three lines is not cut where one of two would have room to spare.
  const auto& items = controls_.RadioItems;
  std::array<int, 3> heights{};
  HDC dc = GetDC(window_);
  HGDIOBJ old = SelectObject(dc, font_.get());
  int used = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::wstring caption = Widen(frontend::kSaveModeItems[i]);
    // The check mark and its gap take about 16 pixels of the width.
    RECT text{0, 0, width - Scale(16), 0};
    DrawTextW(dc, caption.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    heights[i] = text.bottom + Scale(2);
    used += heights[i];
  }
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  const int spare = std::max(0, height - used) / static_cast<int>(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    Place(items[i], x, y, width, heights[i] + spare);
    y += heights[i] + spare;
  }
}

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
  const int unscaled = MulDiv(x, 96, static_cast<int>(dpi_));
  const int total = MulDiv(client.right, 96, static_cast<int>(dpi_));
  // A panel dragged to 30 pixels or less collapses; the middle one never goes below 0.
  const auto width = [](int w) { return w <= 30 ? 0 : w; };
  if (dragging_ == 1) {
    panel1Width_ = std::min(width(unscaled), total - panel3Width_ - 2 * frontend::kSplitterWidth);
  } else if (dragging_ == 2) {
    panel3Width_ = std::min(width(total - unscaled - frontend::kSplitterWidth),
                            total - panel1Width_ - 2 * frontend::kSplitterWidth);
  }
  panel1Width_ = std::max(panel1Width_, 0);
  panel3Width_ = std::max(panel3Width_, 0);
  Layout();
}

}  // namespace win32
