/*
 * Runs the program's main window. Create registers this window's class and the pie gauge class,
 * creates the window with this object as its creation parameter, then sizes and centres it.
 * HandleMessage sends each message through a table of handlers. Control notifications, context
 * menus and keys taken before dispatch go to the Control found for the window handle, and
 * left-button mouse messages drive the two splitters. The run session's callback only posts
 * kRunUpdate, so each update is read on the window's own thread in OnRunUpdate. Closing asks the
 * session first, and the window is destroyed at once or when the run ends.
 */
#include "win32/main_window.h"

#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "control_ids.h"
#include "frontend/error_report.h"
#include "frontend/run_request.h"
#include "frontend/window_texts.h"
#include "sampling/conversion/run_summary.h"
#include "win32/folder_listing.h"
#include "win32/pie_gauge.h"
#include "win32/preview_window.h"
#include "win32/wide_text.h"
#include "window_internal.h"

namespace win32 {

// GetModuleFileNameW returns the buffer size when the path was cut short, so the loop doubles the
// buffer (260, 520, ...) until the returned length is smaller than it. Resizing to that length
// drops the unused nulls. A return of 0 gives an empty path.
std::filesystem::path ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

namespace {

constexpr wchar_t kWindowClass[] = L"SampleGeneratorWindow";

// Lets a unique_ptr own a popup menu, so DestroyMenu runs on every way out of ShowFileMenu.
struct MenuDestroyer {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};

}  // namespace

// The session's callback only posts kRunUpdate to window_ as it is when the callback runs. Reading
// the update is left to OnRunUpdate on the window's thread.
MainWindow::MainWindow(Presenter& presenter, sampling::RandomStream& stream,
                       const sampling::LocaleSettingsData& locale, sampling::Converter convert)
    : presenter_(presenter),
      locale_(locale),
      session_(std::make_unique<frontend::RunSession>(
          stream, std::move(convert), [this] { PostMessageW(window_, kRunUpdate, 0, 0); })) {}

// Resetting preview_ before DestroyWindow removes the preview window while its owner still exists.
MainWindow::~MainWindow() {
  // The run ends before the window goes.
  session_.reset();
  preview_.reset();
  if (window_ != nullptr) {
    // Cleared so that destroying the window from here does not post a quit message in OnDestroy.
    quitOnClose_ = false;
    DestroyWindow(window_);
  }
}

// Returns false if either class cannot be registered or the window cannot be created. A class that
// is already registered counts as success, so a second window can be made. window_ and dpi_ are
// used below, so WM_CREATE must have set them by the time CreateWindowExW returns.
bool MainWindow::Create(const std::filesystem::path& folder, bool quitOnClose) {
  quitOnClose_ = quitOnClose;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterPieGauge(instance)) return false;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowThunk<MainWindow>;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one is how a class background names a system colour.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return false;
  }
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
  if (CreateWindowExW(exStyle, kWindowClass, Widen(frontend::kWindowCaption).c_str(), style,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                      instance, this) == nullptr) {
    return false;
  }
  // A client area of 722 x 508 at 96 DPI, centred on the work area of its monitor.
  RECT frame{0, 0, Scale(frontend::kDefaultClient.width), Scale(frontend::kDefaultClient.height)};
  // Grows the client rectangle by the caption and borders at the window's DPI, giving the outer
  // frame.
  AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, dpi_);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // For example, a work area from 0 to 1920 and a frame 750 wide give left = (1920 - 750) / 2 =
  // 585. A frame larger than the work area gets a negative offset.
  SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Runs after the controls exist. It fills the directory list, the drive selector and the file
  // list.
  SetDirectory(folder);
  return true;
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  static constexpr MessageHandler<MainWindow> kHandlers[] = {
      {WM_CREATE, &MainWindow::OnCreate},
      {WM_SIZE, &MainWindow::OnSize},
      {WM_GETMINMAXINFO, &MainWindow::OnGetMinMaxInfo},
      {WM_DPICHANGED, &MainWindow::OnDpiChanged},
      {WM_COMMAND, &MainWindow::OnCommand},
      {WM_CTLCOLORSTATIC, &MainWindow::OnControlColour},
      {WM_CTLCOLORBTN, &MainWindow::OnControlColour},
      {WM_ERASEBKGND, &MainWindow::OnEraseBackground},
      {WM_PRINTCLIENT, &MainWindow::OnEraseBackground},
      {WM_CONTEXTMENU, &MainWindow::OnContextMenu},
      {WM_SETCURSOR, &MainWindow::OnSetCursor},
      {WM_LBUTTONDOWN, &MainWindow::OnButtonDown},
      {WM_MOUSEMOVE, &MainWindow::OnMouseMove},
      {WM_LBUTTONUP, &MainWindow::OnButtonUp},
      {WM_CAPTURECHANGED, &MainWindow::OnCaptureChanged},
      {kRunUpdate, &MainWindow::OnRunUpdate},
      {WM_CLOSE, &MainWindow::OnClose},
      {WM_DESTROY, &MainWindow::OnDestroy},
  };
  return Dispatch(*this, window_, kHandlers, message, wParam, lParam);
}

