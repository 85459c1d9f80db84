#include "win32/preview_window.h"

#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include <algorithm>
#include <charconv>

#include "frontend/plot_geometry.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/files/file_error.h"
#include "sampling/platform/native_path.h"
#include "sampling/rows/sample_file_layout.h"
#include "win32/centred_window.h"
#include "win32/wide_text.h"
#include "window_internal.h"

namespace win32 {
namespace {

constexpr wchar_t kPreviewClass[] = L"SampleGeneratorPreview";
constexpr wchar_t kPlotClass[] = L"SampleGeneratorDensityPlot";
constexpr UINT kScanDone = WM_APP + 10;  // wParam: the scan's generation
constexpr int kMarginLeft = 58;
constexpr int kMarginRight = 18;
constexpr int kMarginTop = 30;
constexpr int kMarginBottom = 40;

bool RegisterClasses(HINSTANCE instance, WNDPROC window, WNDPROC plot) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpfnWndProc = window;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kPreviewClass;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return false;
  }
  windowClass.lpfnWndProc = plot;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kPlotClass;
  windowClass.hIcon = nullptr;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

std::wstring TickText(double value) {
  // "." as the table writes it, whatever the user's locale.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
  return Widen(std::string_view(text, static_cast<std::size_t>(end.ptr - text)));
}

}  // namespace

PreviewWindow::PreviewWindow(sampling::InstanceDescription description, double maxDuration,
                             std::filesystem::path samplePath)
    : description_(std::move(description)),
      maxDuration_(maxDuration),
      samplePath_(std::move(samplePath)) {
  sampledRows_ = std::count_if(description_.rows.begin(), description_.rows.end(),
                               [](const auto& row) { return row.sampleLine >= 0; });
}

PreviewWindow::~PreviewWindow() {
  StopScan();
  if (window_ != nullptr) DestroyWindow(window_);
  if (font_ != nullptr) DeleteObject(font_);
}

std::unique_ptr<PreviewWindow> PreviewWindow::Open(HWND owner,
                                                   const std::filesystem::path& directory,
                                                   const std::string& name, double maxDuration,
                                                   sampling::SaveMode saveMode,
                                                   char decimalSeparator, std::string& error) {
  sampling::InstanceDescription description;
  try {
    description = sampling::DescribeInstanceFile(directory / sampling::PathFromText(name),
                                                 maxDuration, decimalSeparator);
  } catch (const sampling::FileError& failure) {
    error = failure.what();
    return nullptr;
  }
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterClasses(instance, WindowProc, PlotProc)) {
    error = "Cannot open the preview window";
    return nullptr;
  }
  std::filesystem::path samplePath =
      sampling::SampleFilePath(sampling::OutputFolderFor(saveMode, directory, name), name);
  std::unique_ptr<PreviewWindow> preview(
      new PreviewWindow(std::move(description), maxDuration, std::move(samplePath)));
  const std::wstring title = Widen(name) + L" - Preview";
  const UINT dpi = GetDpiForWindow(owner);
  const auto scale = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
  if (CreateWindowExW(WS_EX_CONTROLPARENT, kPreviewClass, title.c_str(),
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                      scale(760), scale(600), owner, nullptr, instance, preview.get()) == nullptr) {
    error = "Cannot open the preview window";
    return nullptr;
  }
  preview->OnCreate(Widen(name));
  CentreOnOwner(preview->window_, owner);
  ShowWindow(preview->window_, SW_SHOWNORMAL);
  return preview;
}

