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
  Button1_.SetText(Widen(frontend::ButtonCaption(state)));
  // Disabled while stopping, so no further click can arrive until the run has ended.
  Button1_.Enable(state != frontend::RunState::kStopping);
}

void MainWindow::Button1Click() {
  // While a run lasts, the button stops it instead of starting another.
  if (session_->IsRunning()) {
    session_->Stop();
    ShowRunState();
    return;
  }
  // Shown before Start, so the validating state is visible while the input is checked.
  session_->BeginValidation();
  ShowRunState();
  std::vector<std::string> names;
  // The names follow list order, taken from the selected indices.
  for (std::size_t i = 0; i < fileNames_.size(); ++i) {
    if (FileListBox1_.IsSelected(static_cast<int>(i))) names.push_back(fileNames_[i]);
  }
  const std::string_view error = session_->Start(
      {Narrow(NumSamplesLE_.Text()), Narrow(MaxDurationLE_.Text()), RadioGroup1_.Checked(),
       locale_.decimalSeparator, directory_, std::move(names), StreamPerTypeCB_.Checked()});
  if (!error.empty()) {
    presenter_.ShowError(window_, Widen(error));
    ShowRunState();
    return;
  }
  // The gauge restarts at 0 of RunProgress::kWorkSteps and is shown only once the run has started.
  SendMessageW(Gauge1_.Handle(), kGaugeSetMax, frontend::RunProgress::kWorkSteps, 0);
  SendMessageW(Gauge1_.Handle(), kGaugeSetProgress, 0, 0);
  Gauge1_.Show(true);
  SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
}

void MainWindow::TakeRunUpdate() {
  // Takes at most kMemoLinesPerTurn lines from the session in one go.
  const frontend::RunUpdate update = session_->TakeUpdate(kMemoLinesPerTurn);
  AppendMemo(update.lines);
  if (update.work) SendMessageW(Gauge1_.Handle(), kGaugeSetProgress, *update.work, 0);
  // The rest waits for the next turn of the message loop, so the window keeps painting.
  if (update.more) PostMessageW(window_, kRunUpdate, 0, 0);
  if (update.end) OnRunEnded(*update.end);
}

void MainWindow::AppendMemo(const std::vector<std::string>& lines) {
  std::vector<std::wstring> wide;
  wide.reserve(lines.size());
  for (const std::string& line : lines) wide.push_back(Widen(line));
  Memo1_.AppendLines(wide);
}

void MainWindow::OnRunEnded(const frontend::RunEnd& end) {
  AppendMemo({end.summary});
  Gauge1_.Show(false);
  ShowRunState();
  POINT point;
  GetCursorPos(&point);
  // The arrow is restored only when the pointer is over some window.
  if (WindowFromPoint(point) != nullptr) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  if (!end.outcome.error.empty()) {
    presenter_.ShowErrorReport(window_, Widen(frontend::ApplicationTitle(ExecutablePath())),
                               Widen(frontend::ReportText(end.outcome.error)));
  }
  ++runsEnded_;
  // Set when closing was asked for during the run, completing the close that OnClose put off.
  if (end.closeWindow) DestroyWindow(window_);
}

}  // namespace win32
