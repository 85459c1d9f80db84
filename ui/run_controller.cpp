#include "ui/run_controller.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "sampling/conversion/run_summary.h"
#include "sampling/files/display_text.h"
#include "sampling/platform/native_path.h"
#include "sampling/rows/row_count.h"
#include "ui/program_text.h"

namespace ui {

namespace {

// The work of each file of plan: its rows times the samples per row, at least 1.
std::vector<long long> WorkOfFiles(const sampling::RunPlan& plan,
                                   const std::atomic<bool>& stopRequested) {
  std::vector<long long> work;
  const long long perRow = std::max<std::int32_t>(plan.settings.NumSamples, 0);
  for (const std::string& name : plan.names) {
    long long rows = 0;
    // A file that cannot be read counts one: the run reports its error.
    if (!stopRequested) {
      try {
        rows = sampling::CountRowLines(plan.directory / sampling::PathFromText(name));
      } catch (const std::exception&) {
      }
    }
    work.push_back(std::max(1LL, rows * perRow));
  }
  return work;
}

}  // namespace

// Forwards the run's messages, the work done and the stop flag; runs on the worker
// thread. A file's messages follow a line with its name.
class RunController::Observer : public sampling::RunObserver {
 public:
  static constexpr long long kWorkSteps = 1000;

  Observer(RunController& controller, std::vector<long long> work)
      : controller_(controller), work_(std::move(work)) {
    for (const long long w : work_) total_ += w;
  }
  void FileStarted(std::size_t index, const std::string& name) override {
    file_ = name;
    named_ = false;
    index_ = index;
    inFile_ = 0;
  }
  void Message(const std::string& line) override {
    if (!named_) controller_.PostMessage(file_ + ":");
    named_ = true;
    controller_.PostMessage(line);
  }
  void SamplesWritten(std::int64_t count) override {
    inFile_ += count;
    // The file's last value is counted when it is done.
    Post(done_ + std::min(inFile_, work_[index_] - 1));
  }
  bool StopRequested() override { return controller_.stopRequested_; }
  void FileDone(std::size_t index, const sampling::ConversionResult&) override {
    done_ += work_[index];
    Post(done_);
  }

 private:
  // Posts the thousandths of the work done when they change. In double: the counts of a
  // huge run would overflow times 1000; only the last value done gives 1000.
  void Post(long long done) {
    long long step = static_cast<long long>(static_cast<double>(done) /
                                            static_cast<double>(total_) * kWorkSteps);
    if (done < total_) step = std::min(step, kWorkSteps - 1);
    if (step == posted_) return;
    posted_ = step;
    controller_.PostWorkDone(step, kWorkSteps);
  }

  RunController& controller_;
  const std::vector<long long> work_;
  long long total_ = 0;
  long long done_ = 0;  // the work of the files done
  long long inFile_ = 0;
  long long posted_ = -1;
  std::size_t index_ = 0;
  std::string file_;
  bool named_ = false;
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
  Observer observer(*this, WorkOfFiles(plan, stopRequested_));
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
  pending_.append(ToQString(sampling::DisplayText(line)));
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
