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

std::wstring WindowText(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  const int length = GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return text;
}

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

struct MenuDestroyer {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};

}  // namespace

MainWindow::MainWindow(Presenter& presenter, sampling::RandomStream& stream,
                       const sampling::LocaleSettingsData& locale, sampling::Converter convert)
    : presenter_(presenter),
      locale_(locale),
      session_(std::make_unique<frontend::RunSession>(
          stream, std::move(convert), [this] { PostMessageW(window_, kRunUpdate, 0, 0); })) {}

MainWindow::~MainWindow() {
  // The run ends before the window goes.
  session_.reset();
  preview_.reset();
  if (window_ != nullptr) {
    quitOnClose_ = false;
    DestroyWindow(window_);
  }
}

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
  AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, dpi_);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetDirectory(folder);
  return true;
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_SIZE:
      Layout();
      return 0;
    case WM_GETMINMAXINFO:
      // Not before the window and its DPI are known.
      if (controls_.Memo1 != nullptr) {
        const SIZE minimum = MinimumFrame();
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {minimum.cx, minimum.cy};
      }
      return 0;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wParam);
      ApplyFonts();
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Layout();
      return 0;
    }
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Labels, radio items and the frame on the window's button-face colour.
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT: {
      // Also what themed radio items ask for behind their text.
      RECT client;
      GetClientRect(window_, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CONTEXTMENU:
      OnContextMenu(reinterpret_cast<HWND>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_SETCURSOR:
      // The busy pointer that still takes clicks, over the whole window while a run lasts.
      if (session_->IsRunning()) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      if (reinterpret_cast<HWND>(wParam) == window_ && LOWORD(lParam) == HTCLIENT) {
        POINT point;
        GetCursorPos(&point);
        ScreenToClient(window_, &point);
        if (SplitterAt(point.x) != 0) {
          SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
          return TRUE;
        }
      }
      break;
    case WM_LBUTTONDOWN:
      dragging_ = SplitterAt(GET_X_LPARAM(lParam));
      if (dragging_ != 0) SetCapture(window_);
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_ != 0) DragSplitter(GET_X_LPARAM(lParam));
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (dragging_ != 0 && message == WM_LBUTTONUP) ReleaseCapture();
      dragging_ = 0;
      return 0;
    case kRunUpdate:
      TakeRunUpdate();
      return 0;
    case WM_CLOSE: {
      // Closing during a run stops it; the window goes once the run has ended.
      const frontend::CloseAnswer answer = session_->RequestClose();
      if (answer.closeNow) {
        DestroyWindow(window_);
        return 0;
      }
      ShowRunState();
      if (!answer.memoLine.empty()) AppendMemo({std::string(answer.memoLine)});
      return 0;
    }
    case WM_DESTROY:
      preview_.reset();
      if (quitOnClose_) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::OnCommand(int id, int code, HWND control) {
  const Controls& c = controls_;
  if (control == nullptr) {  // a menu command or a dialog key
    if (id == kSelectAllCommand) Selectall1Click();
    if (id == kPreviewCommand) OpenPreview(popupName_);
    if (id == IDOK) {
      // Enter opens the highlighted folder, or previews the current file.
      const HWND focus = GetFocus();
      if (focus == c.DirectoryListBox1) OpenHighlightedFolder();
      if (focus == c.FileListBox1) {
        const auto caret = SendMessageW(c.FileListBox1, LB_GETCARETINDEX, 0, 0);
        if (caret >= 0 && static_cast<std::size_t>(caret) < fileNames_.size()) {
          OpenPreview(fileNames_[static_cast<std::size_t>(caret)]);
        }
      }
    }
    return;
  }
  if (control == c.Button1 && code == BN_CLICKED) Button1Click();
  if (control == c.DirectoryListBox1 && code == LBN_DBLCLK) OpenHighlightedFolder();
  if (control == c.FileListBox1 && code == LBN_DBLCLK) {
    const auto caret = SendMessageW(c.FileListBox1, LB_GETCARETINDEX, 0, 0);
    if (caret >= 0 && static_cast<std::size_t>(caret) < fileNames_.size()) {
      OpenPreview(fileNames_[static_cast<std::size_t>(caret)]);
    }
  }
  if (control == c.DriveComboBox1 && code == CBN_SELCHANGE) {
    const auto index = SendMessageW(control, CB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<std::size_t>(index) < places_.size()) {
      SetDirectory(places_[static_cast<std::size_t>(index)].folder);
    }
  }
  if (control == c.FilterComboBox1 && code == CBN_SELCHANGE) {
    const auto index = SendMessageW(control, CB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<std::size_t>(index) < frontend::kFileFilters.size()) {
      mask_ = frontend::kFileFilters[static_cast<std::size_t>(index)].mask;
      RereadFiles();
    }
  }
}

void MainWindow::OnContextMenu(HWND control, POINT screen) {
  const HWND list = controls_.FileListBox1;
  if (control != list) return;
  // The file under the pointer, else the current one; the selection stays as it is.
  popupName_.clear();
  LRESULT index = -1;
  if (screen.x == -1 && screen.y == -1) {
    RECT item;
    index = SendMessageW(list, LB_GETCARETINDEX, 0, 0);
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(std::max<LRESULT>(index, 0)),
                 reinterpret_cast<LPARAM>(&item));
    screen = {item.left, item.bottom};
    ClientToScreen(list, &screen);
  } else {
    POINT point = screen;
    ScreenToClient(list, &point);
    const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    index = HIWORD(hit) == 0 ? LOWORD(hit) : SendMessageW(list, LB_GETCARETINDEX, 0, 0);
  }
  if (index >= 0 && static_cast<std::size_t>(index) < fileNames_.size()) {
    popupName_ = fileNames_[static_cast<std::size_t>(index)];
  }
  std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer> menu(CreatePopupMenu());
  AppendMenuW(menu.get(), MF_STRING | (popupName_.empty() ? MF_GRAYED : 0), kPreviewCommand,
              Widen(frontend::kPreview).c_str());
  AppendMenuW(menu.get(), MF_STRING, kSelectAllCommand,
              (Widen(frontend::kSelectAll) + L"\tCtrl+A").c_str());
  SetMenuDefaultItem(menu.get(), kPreviewCommand, FALSE);
  TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON, screen.x, screen.y, 0, window_, nullptr);
}

bool MainWindow::PreTranslate(MSG& msg) {
  // Ctrl+A selects the files only while the list has the focus.
  if (msg.message == WM_KEYDOWN && msg.wParam == 'A' && msg.hwnd == controls_.FileListBox1 &&
      GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
    Selectall1Click();
    return true;
  }
  if (preview_ != nullptr && preview_->Handle() != nullptr &&
      IsDialogMessageW(preview_->Handle(), &msg)) {
    return true;
  }
  return window_ != nullptr && IsDialogMessageW(window_, &msg);
}

PreviewWindow* MainWindow::OpenPreview(const std::string& name) {
  if (name.empty()) return nullptr;
  int saveMode = -1;
  for (std::size_t i = 0; i < controls_.RadioItems.size(); ++i) {
    if (SendMessageW(controls_.RadioItems[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
      saveMode = static_cast<int>(i);
    }
  }
  const frontend::PreviewSettings settings = frontend::ReadPreviewSettings(
      Narrow(WindowText(controls_.MaxDurationLE)), saveMode, locale_.decimalSeparator);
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