std::optional<LRESULT> MainWindow::OnCreate(WPARAM, LPARAM) {
  MakeControls();
  return 0;
}

std::optional<LRESULT> MainWindow::OnSize(WPARAM, LPARAM) {
  Layout();
  return 0;
}

// WM_GETMINMAXINFO arrives during CreateWindowExW, before WM_CREATE has made the controls.
// Checking Memo1_ keeps MinimumFrame from running before dpi_ is set.
std::optional<LRESULT> MainWindow::OnGetMinMaxInfo(WPARAM, LPARAM minMax) {
  // Not before the window and its DPI are known.
  if (Memo1_.Handle() != nullptr) {
    const SIZE minimum = MinimumFrame();
    reinterpret_cast<MINMAXINFO*>(minMax)->ptMinTrackSize = {minimum.cx, minimum.cy};
  }
  return 0;
}

// The high word of wParam is the new DPI. Fonts are rebuilt before Layout so that it places
// controls at the new scale. SetWindowPos only brings WM_SIZE when the size changes, so Layout is
// also called directly.
std::optional<LRESULT> MainWindow::OnDpiChanged(WPARAM dpi, LPARAM suggested) {
  dpi_ = HIWORD(dpi);
  ApplyFonts();
  const RECT* frame = reinterpret_cast<const RECT*>(suggested);
  SetWindowPos(window_, nullptr, frame->left, frame->top, frame->right - frame->left,
               frame->bottom - frame->top, SWP_NOZORDER | SWP_NOACTIVATE);
  Layout();
  return 0;
}

// A nonzero lParam means a control sent the command.
std::optional<LRESULT> MainWindow::OnCommand(WPARAM idAndCode, LPARAM control) {
  const int id = LOWORD(idAndCode);
  if (control != 0) {
    // A control's notification goes to the control.
    if (Control* from = Control::FromHandle(reinterpret_cast<HWND>(control))) {
      from->OnCommand(HIWORD(idAndCode));
    }
    return 0;
  }
  // A menu command or a dialog key.
  if (id == kSelectAllCommand) Selectall1Click();
  // popupName_ was set by ShowFileMenu before its menu was shown.
  if (id == kPreviewCommand) OpenPreview(popupName_);
  if (id == IDOK) {
    // Enter goes to the control with the focus.
    if (Control* focus = Control::FromHandle(GetFocus())) focus->OnEnter();
  }
  return 0;
}