LRESULT CALLBACK PreviewWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<PreviewWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<PreviewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT CALLBACK PreviewWindow::PlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    auto* self =
        reinterpret_cast<PreviewWindow*>(GetWindowLongPtrW(GetParent(window), GWLP_USERDATA));
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    if (self != nullptr) self->PaintPlot(dc, area);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT PreviewWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == table_ && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if ((change->uNewState & LVIS_SELECTED) != 0) ShowRow(change->iItem);
      }
      return 0;
    }
    case kScanDone:
      OnScanDone(static_cast<int>(wParam));
      return 0;
    case WM_COMMAND:
      // Escape, through the dialog keys of the message loop.
      if (LOWORD(wParam) == IDCANCEL) ShowWindow(window_, SW_HIDE);
      return 0;
    case WM_CLOSE:
      // The owner keeps the object; the window only hides until the next preview.
      ShowWindow(window_, SW_HIDE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void PreviewWindow::OnCreate(const std::wstring& heading) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const int dpi = static_cast<int>(GetDpiForWindow(window_));
  font_ = CreateFontW(-MulDiv(11, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                      DEFAULT_PITCH, L"Tahoma");
  heading_ = CreateWindowExW(0, WC_STATICW, heading.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0,
                             0, 0, 0, window_, nullptr, instance, nullptr);
  table_ = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 0, 0,
      0, window_, nullptr, instance, nullptr);
  ListView_SetExtendedListViewStyle(table_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  for (std::size_t i = 0; i < sampling::kDescriptionColumns.size(); ++i) {
    std::wstring title = Widen(sampling::kDescriptionColumns[i]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = MulDiv(i == 0 ? 110 : 66, dpi, 96);
    column.pszText = title.data();
    ListView_InsertColumn(table_, static_cast<int>(i), &column);
  }
  int index = 0;
  for (const sampling::RowDescription& row : description_.rows) {
    const auto cells = sampling::DescriptionCells(row);
    std::wstring first = Widen(cells[0]);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = first.data();
    ListView_InsertItem(table_, &item);
    for (std::size_t i = 1; i < cells.size(); ++i) {
      std::wstring text = Widen(cells[i]);
      ListView_SetItemText(table_, index, static_cast<int>(i), text.data());
    }
    ++index;
  }
  std::string messages;
  for (const std::string& line : description_.messages) messages += line + "\r\n";
  messages_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, Widen(messages).c_str(),
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0,
                              0, 0, window_, nullptr, instance, nullptr);
  note_ = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | SS_NOPREFIX | SS_ENDELLIPSIS, 0, 0, 0, 0,
                          window_, nullptr, instance, nullptr);
  plot_ = CreateWindowExW(WS_EX_CLIENTEDGE, kPlotClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                          window_, nullptr, instance, nullptr);
  for (HWND child : {heading_, table_, messages_, note_}) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  Layout();
  if (!description_.rows.empty()) SelectRow(0);
}

void PreviewWindow::SelectRow(int row) {
  ListView_SetItemState(table_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ShowRow(row);
}

void PreviewWindow::ShowRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= description_.rows.size() || row == shownRow_) {
    return;
  }
  shownRow_ = row;
  bars_.clear();
  InvalidateRect(plot_, nullptr, TRUE);
  StopScan();
  ++generation_;  // what an earlier scan posted is for another row
  const std::int64_t sampleLine = description_.rows[static_cast<std::size_t>(row)].sampleLine;
  if (sampleLine < 0) {
    Settle(L"");
    return;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(samplePath_, error)) {
    Settle(L"No sample file at " + Widen(sampling::PathText(samplePath_)) + L".");
    return;
  }
  scanning_ = true;
  Settle(L"Reading " + samplePath_.filename().native() + L" ...");
  stopScan_ = false;
  scan_ = std::thread(
      [this, generation = generation_, sampleLine, path = samplePath_, window = window_] {
        sampling::SampleLineScan scan;
        std::string failure;
        try {
          scan = sampling::ScanSampleFile(path, sampleLine, stopScan_);
        } catch (const std::exception& e) {
          failure = e.what();
        }
        if (scan.stopped) return;
        {
          std::lock_guard lock(scanMutex_);
          scanResult_ = std::move(scan);
          scanError_ = std::move(failure);
        }
        PostMessageW(window, kScanDone, static_cast<WPARAM>(generation), 0);
      });
}

void PreviewWindow::StopScan() {
  stopScan_ = true;
  if (scan_.joinable()) scan_.join();
  scanning_ = false;
}

