#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "frontend/run_request.h"
#include "sampling/conversion/run_batch.h"
#include "sampling/conversion/stream_use.h"
#include "sampling/draw/random_stream.h"

namespace frontend {

// A window's run, as Button1 shows it.
enum class RunState : std::uint8_t {
  kIdle,        // "&Go generate sample files"
  kValidating,  // "STOP": Go was clicked, the settings are being read
  kRunning,     // "STOP"
  kStopping,    // "Stopping...", the button disabled, until the run has ended
};

// The caption of Button1 in state.
std::string_view ButtonCaption(RunState state);

// How a run ended, for the window.
struct RunEnd {
  sampling::RunOutcome outcome;
  std::string summary;  // the memo's line about the run
  // The window was asked to close during the run: it closes now.
  bool closeWindow = false;
};

// What the run has left for the window since the window last looked.
struct RunUpdate {
  std::vector<std::string> lines;  // for the memo, UTF-8, in order
  std::optional<long long> work;   // the share done, in RunProgress::kWorkSteps
  std::optional<RunEnd> end;       // only once every line of the run has been taken
  bool more = false;               // lines are left: look again on the next turn
};

// What the window does when it is asked to close.
struct CloseAnswer {
  bool closeNow = false;
  std::string_view memoLine;  // to append now, when not empty
};

// One run at a time, sampling::RunBatch, on a worker thread that the session owns,
// drawing from the program's stream, which only that thread touches while a run
// lasts. The worker leaves lines, work and the end for the window and calls wake (on
// the worker thread), once until the window takes them with TakeUpdate on its own
// thread. Every other call is made on the window's thread.
class RunSession {
 public:
  RunSession(sampling::RandomStream& stream, sampling::Converter convert,
             std::function<void()> wake);
  // Stops a run in progress as STOP does and waits for its end; an error that ends it
  // then goes to stderr.
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  RunState State() const { return state_; }
  // From the start of a run until its end has been taken.
  bool IsRunning() const { return state_ == RunState::kRunning || state_ == RunState::kStopping; }

  // Go was clicked while idle: kValidating, until Start.
  void BeginValidation();
  // Reads inputs and, if they convert, starts the run (kRunning); otherwise the error
  // box's text, and the session is idle again.
  std::string_view Start(RunInputs inputs);
  // STOP: the run stops before its next block of samples, row or file (kStopping).
  void Stop();
  // The window is asked to close: during a run it stops the run, says so in the memo
  // (once) and closes when the run has ended.
  CloseAnswer RequestClose();
  // What the worker has left, at most maxLines lines of it.
  RunUpdate TakeUpdate(std::size_t maxLines);

 private:
  class Sink;

  void Work(const sampling::RunPlan& plan);
  // On the worker thread, with mutex_ held.
  void WakeLocked();

  sampling::RandomStream& stream_;
  // The uniforms stream_ has drawn over every run, for the notice that it came round.
  sampling::StreamUse streamUse_;
  sampling::Converter convert_;
  std::function<void()> wake_;
  RunState state_ = RunState::kIdle;
  bool closeWanted_ = false;
  std::atomic<bool> stopRequested_ = false;
  // Set when the session goes while a run lasts: its end can no longer be shown.
  std::atomic<bool> closing_ = false;
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::optional<long long> work_;
  std::optional<RunEnd> end_;
  bool woken_ = false;
  // Last member: a run must have ended before the others go.
  std::thread worker_;
};

}  // namespace frontend
