#include "ui/run_controller.h"

#include <cstdio>
#include <exception>

#include "ui/program_text.h"
#include "ui/run_summary.h"

namespace ui {

// Forwards a conversion's messages and the stop flag; runs on the worker thread.
class RunController::Observer : public sampling::ConversionObserver {
 public:
  explicit Observer(RunController& controller) : controller_(controller) {}
  void Message(const std::string& line) override { controller_.PostMessage(line); }
  bool StopRequested() override { return controller_.stopRequested_; }

 private:
  RunController& controller_;
};

RunController::RunController(sampling::RandomStream& stream, Converter convert, QObject* parent)
    : QObject(parent), stream_(stream), convert_(std::move(convert)) {}

RunController::~RunController() {
  closing_ = true;
  if (worker_.joinable()) worker_.join();
}

void RunController::Start(RunPlan plan) {
  if (running_) return;
  // The previous run has posted its end, so its thread is finishing or done.
  if (worker_.joinable()) worker_.join();
  running_ = true;
  stopRequested_ = false;
  worker_ = std::thread([this, plan = std::move(plan)] { Work(plan); });
}

void RunController::Work(const RunPlan& plan) {
  Observer observer(*this);
  RunOutcome outcome;
  for (const std::string& name : plan.names) {
    if (stopRequested_) {
      outcome.stopped = true;
      break;
    }
    outcome.lastFile = name;
    try {
      const sampling::ConversionResult result = convert_(
          plan.directory, name, sampling::OutputFolderFor(plan.saveMode, plan.directory, name),
          plan.settings, stream_, observer);
      ++outcome.filesWritten;
      outcome.rowsWritten += result.rowsWritten;
      outcome.stopped = outcome.cutShort = result.stopped;
    } catch (const std::exception& error) {
      // Not only file errors: nothing may escape the thread.
      outcome.error = error.what();
      if (closing_) std::fprintf(stderr, "%s\n", error.what());
      break;
    }
    const int done = outcome.filesWritten;
    QMetaObject::invokeMethod(
        this, [this, done] { emit FileDone(done); }, Qt::QueuedConnection);
    if (outcome.stopped) break;
  }
  outcome.summary = RunSummary(plan, outcome);
  QMetaObject::invokeMethod(
      this, [this, outcome] { EndRun(outcome); }, Qt::QueuedConnection);
}

void RunController::PostMessage(const std::string& line) {
  std::lock_guard lock(pendingMutex_);
  pending_.append(ToQString(line));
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

void RunController::EndRun(const RunOutcome& outcome) {
  // Every message of the run comes before its end.
  if (FlushSomeMessages()) {
    QMetaObject::invokeMethod(
        this, [this, outcome] { EndRun(outcome); }, Qt::QueuedConnection);
    return;
  }
  running_ = false;
  emit Finished(outcome);
}

}  // namespace ui