void PreviewWindow::OnScanDone(int generation) {
  if (generation != generation_) return;
  if (scan_.joinable()) scan_.join();
  scanning_ = false;
  sampling::SampleLineScan scan;
  std::string failure;
  {
    std::lock_guard lock(scanMutex_);
    scan = std::move(scanResult_);
    failure = std::move(scanError_);
  }
  const std::wstring name = samplePath_.filename().native();
  if (!failure.empty()) {
    Settle(Widen(failure));
    return;
  }
  if (!scan.isSampleFile) {
    Settle(Widen(sampling::PathText(samplePath_)) + L" is not a sample file.");
    return;
  }
  if (scan.sampleLines != sampledRows_) {
    Settle(name + L" has " + std::to_wstring(scan.sampleLines) + L" sample lines, but " +
           std::to_wstring(sampledRows_) +
           L" rows of this file are sampled below this maximum: it was written from another "
           L"file or under another maximum.");
    return;
  }
  const frontend::PlotRange range = frontend::PlotRangeFor(
      description_.rows[static_cast<std::size_t>(shownRow_)].kept, maxDuration_);
  bars_ = frontend::Histogram(scan.values, range);
  InvalidateRect(plot_, nullptr, TRUE);
  std::wstring note = std::to_wstring(scan.values.size()) + L" samples from " + name + L".";
  const auto above = std::count_if(scan.values.begin(), scan.values.end(),
                                   [this](double v) { return !(v < maxDuration_); });
  if (above > 0) {
    note += L" " + std::to_wstring(above) +
            L" of them are not below this maximum: they were written under another one.";
  }
  if (scan.unreadableValues > 0) {
    note += L" " + std::to_wstring(scan.unreadableValues) + L" values of the line cannot be read.";
  }
  Settle(note);
}

void PreviewWindow::Settle(const std::wstring& note) {
  SetWindowTextW(note_, note.c_str());
  ShowWindow(note_, note.empty() ? SW_HIDE : SW_SHOW);
}

std::wstring PreviewWindow::SampleNote() const { return WindowText(note_); }

void PreviewWindow::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  const int dpi = static_cast<int>(GetDpiForWindow(window_));
  const auto s = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  const int width = client.right - s(12);
  const int tableHeight = (client.bottom - s(40)) * 2 / 5;
  const int messagesHeight = description_.messages.empty() ? 0 : s(48);
  MoveWindow(heading_, s(6), s(6), width, s(16), TRUE);
  MoveWindow(table_, s(6), s(26), width, tableHeight, TRUE);
  MoveWindow(messages_, s(6), s(30) + tableHeight, width, messagesHeight, TRUE);
  ShowWindow(messages_, messagesHeight > 0 ? SW_SHOW : SW_HIDE);
  const int noteTop = s(30) + tableHeight + (messagesHeight > 0 ? messagesHeight + s(4) : 0);
  MoveWindow(note_, s(6), noteTop, width, s(16), TRUE);
  const int plotTop = noteTop + s(20);
  MoveWindow(plot_, s(6), plotTop, width, client.bottom - plotTop - s(6), TRUE);
}

