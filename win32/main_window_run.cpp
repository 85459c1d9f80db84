// A run: Go and STOP, the worker thread and what it posts, the memo.
#include <windows.h>

#include "win32/main_window.h"
// after windows.h, which it builds on
#include <commctrl.h>

#include <algorithm>

#include "control_ids.h"
#include "frontend/error_report.h"
#include "frontend/run_progress.h"
#include "frontend/run_request.h"
#include "frontend/run_session.h"
#include "frontend/window_texts.h"
#include "win32/folder_listing.h"
#include "win32/pie_gauge.h"
#include "win32/wide_text.h"
#include "window_internal.h"

namespace win32 {

namespace {

// Lines the memo takes in one turn of the message loop.
constexpr std::size_t kMemoLinesPerTurn = 2000;

}  // namespace

void MainWindow::ShowRunState() {
  const frontend::RunState state = session_->State();
  SetWindowTextW(controls_.Button1, Widen(frontend::ButtonCaption(state)).c_str());
  EnableWindow(controls_.Button1, state != frontend::RunState::kStopping);
}

void MainWindow::Button1Click() {
  const Controls& c = controls_;
  if (session_->IsRunning()) {
    session_->Stop();
    ShowRunState();
    return;
  }
  session_->BeginValidation();
  ShowRunState();
  int saveMode = -1;
  for (std::size_t i = 0; i < c.RadioItems.size(); ++i) {
    if (SendMessageW(c.RadioItems[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
      saveMode = static_cast<int>(i);
    }
  }
  std::vector<std::string> names;
  for (std::size_t i = 0; i < fileNames_.size(); ++i) {
    if (SendMessageW(c.FileListBox1, LB_GETSEL, i, 0) > 0) names.push_back(fileNames_[i]);
  }
  const std::string_view error =
      session_->Start({Narrow(WindowText(c.NumSamplesLE)), Narrow(WindowText(c.MaxDurationLE)),
                       saveMode, locale_.decimalSeparator, directory_, std::move(names),
                       SendMessageW(c.StreamPerTypeCB, BM_GETCHECK, 0, 0) == BST_CHECKED});
  if (!error.empty()) {
    presenter_.ShowError(window_, Widen(error));
    ShowRunState();
    return;
  }
  SendMessageW(c.Gauge1, kGaugeSetMax, frontend::RunProgress::kWorkSteps, 0);
  SendMessageW(c.Gauge1, kGaugeSetProgress, 0, 0);
  ShowWindow(c.Gauge1, SW_SHOW);
  SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
}

void MainWindow::TakeRunUpdate() {
  const frontend::RunUpdate update = session_->TakeUpdate(kMemoLinesPerTurn);
  AppendMemo(update.lines);
  if (update.work) SendMessageW(controls_.Gauge1, kGaugeSetProgress, *update.work, 0);
  // The rest waits for the next turn of the message loop, so the window keeps painting.
  if (update.more) PostMessageW(window_, kRunUpdate, 0, 0);
  if (update.end) OnRunEnded(*update.end);
}

void MainWindow::AppendMemo(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  std::wstring text;
  const int length = GetWindowTextLengthW(controls_.Memo1);
  for (const std::string& line : lines) {
    if (length > 0 || !text.empty()) text += L"\r\n";
    text += Widen(line);
  }
  SendMessageW(controls_.Memo1, EM_SETSEL, static_cast<WPARAM>(length), length);
  SendMessageW(controls_.Memo1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void MainWindow::OnRunEnded(const frontend::RunEnd& end) {
  AppendMemo({end.summary});
  ShowWindow(controls_.Gauge1, SW_HIDE);
  ShowRunState();
  POINT point;
  GetCursorPos(&point);
  if (WindowFromPoint(point) != nullptr) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  if (!end.outcome.error.empty()) {
    presenter_.ShowErrorReport(window_, Widen(frontend::ApplicationTitle(ExecutablePath())),
                               Widen(frontend::ReportText(end.outcome.error)));
  }
  ++runsEnded_;
  if (end.closeWindow) DestroyWindow(window_);
}

}  // namespace win32
