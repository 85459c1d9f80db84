// The flush from a thread of its own while a sample file is written: when it asks for a
// flush, that a failure reaches the caller, and that finishing waits for a flush under
// way (the descriptor it flushes is closed right after).
#include "background_flush.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace sampling {
namespace {

constexpr std::uint64_t kStep = 1000;

// Waits, a few seconds at the most, for count to reach at least target.
bool Reaches(const std::atomic<int>& count, int target) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (count.load() < target) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(BackgroundFlushTest, FlushesEveryStepOnlyOnceThatMuchIsWritten) {
  std::atomic<int> flushes{0};
  BackgroundFlush flush([&] { return ++flushes, 0; }, kStep);
  flush.Wrote(kStep - 1);
  EXPECT_EQ(flushes.load(), 0);
  flush.Wrote(1);
  ASSERT_TRUE(Reaches(flushes, 1));
  flush.Wrote(kStep / 2);
  flush.Wrote(kStep / 2);
  ASSERT_TRUE(Reaches(flushes, 2));
  EXPECT_EQ(flush.Finish(), 0);
  flush.Wrote(10 * kStep);  // after Finish nothing more is flushed
  EXPECT_EQ(flush.Finish(), 0);
  EXPECT_EQ(flushes.load(), 2);
}

TEST(BackgroundFlushTest, KeepsTheFirstFailureForTheCaller) {
  std::atomic<int> flushes{0};
  BackgroundFlush flush([&] { return ++flushes == 1 ? EIO : 0; }, kStep);
  flush.Wrote(kStep);
  ASSERT_TRUE(Reaches(flushes, 1));
  flush.Wrote(kStep);
  ASSERT_TRUE(Reaches(flushes, 2));
  EXPECT_EQ(flush.Finish(), EIO);
}

// However late the thread starts, a flush asked for before finishing is made.
TEST(BackgroundFlushTest, FlushAskedForJustBeforeFinishingIsMade) {
  std::atomic<int> flushes{0};
  BackgroundFlush flush([&] { return ++flushes, 0; }, kStep);
  flush.Wrote(kStep);
  EXPECT_EQ(flush.Finish(), 0);
  EXPECT_EQ(flushes.load(), 1);
}

// Both ways of ending it, by Finish and by the destructor, wait.
TEST(BackgroundFlushTest, EndingWaitsForTheFlushUnderWay) {
  for (const bool byFinish : {true, false}) {
    SCOPED_TRACE(byFinish ? "Finish" : "destructor");
    std::atomic<int> started{0};
    std::atomic<bool> ended{false};
    {
      BackgroundFlush flush(
          [&] {
            ++started;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ended = true;
            return 0;
          },
          kStep);
      flush.Wrote(kStep);
      ASSERT_TRUE(Reaches(started, 1));
      if (byFinish) {
        EXPECT_EQ(flush.Finish(), 0);
      }
    }
    EXPECT_TRUE(ended.load());
  }
}

}  // namespace
}  // namespace sampling
