/*
 * Runs a batch on a worker thread and hands its progress to the window thread. The worker's Sink
 * appends memo lines and the latest work step under mutex_, and the posts wake the window at most
 * once until TakeUpdate has emptied what was left. The window moves the state through
 * BeginValidation, Start, Stop and RequestClose. Only TakeUpdate, on seeing the end, joins the
 * worker and returns the session to idle. stopRequested_ and closing_ are atomic because the
 * worker reads them while the window thread writes them.
 */
#include "frontend/run_session.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "frontend/run_progress.h"
#include "frontend/window_texts.h"
#include "sampling/conversion/run_summary.h"

namespace frontend {

std::string_view ButtonCaption(RunState state) {
  switch (state) {
    case RunState::kIdle:
      return kGoCaption;
    case RunState::kValidating:
    case RunState::kRunning:
      return kStopCaption;
    case RunState::kStopping:
      return kStoppingCaption;
  }
  return kGoCaption;
}

// Takes the run's progress to the session; runs on the worker thread.
class RunSession::Sink : public ProgressSink {
 public:
  explicit Sink(RunSession& session) : session_(session) {}
  void Line(const std::string& text) override {
    std::lock_guard lock(session_.mutex_);
    session_.lines_.push_back(text);
    session_.WakeLocked();
  }
  void Work(long long steps) override {
    std::lock_guard lock(session_.mutex_);
    session_.work_ = steps;
    session_.WakeLocked();
  }
  // RunProgress polls this while it counts rows; Stop and the destructor set it.
  bool StopRequested() override { return session_.stopRequested_; }

 private:
  RunSession& session_;
};

RunSession::RunSession(sampling::RandomStream& stream, sampling::Converter convert,
                       std::function<void()> wake)
    : stream_(stream), convert_(std::move(convert)), wake_(std::move(wake)) {}

RunSession::~RunSession() {
  // closing_ is set first, so that the ending worker calls no wake into a window being torn down
  // and sends its error to stderr.
  closing_ = true;
  stopRequested_ = true;
  if (worker_.joinable()) worker_.join();
}

void RunSession::BeginValidation() {
  if (state_ == RunState::kIdle) state_ = RunState::kValidating;
}

std::string_view RunSession::Start(RunInputs inputs) {
  // A second Go during a run is ignored.
  if (IsRunning()) return {};
  RunRequest request = ReadRunRequest(std::move(inputs));
  if (!request.plan) {
    state_ = RunState::kIdle;
    return request.error;
  }
  // The previous run has left its end, so its thread is finishing or done.
  if (worker_.joinable()) worker_.join();
  state_ = RunState::kRunning;
  stopRequested_ = false;
  // The plan moves into the lambda, so the worker owns it after Start returns.
  worker_ = std::thread([this, plan = std::move(*request.plan)] { Work(plan); });
  return {};
}

void RunSession::Stop() {
  if (!IsRunning()) return;
  stopRequested_ = true;
  state_ = RunState::kStopping;
}

CloseAnswer RunSession::RequestClose() {
  // When idle or validating, the window closes at once.
  if (!IsRunning()) return {true, {}};
  // A second close during the same run adds no memo line.
  if (closeWanted_) return {};
  closeWanted_ = true;
  Stop();
  return {false, kClosingDuringRun};
}

void RunSession::Work(const sampling::RunPlan& plan) {
  Sink sink(*this);
  RunProgress observer(plan, sink);
  sampling::RunOutcome outcome = sampling::RunBatch(plan, stream_, streamUse_, observer, convert_);
  // While the session is closing no window will show the end, so its error is printed here.
  if (!outcome.error.empty() && closing_) std::fprintf(stderr, "%s\n", outcome.error.c_str());
  std::string summary = sampling::RunSummary(plan, outcome);
  std::lock_guard lock(mutex_);
  end_ = RunEnd{std::move(outcome), std::move(summary), false};
  WakeLocked();
}

void RunSession::WakeLocked() {
  // One wake takes everything left before the window looks.
  if (woken_ || closing_) return;
  woken_ = true;
  wake_();
}

RunUpdate RunSession::TakeUpdate(std::size_t maxLines) {
  RunUpdate update;
  {
    std::lock_guard lock(mutex_);
    const std::size_t count = std::min(maxLines, lines_.size());
    update.lines.assign(
        std::make_move_iterator(lines_.begin()),
        std::make_move_iterator(lines_.begin() + static_cast<std::ptrdiff_t>(count)));
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(count));
    update.work = std::exchange(work_, std::nullopt);
    update.more = !lines_.empty();
    // Every line of the run comes before its end.
    if (!update.more && end_) update.end = std::exchange(end_, std::nullopt);
    // Stays woken while lines remain, because the window was told to look again without a wake;
    // once the lines are empty, the next post wakes it.
    woken_ = update.more;
  }
  if (update.end) {
    // The end is posted last, so the worker is at or past its return and the join is short.
    if (worker_.joinable()) worker_.join();
    // closeWanted_ goes to the window once and is cleared for the next run.
    update.end->closeWindow = closeWanted_;
    closeWanted_ = false;
    state_ = RunState::kIdle;
  }
  return update;
}

}  // namespace frontend
