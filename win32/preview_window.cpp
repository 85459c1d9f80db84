/*
 * Shows an instance file in a window of its own: a table of its rows, the messages from reading
 * it, a note, and a plot of the shown row's kept distribution with a histogram of samples over it.
 * Open reads the file first, then registers the window classes, builds the object and creates the
 * window, which WindowThunk ties to the object before OnCreate fills in the children. The model
 * reports a new scan through a callback that only posts kScanDone, and the window takes the scan
 * when that message is handled. Settle recomputes bars_ and the note and invalidates the plot, and
 * PaintPlot draws from bars_ and the model. Closing only hides the window, so the object lives on
 * with its owner.
 */
#include "win32/preview_window.h"

#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include <algorithm>

#include "frontend/plot_frame.h"
#include "frontend/plot_geometry.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/files/file_error.h"
#include "sampling/files/file_names.h"
#include "sampling/platform/native_path.h"
#include "sampling/rows/sample_file_layout.h"
#include "win32/centred_window.h"
#include "win32/wide_text.h"
#include "window_internal.h"

namespace win32 {
namespace {

constexpr wchar_t kPreviewClass[] = L"SampleGeneratorPreview";
constexpr wchar_t kPlotClass[] = L"SampleGeneratorDensityPlot";
// WM_APP and above is the range an application may use for its own messages; HandleMessage routes
// this one to OnScanDone.
constexpr UINT kScanDone = WM_APP + 10;  // the model has a scan to take

// The same structure is used for both classes, so the plot class keeps every field not set again
// below. A class that already exists counts as success, so a second Open in the same process does
// not fail here.
bool RegisterClasses(HINSTANCE instance, WNDPROC window) {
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
  // The plot paints through its Canvas.
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kPlotClass;
  windowClass.hIcon = nullptr;
  // Both redraw flags repaint the whole plot on any resize, since the frame and its ticks are laid
  // out from the full area.
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

// The model's callback does nothing but post kScanDone, so the model never calls into the window
// itself; the work is done when the message is handled.
PreviewWindow::PreviewWindow(frontend::PreviewRequest request,
                             sampling::InstanceDescription description)
    : model_(std::make_unique<frontend::PreviewModel>(
          std::move(request), std::move(description),
          [this] { PostMessageW(window_, kScanDone, 0, 0); })) {}

PreviewWindow::~PreviewWindow() {
  // The scan ends before the window goes.
  model_.reset();
  // WindowThunk sets window_ to null at WM_NCDESTROY, so a window that is already gone is not
  // destroyed a second time.
  if (window_ != nullptr) DestroyWindow(window_);
}

// Returns null with error filled in on any failure. The file is described before anything is
// created, so a file that cannot be read opens no window.
std::unique_ptr<PreviewWindow> PreviewWindow::Open(HWND owner,
                                                   const std::filesystem::path& directory,
                                                   const std::string& name, double maxDuration,
                                                   sampling::SaveMode saveMode,
                                                   char decimalSeparator, std::string& error) {
  sampling::InstanceDescription description;
  try {
    // A name with a drive or a stream in it is refused, not read from elsewhere.
    description = sampling::DescribeInstanceFile(sampling::FileInFolder(directory, name),
                                                 maxDuration, decimalSeparator);
  } catch (const sampling::FileError& failure) {
    error = failure.what();
    return nullptr;
  }
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // preview.get() goes to CreateWindowExW as the creation parameter, so WM_NCCREATE sets window_
  // before CreateWindowExW returns and OnCreate can use it.
  if (!RegisterClasses(instance, WindowThunk<PreviewWindow>)) {
    error = "Cannot open the preview window";
    return nullptr;
  }
  std::unique_ptr<PreviewWindow> preview(
      new PreviewWindow({directory, name, maxDuration, saveMode}, std::move(description)));
  const std::wstring title = Widen(preview->model_->Title());
  // The new window has no DPI of its own yet, so the owner's is used; 96 is 100%, and at 144 dpi
  // scale(760) gives 1140.
  const UINT dpi = GetDpiForWindow(owner);
  const auto scale = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
  if (CreateWindowExW(WS_EX_CONTROLPARENT, kPreviewClass, title.c_str(),
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                      scale(760), scale(600), owner, nullptr, instance, preview.get()) == nullptr) {
    error = "Cannot open the preview window";
    return nullptr;
  }
  preview->OnCreate(Widen(preview->model_->Heading()));
  CentreOnOwner(preview->window_, owner);
  ShowWindow(preview->window_, SW_SHOWNORMAL);
  return preview;
}

// Every handler answers 0, so none of these messages falls through to DefWindowProcW. Handling
// WM_CLOSE keeps DefWindowProcW from destroying the window.
LRESULT PreviewWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  static constexpr MessageHandler<PreviewWindow> kHandlers[] = {
      {WM_SIZE, &PreviewWindow::OnSize},       {WM_NOTIFY, &PreviewWindow::OnNotify},
      {kScanDone, &PreviewWindow::OnScanDone}, {WM_COMMAND, &PreviewWindow::OnCommand},
      {WM_CLOSE, &PreviewWindow::OnClose},
  };
  return Dispatch(*this, window_, kHandlers, message, wParam, lParam);
}

std::optional<LRESULT> PreviewWindow::OnSize(WPARAM, LPARAM) {
  Layout();
  return 0;
}

std::optional<LRESULT> PreviewWindow::OnNotify(WPARAM, LPARAM header) {
  const auto* from = reinterpret_cast<const NMHDR*>(header);
  // A notification from a child that maps to a Control is passed to that control; any other is
  // answered with 0.
  if (Control* control = Control::FromHandle(from->hwndFrom)) return control->OnNotify(*from);
  return 0;
}

std::optional<LRESULT> PreviewWindow::OnScanDone(WPARAM, LPARAM) {
  // Settle runs only when TakeScan returns true.
  if (model_->TakeScan()) Settle();
  return 0;
}

std::optional<LRESULT> PreviewWindow::OnCommand(WPARAM idAndCode, LPARAM) {
  // Escape, through the dialog keys of the message loop.
  if (LOWORD(idAndCode) == IDCANCEL) ShowWindow(window_, SW_HIDE);
  return 0;
}

std::optional<LRESULT> PreviewWindow::OnClose(WPARAM, LPARAM) {
  // The owner keeps the object; the window only hides until the next preview.
  ShowWindow(window_, SW_HIDE);
  return 0;
}

void PreviewWindow::OnCreate(const std::wstring& heading) {
  const int dpi = static_cast<int>(GetDpiForWindow(window_));
  // The font is 11 pixels at 96 dpi, so at 120 dpi MulDiv(11, 120, 96) rounds 13.75 to 14.
  font_ = MakeFont(MulDiv(11, dpi, 96));
  heading_.Create(window_, WC_STATICW, heading, WS_CHILD | WS_VISIBLE | SS_NOPREFIX);
  table_.Create(window_);
  // The columns are fitted to their texts in the font they are shown in.
  table_.SetFont(font_.get());
  table_.onSelect = [this](int row) { ShowRow(row); };
  for (const frontend::PreviewColumn& column : frontend::kPreviewColumns) {
    table_.AddColumn(Widen(column.caption), column.alignRight, MulDiv(66, dpi, 96));
  }
  const frontend::PreviewModel& model = *model_;
  for (std::size_t row = 0; row < model.Description().rows.size(); ++row) {
    std::vector<std::wstring> cells;
    for (const std::string& cell : model.Cells(row)) cells.push_back(Widen(cell));
    table_.AddRow(cells);
  }
  // Fitting comes after the font is set and every row is added, so each width covers the widest
  // cell.
  table_.FitColumns();
  std::string messages;
  // A multi-line edit control breaks lines only at CR LF, so "a\nb" becomes "a\r\nb".
  for (const char c : model.Messages()) {
    if (c == '\n') messages += '\r';
    messages += c;
  }
  messages_.Create(window_, WC_EDITW, Widen(messages),
                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                   WS_EX_CLIENTEDGE);
  // The note is created hidden; Settle shows it only when it has text.
  note_.Create(window_, WC_STATICW, L"", WS_CHILD | SS_NOPREFIX | SS_ENDELLIPSIS);
  plot_.Create(window_, kPlotClass);
  plot_.onPaint = [this](HDC dc, RECT area) { PaintPlot(dc, area); };
  for (Control* child : std::initializer_list<Control*>{&heading_, &messages_, &note_}) {
    child->SetFont(font_.get());
  }
  // Layout comes before a row is shown, so the plot already has its size when it is first
  // invalidated.
  Layout();
  // A negative FirstRow means there is no row to select, and Settle still sets the note and clears
  // bars_.
  if (model.FirstRow() >= 0) {
    SelectRow(model.FirstRow());
  } else {
    Settle();
  }
}

// ShowRow returns at once for the row already shown, so it does nothing more if selecting in the
// table has already shown the row.
void PreviewWindow::SelectRow(int row) {
  table_.Select(row);
  ShowRow(row);
}

void PreviewWindow::ShowRow(int row) {
  // A negative row, such as a cleared selection, is ignored, and choosing the shown row again
  // neither redraws nor calls into the model.
  if (row < 0 || row == model_->ShownRow()) return;
  model_->ShowRow(row);
  Settle();
}

void PreviewWindow::Settle() {
  const frontend::PreviewModel& model = *model_;
  bars_.clear();
  if (!model.Samples().empty()) {
    // The histogram uses the same PlotRangeFor as PaintPlot, so the bars line up with the curve on
    // the same axis.
    const frontend::PlotRange range = frontend::PlotRangeFor(
        model.Description().rows[static_cast<std::size_t>(model.ShownRow())].kept,
        model.Request().maxDuration);
    bars_ = frontend::Histogram(model.Samples(), range);
  }
  InvalidateRect(plot_.Handle(), nullptr, TRUE);
  // The plot has no legend: the samples' caption goes before the note.
  std::string note = model.SamplesCaption();
  // With caption A and note B the result is "A. B"; with caption alone it is "A.", and with note
  // alone it is "B".
  if (!note.empty()) note += '.';
  if (!note.empty() && !model.Note().empty()) note += ' ';
  note += model.Note();
  note_.SetText(Widen(note));
  note_.Show(!note.empty());
}

std::wstring PreviewWindow::SampleNote() const { return note_.Text(); }

// The children are stacked top to bottom. At 96 dpi in a 760 by 560 client: width 748, table
// height (560 - 40) * 2 / 5 = 208, messages at 252 and 48 high, note at 304, plot at 324 and 230
// high.
void PreviewWindow::Layout() {
  RECT client;
  GetClientRect(window_, &client);
  const int dpi = static_cast<int>(GetDpiForWindow(window_));
  const auto s = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  const int width = client.right - s(12);
  const int tableHeight = (client.bottom - s(40)) * 2 / 5;
  // With no messages the edit control gets zero height and is hidden, and the note moves up to
  // just below the table.
  const int messagesHeight = model_->Description().messages.empty() ? 0 : s(48);
  // The heading's two lines.
  heading_.Move(s(6), s(6), width, s(30));
  table_.Move(s(6), s(40), width, tableHeight);
  messages_.Move(s(6), s(44) + tableHeight, width, messagesHeight);
  messages_.Show(messagesHeight > 0);
  const int noteTop = s(44) + tableHeight + (messagesHeight > 0 ? messagesHeight + s(4) : 0);
  note_.Move(s(6), noteTop, width, s(16));
  const int plotTop = noteTop + s(20);
  plot_.Move(s(6), plotTop, width, client.bottom - plotTop - s(6));
}

void PreviewWindow::PaintPlot(HDC dc, RECT area) const {
  const int shownRow = model_->ShownRow();
  // With no row shown, nothing is drawn on the window background.
  if (shownRow < 0) return;
  const double maxDuration = model_->Request().maxDuration;
  const sampling::KeptDistribution& kept =
      model_->Description().rows[static_cast<std::size_t>(shownRow)].kept;
  const SelectedObject font(dc, font_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  if (!kept.Sampleable()) {
    const std::wstring text = Widen(frontend::CannotBeSampledText(kept, maxDuration));
    // The first DrawTextW only measures the wrapped text at the plot's width; the second draws it
    // shifted down by half the height left over, so text 40 high in an area 230 high starts 95
    // down.
    RECT box{0, 0, area.right, 0};
    DrawTextW(dc, text.c_str(), -1, &box, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    const int shift = (area.bottom - box.bottom) / 2;
    box = {area.left, area.top + shift, area.right, area.bottom};
    DrawTextW(dc, text.c_str(), -1, &box, DT_CENTER | DT_WORDBREAK);
    return;
  }
  const int dpi = static_cast<int>(GetDpiForWindow(plot_.Handle()));
  const auto s = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  const frontend::PlotRange range = frontend::PlotRangeFor(kept, maxDuration);
  const std::vector<frontend::CurvePoint> curve = frontend::DensityCurve(kept, range);
  // The frame's vertical scale comes from the top of the curve and the bars together, so the
  // tallest of either fits.
  const frontend::PlotFrame frame(area.right, area.bottom, range, frontend::TopData(curve, bars_),
                                  dpi);
  const auto toX = [&](double minutes) { return static_cast<int>(frame.X(minutes)); };
  const auto toY = [&](double density) { return static_cast<int>(frame.Y(density)); };
  const int left = static_cast<int>(frame.Left());
  const int right = static_cast<int>(frame.Right());
  const int upper = static_cast<int>(frame.Top());
  const int bottom = static_cast<int>(frame.Bottom());
  const auto colour = [](frontend::PlotColour c) { return RGB(c.red, c.green, c.blue); };

  const GdiObject<HPEN> axisPenObject(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT)));
  const GdiObject<HPEN> curvePenObject(CreatePen(PS_SOLID, s(2), colour(frontend::kCurveColour)));
  const GdiObject<HPEN> maximumPenObject(CreatePen(PS_DASH, 1, colour(frontend::kMaximumColour)));
  const GdiObject<HBRUSH> barBrushObject(CreateSolidBrush(colour(frontend::kHistogramColour)));
  const GdiObject<HPEN> barPenObject(
      CreatePen(PS_SOLID, 1, colour(frontend::kHistogramEdgeColour)));
  const HPEN curvePen = curvePenObject.get();
  const HPEN maximumPen = maximumPenObject.get();
  const HBRUSH barBrush = barBrushObject.get();
  const HPEN barPen = barPenObject.get();
  // The pen and brush of the context come back before the objects go.
  const SelectedObject pen(dc, axisPenObject.get());
  const SelectedObject brush(dc, GetStockObject(NULL_BRUSH));
  // Rectangle leaves out its right and bottom edges, so one is added to draw the frame's lines on
  // right and bottom themselves.
  Rectangle(dc, left, upper, right + 1, bottom + 1);
  for (const double tick : frame.MinuteTicks()) {
    const int x = toX(tick);
    MoveToEx(dc, x, bottom, nullptr);
    LineTo(dc, x, bottom + s(4));
    const std::wstring text = Widen(frontend::TickText(tick));
    RECT label{x - s(40), bottom + s(6), x + s(40), bottom + s(22)};
    DrawTextW(dc, text.c_str(), -1, &label, DT_CENTER | DT_SINGLELINE);
  }
  const std::wstring minutes = Widen(frontend::kMinutesLabel);
  RECT axisLabel{left, area.bottom - s(18), right, area.bottom};
  DrawTextW(dc, minutes.c_str(), -1, &axisLabel, DT_CENTER | DT_SINGLELINE);
  if (!kept.IsPointMass()) {  // a density without a height of its own
    for (const double tick : frame.DensityTicks()) {
      const int y = toY(tick);
      MoveToEx(dc, left - s(4), y, nullptr);
      LineTo(dc, left, y);
      const std::wstring text = Widen(frontend::TickText(tick));
      RECT label{0, y - s(8), left - s(6), y + s(8)};
      DrawTextW(dc, text.c_str(), -1, &label, DT_RIGHT | DT_SINGLELINE);
    }
    const std::wstring perMinute = Widen(frontend::kPerMinuteLabel);
    RECT perMinuteLabel{s(4), upper - s(22), right, upper - s(4)};
    DrawTextW(dc, perMinute.c_str(), -1, &perMinuteLabel, DT_LEFT | DT_SINGLELINE | DT_BOTTOM);
  }

  // Inside the axes only.
  const GdiObject<HRGN> clip(CreateRectRgn(left + 1, upper + 1, right, bottom));
  // SelectClipRgn uses a copy of the region, so clip may be deleted while the clip still holds.
  SelectClipRgn(dc, clip.get());
  SelectObject(dc, barPen);
  SelectObject(dc, barBrush);
  for (const frontend::HistogramBar& bar : bars_) {
    // Each bar spans low to high in minutes and runs from its density down to the axis; the one
    // added on the right closes the gap to the next bar.
    Rectangle(dc, toX(bar.low), toY(bar.density), toX(bar.high) + 1, bottom);
  }
  SelectObject(dc, curvePen);
  // A point mass has no curve to draw, so it is a vertical line at its median, full height.
  if (kept.IsPointMass()) {
    const int x = toX(kept.Median());
    MoveToEx(dc, x, bottom, nullptr);
    LineTo(dc, x, upper);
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
  // The dashed maximum is drawn only when it falls strictly inside the plotted range.
  if (maxDuration > range.low && maxDuration < range.high) {
    SelectObject(dc, maximumPen);
    const int x = toX(maxDuration);
    MoveToEx(dc, x, bottom, nullptr);
    LineTo(dc, x, upper);
  }
  // The clip is removed so the legend above the axes can be drawn.
  SelectClipRgn(dc, nullptr);

  // The legend, right to left above the axes.
  int x = right;
  const int y = upper - s(22);
  // The samples' caption goes to Legend only when bars are drawn.
  const std::string caption = bars_.empty() ? std::string() : model_->SamplesCaption();
  for (const frontend::LegendEntry& entry : frontend::Legend(kept, maxDuration, range, caption)) {
    const std::wstring label = Widen(entry.label);
    SIZE size{};
    GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
    x -= size.cx;
    RECT text{x, y, x + size.cx, upper - s(4)};
    DrawTextW(dc, label.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
    x -= s(22);
    // The swatches are centred on the text's line, whose bottom is at upper - s(4).
    const int middle = upper - s(4) - size.cy / 2;
    switch (entry.swatch) {
      case frontend::LegendEntry::Swatch::kMaximum:
        SelectObject(dc, maximumPen);
        MoveToEx(dc, x + s(8), middle - s(6), nullptr);
        LineTo(dc, x + s(8), middle + s(6));
        break;
      case frontend::LegendEntry::Swatch::kHistogram:
        SelectObject(dc, barPen);
        SelectObject(dc, barBrush);
        Rectangle(dc, x, middle - s(4), x + s(16), middle + s(4));
        break;
      case frontend::LegendEntry::Swatch::kCurve:
        SelectObject(dc, curvePen);
        MoveToEx(dc, x, middle, nullptr);
        LineTo(dc, x + s(16), middle);
        break;
      case frontend::LegendEntry::Swatch::kNone:
        break;
    }
    x -= s(14);
  }
}

}  // namespace win32
