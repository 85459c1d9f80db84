// The window's controls: made in tab order, fonts and places at 96 DPI scaled to the
// window's DPI.
#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include <algorithm>

#include "control_ids.h"
#include "frontend/window_texts.h"
#include "win32/folder_listing.h"
#include "win32/main_window.h"
#include "win32/pie_gauge.h"
#include "win32/wide_text.h"
#include "window_internal.h"

namespace win32 {
namespace {

constexpr int kSplitterWidth = 3;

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
  c.Gauge1 = MakeControl(window_, 0, kPieGaugeClass, "", 0, kGaugeId);
  ShowWindow(c.Gauge1, SW_HIDE);

  c.Label1 = MakeControl(window_, 0, WC_STATICW, frontend::kFileListLabel, SS_NOPREFIX, kLabelId);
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

  // Panel3 in tab order: Button1, NumSamplesLE, RadioGroup1, Memo1, MaxDurationLE.
  c.Button1 = MakeControl(window_, 0, WC_BUTTONW, frontend::kGoCaption, WS_TABSTOP | BS_PUSHBUTTON,
                          kButton1Id);
  c.NumSamplesLabel =
      MakeControl(window_, 0, WC_STATICW, frontend::kNumSamplesLabel, SS_NOPREFIX, kLabelId);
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
  // The frame is painted first, below its items; it takes no focus, so the tab order
  // stays as made.
  SetWindowPos(c.RadioGroup1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  c.Memo1 = MakeControl(
      window_, WS_EX_CLIENTEDGE, WC_EDITW, "",
      WS_GROUP | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, kMemoId);
  SendMessageW(c.Memo1, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
  SetWindowSubclass(c.Memo1, MemoProc, 1, 0);
  c.MaxDurationLabel =
      MakeControl(window_, 0, WC_STATICW, frontend::kMaxDurationLabel, SS_NOPREFIX, kLabelId);
  c.MaxDurationLE = MakeControl(window_, WS_EX_CLIENTEDGE, WC_EDITW, frontend::kMaxDurationDefault,
                                WS_TABSTOP | ES_AUTOHSCROLL, kMaxDurationId);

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
  ApplyFonts();
}

void MainWindow::ApplyFonts() {
  const auto make = [this](int pixels) {
    return decltype(font_)(CreateFontW(-Scale(pixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                       CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Tahoma"));
  };
  auto font = make(11);
  auto labelFont = make(15);
  auto buttonFont = make(16);
  EnumChildWindows(
      window_,
      [](HWND child, LPARAM value) -> BOOL {
        SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(value), TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(font.get()));
  SendMessageW(controls_.Label1, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont.get()), TRUE);
  SendMessageW(controls_.Button1, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont.get()), TRUE);
  // The controls use the new fonts before the old ones go.
  font_ = std::move(font);
  labelFont_ = std::move(labelFont);
  buttonFont_ = std::move(buttonFont);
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

void MainWindow::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  const Controls& c = controls_;
  const int width = client.right;
  const int height = client.bottom;
  const int split = Scale(kSplitterWidth);
  const int panel1 = Scale(panel1Width_);
  const int panel3 = Scale(panel3Width_);
  Place(c.DirectoryListBox1, 0, 0, panel1, Scale(233));
  Place(c.DriveComboBox1, 0, Scale(233), panel1, Scale(233));
  Place(c.Gauge1, 0, height - Scale(183), panel1, Scale(183));

  const int x2 = panel1 + split;
  const int width2 = width - x2 - split - panel3;
  Place(c.Label1, x2, 0, width2, Scale(18));
  Place(c.FileListBox1, x2, Scale(18), width2, height - Scale(18) - Scale(21));
  Place(c.FilterComboBox1, x2, height - Scale(21), width2, Scale(100));

  const int x3 = width - panel3;
  const auto at = [&](HWND control, int x, int y, int w, int h) {
    Place(control, x3 + Scale(x), Scale(y), Scale(w), Scale(h));
  };
  // A labelled edit shows its label 3 pixels above the edit.
  at(c.NumSamplesLabel, 6, 24 - 3 - 14, 235, 14);
  at(c.NumSamplesLE, 6, 24, 235, 21);
  at(c.RadioGroup1, 3, 51, 235, 118);
  PlaceRadioItems(x3 + Scale(11), Scale(51 + 14), Scale(222), Scale(118 - 14 - 2));
  at(c.MaxDurationLabel, 6, 192 - 3 - 14, 235, 14);
  at(c.MaxDurationLE, 6, 192, 235, 21);
  at(c.Button1, 6, 233, 235, 56);
  at(c.Memo1, 6, 295, 235, 202);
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
  const int split = Scale(kSplitterWidth);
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
    panel1Width_ = std::min(width(unscaled), total - panel3Width_ - 2 * kSplitterWidth);
  } else if (dragging_ == 2) {
    panel3Width_ = std::min(width(total - unscaled - kSplitterWidth),
                            total - panel1Width_ - 2 * kSplitterWidth);
  }
  panel1Width_ = std::max(panel1Width_, 0);
  panel3Width_ = std::max(panel3Width_, 0);
  Layout();
}

}  // namespace win32
