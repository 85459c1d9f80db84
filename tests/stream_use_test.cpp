// How far the run's stream has gone: the uniforms between two of its states, those that
// conversions draw, and the notice once a stream has drawn 2^32 of them.
#include "sampling/conversion/stream_use.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sampling/conversion/instance_conversion.h"
#include "sampling/conversion/run_batch.h"
#include "sampling/draw/random_stream.h"
#include "test_files.h"

namespace sampling {
namespace {

using testing::InstanceText;
using testing::TempDir;
using testing::WriteFile;

std::uint32_t Step(std::uint32_t state, std::uint64_t steps) {
  for (std::uint64_t i = 0; i < steps; ++i) state = state * 134775813u + 1u;
  return state;
}

TEST(StreamUseTest, UniformsBetweenTwoStates) {
  for (const std::uint32_t start : {0u, 12345u, 4294967295u, 2874346501u}) {
    for (const std::uint64_t steps : {0u, 1u, 2u, 3u, 1000u, 65536u, 1234567u}) {
      SCOPED_TRACE(std::to_string(start) + " + " + std::to_string(steps));
      const std::uint32_t end = Step(start, steps);
      EXPECT_EQ(UniformsBetween(start, end), steps);
      EXPECT_EQ(UniformsBetween(end, start), static_cast<std::uint32_t>(-steps));
    }
  }
}

TEST(StreamUseTest, PositionIsTheStepsFromStateZero) {
  EXPECT_EQ(StreamPosition(0u), 0u);
  for (const std::uint64_t steps : {1u, 2u, 3u, 1000u, 65536u, 1234567u}) {
    SCOPED_TRACE(steps);
    EXPECT_EQ(StreamPosition(Step(0u, steps)), steps);
  }
}

// Counts what the conversion says it drew and how often the stream came round.
class CountingObserver : public RunObserver {
 public:
  void Message(const std::string&) override {}
  void UniformsDrawn(std::uint64_t count) override {
    EXPECT_LT(count, kStreamRound);
    uniforms += count;
  }
  void StreamCameRound() override { ++cameRound; }

  std::uint64_t uniforms = 0;
  int cameRound = 0;
};

// Rows of several blocks, of a few samples, refused and unreadable: every uniform drawn
// is told, on one thread and drawing ahead, also when a stop ends the file.
TEST(StreamUseTest, ConversionsTellEveryUniformTheyDraw) {
  TempDir dir;
  WriteFile(dir.path() / "a.txt",
            InstanceText({"a\t3.2\t0.5\t10", "bad\tx\t1\t1", "tiny\t50\t0.1\t0", "cut\t6.9\t0.5\t0",
                          "b\t4\t1\t0"}));
  for (const std::int32_t threads : {1, 2}) {
    for (const std::int32_t n : {1, 5, 3000}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(n));
      CountingObserver observer;
      RandomStream stream;
      ProcessInstanceFile(dir.path(), "a.txt", dir.path() / "out",
                          RunSettings{.NumSamples = n, .Threads = threads, .DrawAheadSamples = 0},
                          stream, observer);
      // Counted one at a time: the steps from the start to where the stream was left.
      std::uint64_t steps = 0;
      for (std::uint32_t state = RandomStream::kStartState; state != stream.State(); ++steps) {
        state = Step(state, 1);
      }
      EXPECT_EQ(observer.uniforms, steps);
      EXPECT_GT(steps, 0u);
    }
  }
}

// The notice comes once for a stream, from the run in which it passes 2^32 uniforms, and
// not for the type stream, which leaves the run's stream alone.
TEST(StreamUseTest, TheRunSaysOnceThatTheStreamCameRound) {
  TempDir dir;
  WriteFile(dir.path() / "a.txt", InstanceText({"a\t3.2\t0.5\t10"}));
  RunPlan plan{.directory = dir.path(), .names = {"a.txt"}, .settings = {.NumSamples = 50}};
  RandomStream stream;
  StreamUse use{.uniforms = kStreamRound - 1000};
  CountingObserver first;
  RunBatch(plan, stream, use, first);  // 50 samples take more than 1000 uniforms
  EXPECT_EQ(first.cameRound, 0);
  RunBatch(plan, stream, use, first);
  RunBatch(plan, stream, use, first);
  RunBatch(plan, stream, use, first);
  EXPECT_EQ(first.cameRound, 0);
  EXPECT_LT(use.uniforms, kStreamRound);
  const std::uint64_t before = use.uniforms;
  while (use.uniforms < kStreamRound) RunBatch(plan, stream, use, first);
  EXPECT_EQ(first.cameRound, 1);
  EXPECT_TRUE(use.toldCameRound);
  RunBatch(plan, stream, use, first);
  EXPECT_EQ(first.cameRound, 1);
  EXPECT_GT(use.uniforms, before);

  StreamUse typeUse{.uniforms = kStreamRound - 1};
  plan.settings.Stream = StreamKind::kType;
  CountingObserver type;
  const RandomStream left = stream;
  RunBatch(plan, stream, typeUse, type);
  EXPECT_EQ(type.cameRound, 0);
  EXPECT_EQ(stream, left);
  EXPECT_EQ(typeUse.uniforms, kStreamRound - 1);
}

}  // namespace
}  // namespace sampling
