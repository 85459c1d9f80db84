// A window's run session: its states, what it leaves for the window, closing during a run.
#include "frontend/run_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/window_texts.h"

namespace {

using frontend::RunState;

// Holds a conversion until the test opens it; it is opened at the latest when it goes.
class Gate {
 public:
  ~Gate() { Open(); }
  // On the converting thread.
  void Pass() {
    std::unique_lock lock(mutex_);
    reached_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  // Whether a conversion has come to the gate within a minute.
  bool Reached() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return reached_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false;
  bool open_ = false;
};

// A converter that writes nothing: each file gives its name as a message, after the
// gate (when there is one) lets it go on.
struct FakeConverter {
  Gate* gate = nullptr;
  sampling::ConversionResult operator()(const std::filesystem::path&, const std::string& name,
                                        const std::filesystem::path&, const sampling::RunSettings&,
                                        sampling::RandomStream&,
                                        sampling::ConversionObserver& observer) const {
    if (gate != nullptr) gate->Pass();
    observer.Message("message of " + name);
    return {};
  }
};

frontend::RunInputs Inputs(const char* samples = "10") {
  return {samples, "1000", 2, '.', "dir", {"a.txt", "b.txt"}};
}

// Takes the updates as a window does when woken, until the run's end; the lines seen.
frontend::RunEnd TakeToEnd(frontend::RunSession& session, std::atomic<int>& wakes,
                           std::vector<std::string>& lines, std::size_t maxLines = 100) {
  for (int turn = 0; turn < 60000; ++turn) {
    if (wakes == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    frontend::RunUpdate update = session.TakeUpdate(maxLines);
    EXPECT_LE(update.lines.size(), maxLines);
    lines.insert(lines.end(), update.lines.begin(), update.lines.end());
    // Only what is left wakes again; a window looks again by itself when there is more.
    if (!update.more) --wakes;
    if (update.end) return *update.end;
  }
  ADD_FAILURE() << "the run did not end";
  return {};
}

TEST(RunSession, CaptionsOfTheStates) {
  EXPECT_EQ(frontend::ButtonCaption(RunState::kIdle), frontend::kGoCaption);
  EXPECT_EQ(frontend::ButtonCaption(RunState::kValidating), "STOP");
  EXPECT_EQ(frontend::ButtonCaption(RunState::kRunning), "STOP");
  EXPECT_EQ(frontend::ButtonCaption(RunState::kStopping), "Stopping...");
}

TEST(RunSession, SettingsThatDoNotConvertLeaveItIdle) {
  sampling::RandomStream stream;
  std::atomic<int> wakes = 0;
  frontend::RunSession session(stream, FakeConverter{}, [&] { ++wakes; });
  session.BeginValidation();
  EXPECT_EQ(session.State(), RunState::kValidating);
  EXPECT_EQ(session.Start(Inputs("ten")), frontend::kBadSampleCount);
  EXPECT_EQ(session.State(), RunState::kIdle);
  EXPECT_FALSE(session.IsRunning());
  EXPECT_TRUE(session.RequestClose().closeNow);
  EXPECT_EQ(wakes, 0);
}

TEST(RunSession, LinesThenTheEnd) {
  sampling::RandomStream stream;
  std::atomic<int> wakes = 0;
  frontend::RunSession session(stream, FakeConverter{}, [&] { ++wakes; });
  session.BeginValidation();
  ASSERT_EQ(session.Start(Inputs()), "");
  EXPECT_EQ(session.State(), RunState::kRunning);
  std::vector<std::string> lines;
  // One line a turn: the end comes only after the last line.
  const frontend::RunEnd end = TakeToEnd(session, wakes, lines, 1);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"a.txt:", "message of a.txt", "b.txt:", "message of b.txt"}));
  EXPECT_FALSE(end.closeWindow);
  EXPECT_FALSE(end.outcome.stopped);
  EXPECT_FALSE(end.summary.empty());
  EXPECT_EQ(session.State(), RunState::kIdle);
}

TEST(RunSession, StopAndCloseDuringARun) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "STOP");
    Gate gate;
    sampling::RandomStream stream;
    std::atomic<int> wakes = 0;
    frontend::RunSession session(stream, FakeConverter{&gate}, [&] { ++wakes; });
    session.BeginValidation();
    ASSERT_EQ(session.Start(Inputs()), "");
    const bool reached = gate.Reached();
    if (!reached) gate.Open();  // so that the session can end
    ASSERT_TRUE(reached);
    if (close) {
      const frontend::CloseAnswer first = session.RequestClose();
      EXPECT_FALSE(first.closeNow);
      EXPECT_EQ(first.memoLine, frontend::kClosingDuringRun);
      // Asked again, it says nothing more.
      const frontend::CloseAnswer second = session.RequestClose();
      EXPECT_FALSE(second.closeNow);
      EXPECT_EQ(second.memoLine, "");
    } else {
      session.Stop();
    }
    EXPECT_EQ(session.State(), RunState::kStopping);
    EXPECT_TRUE(session.IsRunning());
    gate.Open();
    std::vector<std::string> lines;
    const frontend::RunEnd end = TakeToEnd(session, wakes, lines);
    EXPECT_EQ(end.closeWindow, close);
    EXPECT_TRUE(end.outcome.stopped);
    // The first file's message; the second file is never started.
    EXPECT_EQ(lines, (std::vector<std::string>{"a.txt:", "message of a.txt"}));
    EXPECT_EQ(session.State(), RunState::kIdle);
  }
}

// A session that goes during a run stops it and waits for it, without waking anyone.
TEST(RunSession, GoingDuringARunStopsIt) {
  Gate gate;
  sampling::RandomStream stream;
  std::atomic<int> wakes = 0;
  std::thread release;
  {
    frontend::RunSession session(stream, FakeConverter{&gate}, [&] { ++wakes; });
    ASSERT_EQ(session.Start(Inputs()), "");
    const bool reached = gate.Reached();
    if (!reached) gate.Open();  // so that the session can end
    ASSERT_TRUE(reached);
    wakes = 0;
    release = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      gate.Open();
    });
  }
  release.join();
  EXPECT_EQ(wakes, 0);
}

}  // namespace