// The brush is a system brush, so it is never deleted.
std::optional<LRESULT> MainWindow::OnControlColour(WPARAM dc, LPARAM) {
  // Labels, radio items and the frame on the window's button-face colour.
  SetBkColor(reinterpret_cast<HDC>(dc), GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

std::optional<LRESULT> MainWindow::OnEraseBackground(WPARAM dc, LPARAM) {
  // Also what themed radio items ask for behind their text.
  RECT client;
  GetClientRect(window_, &client);
  FillRect(reinterpret_cast<HDC>(dc), &client, GetSysColorBrush(COLOR_BTNFACE));
  // Nonzero tells the system the background has been erased.
  return 1;
}

std::optional<LRESULT> MainWindow::OnContextMenu(WPARAM control, LPARAM screen) {
  if (Control* target = Control::FromHandle(reinterpret_cast<HWND>(control))) {
    target->OnContextMenu({GET_X_LPARAM(screen), GET_Y_LPARAM(screen)});
  }
  return 0;
}

std::optional<LRESULT> MainWindow::OnSetCursor(WPARAM target, LPARAM hit) {
  // The busy pointer that still takes clicks, over the whole window while a run lasts.
  if (session_->IsRunning()) {
    SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
    // TRUE stops further cursor handling. Returning std::nullopt in the other cases leaves the
    // cursor to the rest of the dispatch.
    return TRUE;
  }
  if (reinterpret_cast<HWND>(target) == window_ && LOWORD(hit) == HTCLIENT) {
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(window_, &point);
    if (SplitterAt(point.x) != 0) {
      SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
      return TRUE;
    }
  }
  return std::nullopt;
}

std::optional<LRESULT> MainWindow::OnButtonDown(WPARAM, LPARAM point) {
  // dragging_ is 0 for no drag, 1 for the splitter after panel 1 and 2 for the one before panel 3.
  // Capture keeps mouse moves coming while the pointer is outside the window.
  dragging_ = SplitterAt(GET_X_LPARAM(point));
  if (dragging_ != 0) SetCapture(window_);
  return 0;
}

std::optional<LRESULT> MainWindow::OnMouseMove(WPARAM, LPARAM point) {
  if (dragging_ != 0) DragSplitter(GET_X_LPARAM(point));
  return 0;
}

std::optional<LRESULT> MainWindow::OnButtonUp(WPARAM, LPARAM) {
  if (dragging_ != 0) ReleaseCapture();
  dragging_ = 0;
  return 0;
}

// Capture can also be lost without a button-up, for example on a task switch. Ending the drag here
// stops later moves from resizing the panels.
std::optional<LRESULT> MainWindow::OnCaptureChanged(WPARAM, LPARAM) {
  dragging_ = 0;
  return 0;
}

std::optional<LRESULT> MainWindow::OnRunUpdate(WPARAM, LPARAM) {
  TakeRunUpdate();
  return 0;
}

std::optional<LRESULT> MainWindow::OnClose(WPARAM, LPARAM) {
  // Closing during a run stops it; the window goes once the run has ended.
  const frontend::CloseAnswer answer = session_->RequestClose();
  // closeNow is set when no run is in progress. Otherwise ShowRunState shows the stopping state,
  // and OnRunEnded destroys the window if the run end asks for it.
  if (answer.closeNow) {
    DestroyWindow(window_);
    return 0;
  }
  ShowRunState();
  if (!answer.memoLine.empty()) AppendMemo({std::string(answer.memoLine)});
  return 0;
}

std::optional<LRESULT> MainWindow::OnDestroy(WPARAM, LPARAM) {
  preview_.reset();
  if (quitOnClose_) PostQuitMessage(0);
  return 0;
}

// The caret is the focused item. A value of -1, or one past the end after a reread, opens nothing.
void MainWindow::PreviewCaretFile() {
  const int caret = FileListBox1_.Caret();
  if (caret >= 0 && static_cast<std::size_t>(caret) < fileNames_.size()) {
    OpenPreview(fileNames_[static_cast<std::size_t>(caret)]);
  }
}

void MainWindow::ShowFileMenu(int item, POINT screen) {
  // Cleared so that a right-click outside the items greys out Preview.
  popupName_.clear();
  if (item >= 0 && static_cast<std::size_t>(item) < fileNames_.size()) {
    popupName_ = fileNames_[static_cast<std::size_t>(item)];
  }
  std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer> menu(CreatePopupMenu());
  AppendMenuW(menu.get(), MF_STRING | (popupName_.empty() ? MF_GRAYED : 0), kPreviewCommand,
              Widen(frontend::kPreview).c_str());
  AppendMenuW(menu.get(), MF_STRING, kSelectAllCommand,
              (Widen(frontend::kSelectAll) + L"\tCtrl+A").c_str());
  SetMenuDefaultItem(menu.get(), kPreviewCommand, FALSE);
  // Without TPM_RETURNCMD the chosen item reaches OnCommand as WM_COMMAND. OnCommand reads
  // popupName_, which therefore outlives the menu.
  TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON, screen.x, screen.y, 0, window_, nullptr);
}

Controls MainWindow::Parts() const {
  Controls c;
  c.DirectoryListBox1 = DirectoryListBox1_.Handle();
  c.DriveComboBox1 = DriveComboBox1_.Handle();
  c.Gauge1 = Gauge1_.Handle();
  c.Label1 = Label1_.Handle();
  c.FileListBox1 = FileListBox1_.Handle();
  c.FilterComboBox1 = FilterComboBox1_.Handle();
  c.NumSamplesLabel = NumSamplesLE_.Label().Handle();
  c.NumSamplesLE = NumSamplesLE_.Handle();
  c.RadioGroup1 = RadioGroup1_.Handle();
  // Stops at whichever is smaller, the fixed handle array or the group's item count.
  for (std::size_t i = 0; i < c.RadioItems.size() && i < RadioGroup1_.Size(); ++i) {
    c.RadioItems[i] = RadioGroup1_.Item(i).Handle();
  }
  c.MaxDurationLabel = MaxDurationLE_.Label().Handle();
  c.MaxDurationLE = MaxDurationLE_.Handle();
  c.StreamPerTypeCB = StreamPerTypeCB_.Handle();
  c.Button1 = Button1_.Handle();
  c.Memo1 = Memo1_.Handle();
  c.ToolTip = ToolTip_.Handle();
  return c;
}

// Returns true when the message was handled here. The control's own keys come first, then dialog
// keys in the preview, then in the main window.
bool MainWindow::PreTranslate(MSG& msg) {
  // A control's own keys first: Ctrl+A in the file list.
  if (Control* target = Control::FromHandle(msg.hwnd);
      target != nullptr && target->PreTranslate(msg)) {
    return true;
  }
  if (preview_ != nullptr && preview_->Handle() != nullptr &&
      IsDialogMessageW(preview_->Handle(), &msg)) {
    return true;
  }
  return window_ != nullptr && IsDialogMessageW(window_, &msg);
}

// Returns null for an empty name, for bad duration or save-mode input (shown as a plain error), or
// when the preview fails to open (shown as an error report titled from the executable's path). In
// each of those cases the current preview is left untouched. A successful open replaces, and so
// destroys, any earlier preview held in preview_.
PreviewWindow* MainWindow::OpenPreview(const std::string& name) {
  if (name.empty()) return nullptr;
  const frontend::PreviewSettings settings = frontend::ReadPreviewSettings(
      Narrow(MaxDurationLE_.Text()), RadioGroup1_.Checked(), locale_.decimalSeparator);
  if (!settings.error.empty()) {
    presenter_.ShowError(window_, Widen(settings.error));
    return nullptr;
  }
  std::string error;
  auto preview = PreviewWindow::Open(window_, directory_, name, settings.maxDuration,
                                     settings.saveMode, locale_.decimalSeparator, error);
  if (preview == nullptr) {
    presenter_.ShowErrorReport(window_, Widen(frontend::ApplicationTitle(ExecutablePath())),
                               Widen(frontend::ReportText(error)));
    return nullptr;
  }
  preview_ = std::move(preview);
  return preview_.get();
}

}  // namespace win32
