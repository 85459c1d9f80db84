#include "ui/run_controller.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "frontend/run_progress.h"
#include "sampling/conversion/run_summary.h"
#include "sampling/platform/native_path.h"
#include "ui/program_text.h"

namespace ui {

// Takes the run's progress to the controller; runs on the worker thread.
class RunController::Sink : public frontend::ProgressSink {
 public:
  explicit Sink(RunController& controller) : controller_(controller) {}
  void Line(const std::string& text) override { controller_.PostMessage(text); }
  void Work(long long steps) override {
    controller_.PostWorkDone(steps, frontend::RunProgress::kWorkSteps);
  }
  bool StopRequested() override { return controller_.stopRequested_; }

 private:
  RunController& controller_;
};

RunController::RunController(sampling::RandomStream& stream, sampling::Converter convert,
                             QObject* parent)
    : QObject(parent), stream_(stream), convert_(std::move(convert)) {}

RunController::~RunController() {
  closing_ = true;
  stopRequested_ = true;
  if (worker_.joinable()) worker_.join();
}

void RunController::Start(sampling::RunPlan plan) {
  if (running_) return;
  // The previous run has posted its end, so its thread is finishing or done.
  if (worker_.joinable()) worker_.join();
  running_ = true;
  stopRequested_ = false;
  worker_ = std::thread([this, plan = std::move(plan)] { Work(plan); });
}

void RunController::Work(const sampling::RunPlan& plan) {
  Sink sink(*this);
  frontend::RunProgress observer(plan, sink);
  const sampling::RunOutcome outcome = sampling::RunBatch(plan, stream_, observer, convert_);
  if (!outcome.error.empty() && closing_) std::fprintf(stderr, "%s\n", outcome.error.c_str());
  const std::string summary = sampling::RunSummary(plan, outcome);
  QMetaObject::invokeMethod(
      this, [this, outcome, summary] { EndRun(outcome, summary); }, Qt::QueuedConnection);
}

void RunController::PostWorkDone(long long done, long long total) {
  QMetaObject::invokeMethod(
      this, [this, done, total] { emit WorkDone(done, total); }, Qt::QueuedConnection);
}

void RunController::PostMessage(const std::string& line) {
  std::lock_guard lock(pendingMutex_);
  pending_.append(QString::fromStdString(line));
  // One queued flush takes every line that arrives before it runs, so a file full of
  // unreadable rows costs a few updates of the memo, not one per row.
  if (flushPosted_) return;
  flushPosted_ = true;
  QMetaObject::invokeMethod(
      this, [this] { FlushMessages(); }, Qt::QueuedConnection);
}

bool RunController::FlushSomeMessages() {
  QStringList lines;
  bool more = false;
  {
    std::lock_guard lock(pendingMutex_);
    if (pending_.size() <= kMessagesPerFlush) {
      lines.swap(pending_);
    } else {
      lines = pending_.mid(0, kMessagesPerFlush);
      pending_.remove(0, kMessagesPerFlush);
      more = true;
    }
    flushPosted_ = more;
  }
  if (!lines.isEmpty()) emit MessagesArrived(lines);
  return more;
}

void RunController::FlushMessages() {
  // The rest waits for the next turn of the event loop, so the window keeps painting.
  if (FlushSomeMessages()) {
    QMetaObject::invokeMethod(
        this, [this] { FlushMessages(); }, Qt::QueuedConnection);
  }
}

void RunController::EndRun(const sampling::RunOutcome& outcome, const std::string& summary) {
  // Every message of the run comes before its end.
  if (FlushSomeMessages()) {
    QMetaObject::invokeMethod(
        this, [this, outcome, summary] { EndRun(outcome, summary); }, Qt::QueuedConnection);
    return;
  }
  running_ = false;
  emit Finished(outcome, summary);
}

}  // namespace ui
