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
#include "frontend/window_texts.h"
#include "sampling/conversion/run_summary.h"
#include "win32/folder_listing.h"
#include "win32/pie_gauge.h"
#include "win32/wide_text.h"
#include "window_internal.h"

namespace win32 {

// Takes the run's progress to the window; runs on the worker thread.
class MainWindow::Sink : public frontend::ProgressSink {
 public:
  explicit Sink(MainWindow& window) : window_(window) {}
  void Line(const std::string& text) override { window_.PostLine(text); }
  void Work(long long steps) override {
    PostMessageW(window_.window_, kWorkDone, static_cast<WPARAM>(steps), 0);
  }
  bool StopRequested() override { return window_.stopRequested_; }

 private:
  MainWindow& window_;
};

void MainWindow::StopRun() {
  stopRequested_ = true;
  // The stop is taken: the button says so until the run has ended.
  SetWindowTextW(controls_.Button1, Widen(frontend::kStoppingCaption).c_str());
  EnableWindow(controls_.Button1, FALSE);
}

void MainWindow::Button1Click() {
  const Controls& c = controls_;
  if (running_) {
    StopRun();
    return;
  }
  SetWindowTextW(c.Button1, Widen(frontend::kStopCaption).c_str());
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
  frontend::RunRequest request = frontend::ReadRunRequest(
      {Narrow(WindowText(c.NumSamplesLE)), Narrow(WindowText(c.MaxDurationLE)), saveMode,
       locale_.decimalSeparator, directory_, std::move(names),
       SendMessageW(c.StreamPerTypeCB, BM_GETCHECK, 0, 0) == BST_CHECKED});
  if (!request.plan) {
    presenter_.ShowError(window_, Widen(request.error));
    SetWindowTextW(c.Button1, Widen(frontend::kGoCaption).c_str());
    return;
  }
  SendMessageW(c.Gauge1, kGaugeSetMax, frontend::RunProgress::kWorkSteps, 0);
  SendMessageW(c.Gauge1, kGaugeSetProgress, 0, 0);
  ShowWindow(c.Gauge1, SW_SHOW);
  running_ = true;
  stopRequested_ = false;
  SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
  if (worker_.joinable()) worker_.join();
  worker_ = std::thread([this, plan = std::move(*request.plan)] { Work(plan); });
}

void MainWindow::Work(sampling::RunPlan plan) {
  Sink sink(*this);
  frontend::RunProgress observer(plan, sink);
  sampling::RunOutcome outcome = sampling::RunBatch(plan, stream_, observer, convert_);
  std::string summary = sampling::RunSummary(plan, outcome);
  {
    std::lock_guard lock(pendingMutex_);
    outcome_ = std::move(outcome);
    summary_ = std::move(summary);
  }
  PostMessageW(window_, kRunEnded, 0, 0);
}

void MainWindow::PostLine(const std::string& line) {
  std::lock_guard lock(pendingMutex_);
  pendingLines_.push_back(line);
  // One posted flush takes every line that arrives before it runs.
  if (flushPosted_) return;
  flushPosted_ = true;
  PostMessageW(window_, kMessagesPending, 0, 0);
}

void MainWindow::FlushMessages() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(pendingMutex_);
    lines.swap(pendingLines_);
    flushPosted_ = false;
  }
  AppendMemo(lines);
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

void MainWindow::OnRunEnded() {
  if (worker_.joinable()) worker_.join();
  FlushMessages();
  AppendMemo({summary_});
  const Controls& c = controls_;
  ShowWindow(c.Gauge1, SW_HIDE);
  EnableWindow(c.Button1, TRUE);
  SetWindowTextW(c.Button1, Widen(frontend::kGoCaption).c_str());
  running_ = false;
  POINT point;
  GetCursorPos(&point);
  if (WindowFromPoint(point) != nullptr) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  if (!outcome_.error.empty()) {
    presenter_.ShowErrorReport(window_, Widen(frontend::ApplicationTitle(ExecutablePath())),
                               Widen(frontend::ReportText(outcome_.error)));
  }
  ++runsEnded_;
  if (closeWanted_) DestroyWindow(window_);
}

}  // namespace win32