void PreviewWindow::PaintPlot(HDC dc, RECT area) const {
  if (shownRow_ < 0 || static_cast<std::size_t>(shownRow_) >= description_.rows.size()) return;
  const sampling::KeptDistribution& kept =
      description_.rows[static_cast<std::size_t>(shownRow_)].kept;
  SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  if (!kept.Sampleable()) {
    const std::wstring text =
        L"This row cannot be sampled below the maximum of " + TickText(maxDuration_) + L" minutes.";
    DrawTextW(dc, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  const frontend::PlotRange range = frontend::PlotRangeFor(kept, maxDuration_);
  const std::vector<frontend::CurvePoint> curve = frontend::DensityCurve(kept, range);
  double top = 0.0;
  for (const frontend::CurvePoint& point : curve) top = std::max(top, point.density);
  for (const frontend::HistogramBar& bar : bars_) top = std::max(top, bar.density);
  top = top > 0.0 ? 1.1 * top : 1.0;
  const double left = kMarginLeft;
  const double right = std::max(left + 1.0, double(area.right - kMarginRight));
  const double upper = kMarginTop;
  const double bottom = std::max(upper + 1.0, double(area.bottom - kMarginBottom));
  const auto toX = [&](double minutes) {
    return static_cast<int>(left +
                            (minutes - range.low) / (range.high - range.low) * (right - left));
  };
  const auto toY = [&](double density) {
    return static_cast<int>(bottom - density / top * (bottom - upper));
  };

  HPEN axisPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  HPEN curvePen = CreatePen(PS_SOLID, 2, RGB(0x1F, 0x4E, 0x9A));
  HPEN maximumPen = CreatePen(PS_DASH, 1, RGB(0xC8, 0x1E, 0x1E));
  HGDIOBJ old = SelectObject(dc, axisPen);
  MoveToEx(dc, static_cast<int>(left), static_cast<int>(upper), nullptr);
  LineTo(dc, static_cast<int>(left), static_cast<int>(bottom));
  LineTo(dc, static_cast<int>(right), static_cast<int>(bottom));
  for (const double tick : frontend::TickValues(range.low, range.high, 8)) {
    const int x = toX(tick);
    MoveToEx(dc, x, static_cast<int>(bottom), nullptr);
    LineTo(dc, x, static_cast<int>(bottom) + 4);
    const std::wstring text = TickText(tick);
    RECT label{x - 40, static_cast<int>(bottom) + 6, x + 40, static_cast<int>(bottom) + 22};
    DrawTextW(dc, text.c_str(), -1, &label, DT_CENTER | DT_SINGLELINE);
  }
  for (const double tick : frontend::TickValues(0.0, top, 4)) {
    const int y = toY(tick);
    MoveToEx(dc, static_cast<int>(left) - 4, y, nullptr);
    LineTo(dc, static_cast<int>(left), y);
    const std::wstring text = TickText(tick);
    RECT label{0, y - 8, static_cast<int>(left) - 6, y + 8};
    DrawTextW(dc, text.c_str(), -1, &label, DT_RIGHT | DT_SINGLELINE);
  }
  const std::wstring axis = L"minutes";
  RECT axisLabel{static_cast<int>(left), area.bottom - 18, static_cast<int>(right), area.bottom};
  DrawTextW(dc, axis.c_str(), -1, &axisLabel, DT_CENTER | DT_SINGLELINE);

  HBRUSH barBrush = CreateSolidBrush(RGB(0xA6, 0xCA, 0xF0));
  HPEN barPen = CreatePen(PS_SOLID, 1, RGB(0x85, 0xA2, 0xC0));
  SelectObject(dc, barPen);
  HGDIOBJ oldBrush = SelectObject(dc, barBrush);
  for (const frontend::HistogramBar& bar : bars_) {
    Rectangle(dc, toX(bar.low), toY(std::min(bar.density, top)), toX(bar.high) + 1,
              static_cast<int>(bottom));
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, curvePen);
  if (kept.IsPointMass()) {
    const int x = toX(kept.Median());
    MoveToEx(dc, x, static_cast<int>(bottom), nullptr);
    LineTo(dc, x, static_cast<int>(upper));
  } else {
    for (std::size_t i = 0; i < curve.size(); ++i) {
      const int x = toX(curve[i].minutes);
      const int y = toY(curve[i].density);
      if (i == 0) {
        MoveToEx(dc, x, y, nullptr);
      } else {
        LineTo(dc, x, y);
      }
    }
  }
  if (maxDuration_ > range.low && maxDuration_ < range.high) {
    SelectObject(dc, maximumPen);
    const int x = toX(maxDuration_);
    MoveToEx(dc, x, static_cast<int>(bottom), nullptr);
    LineTo(dc, x, static_cast<int>(upper));
  }
  SelectObject(dc, old);
  DeleteObject(axisPen);
  DeleteObject(curvePen);
  DeleteObject(maximumPen);
  DeleteObject(barPen);
  DeleteObject(barBrush);
}

}  // namespace win32
