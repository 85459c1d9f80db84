// A conversion drawing on 2 to 8 threads against the same conversion on one: the same
// sample file, the same observer calls in the same order, and the stream left in the
// same state after a whole file, after a stop at every row and after a write error
// part way.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "logging_observer.h"
#include "oracles/one_at_a_time_draw.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/draw/draw_defined.h"
#include "sampling/draw/random_stream.h"
#include "sampling/files/file_error.h"
#include "test_files.h"

namespace sampling {
namespace {

#ifndef _WIN32
using testing::FileSizeLimit;
#endif
using testing::InstanceText;
using testing::LoggingObserver;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

struct Outcome {
  std::string file;
  std::vector<std::string> log;
  RandomStream stream;
  std::int64_t rowsWritten = 0;
  bool stopped = false;
  std::string error;
};

// Rows of every kind: skipped, unreadable, unsampleable, several blocks long.
const std::string kInstance = InstanceText({
    "a\t3.2\t0.5\t10",
    "",
    "bad\tx\t1\t1",
    "b\t4\t1\t0",
    "tiny\t50\t0.1\t0",
    "short\t1\t2",
    "c\t3.2\t0\t10",
    "d\t5.2\t0.8\t45",
    "e\t2\t0.3\t-1",
});

// Rows whose keep test is hard to bound, for a maximum of 200: sigma so small that
// the bounds of the keep test leave a wide band to the exact step (the outcome turns
// near z = 0.5: exp(5 + 0.5e-10) = 148.4131591099973...), the sum's rounding next to
// the cap of 2^31 - 1 with a shift that cancels most of it, a negative and a zero
// sigma.
const std::vector<std::string> kHardRows = {
    "narrow\t5\t1e-10\t51.5868408900027",
    "nearcap\t21.4875\t0.0001\t-2147483000",
    "negative\t3.2\t-0.5\t10",
    "flat\t3.2\t0\t10",
};

// Hundreds of rows, of a few kinds mixed, so that the rows' blocks and the other lines
// are handed over in many batches, each of several rows, and a row's first block may
// not fit in what is left of a batch.
std::string ManyRows() {
  std::vector<std::string> rows;
  for (int i = 0; i < 400; ++i) {
    if (i % 7 == 3) {
      rows.push_back("bad\tx\t1\t1");
    } else if (i % 11 == 5) {
      rows.push_back("");
    } else if (i % 5 == 1) {
      rows.push_back(kHardRows[static_cast<std::size_t>(i / 5) % kHardRows.size()]);
    } else {
      rows.push_back("r" + std::to_string(i) + "\t3.2\t0.5\t" + std::to_string(i % 20));
    }
  }
  return InstanceText(rows);
}

// Short rows, so many that they fill many batches before the writer's buffer is full:
// the text of some is copied, of others written where the workers put it.
std::string ShortRows() {
  std::vector<std::string> rows;
  for (int i = 0; i < 6000; ++i) {
    rows.push_back(i % 97 == 4 ? "bad\tx\t1\t1"
                               : "s" + std::to_string(i) + "\t3.2\t0.5\t" + std::to_string(i % 9));
  }
  return InstanceText(rows);
}

// Converts dir/in.txt (see WriteInstance).
Outcome Convert(const TempDir& dir, std::int32_t threads, std::int32_t samples, int stopAfter,
                std::uint32_t start) {
  Outcome outcome;
  outcome.stream = RandomStream(start);
  LoggingObserver observer;
  observer.stopAfterChecks = stopAfter;
  RunSettings settings{.NumSamples = samples, .MaxDuration = 200.0};
  settings.Threads = threads;
  settings.DrawAheadSamples = 0;  // the threads even for these small files
  try {
    const ConversionResult result = ProcessInstanceFile(dir.path(), "in.txt", dir.path() / "out",
                                                        settings, outcome.stream, observer);
    outcome.rowsWritten = result.rowsWritten;
    outcome.stopped = result.stopped;
    outcome.file = ReadFile(dir.path() / "out" / "Samples_in.txt");
  } catch (const FileError& error) {
    outcome.error = error.what();
  }
  outcome.log = observer.log;
  return outcome;
}

void WriteInstance(const TempDir& dir) { WriteFile(dir.path() / "in.txt", kInstance); }

void ExpectSame(const Outcome& one, const Outcome& two) {
  EXPECT_EQ(one.file, two.file);
  EXPECT_EQ(one.log, two.log);
  EXPECT_EQ(one.stream, two.stream);
  EXPECT_EQ(one.rowsWritten, two.rowsWritten);
  EXPECT_EQ(one.stopped, two.stopped);
  EXPECT_EQ(one.error, two.error);
}

TEST(DrawAheadTest, WholeFilesMatchOneThread) {
  TempDir dir;
  WriteInstance(dir);
  for (std::int32_t samples : {0, 1, 255, 256, 257, 700}) {
    SCOPED_TRACE(samples);
    const Outcome one = Convert(dir, 1, samples, -1, 12345u);
    ExpectSame(one, Convert(dir, 2, samples, -1, 12345u));
    EXPECT_FALSE(one.file.empty());
  }
  WriteFile(dir.path() / "in.txt", ManyRows());
  for (std::int32_t samples : {0, 1, 10, 300, 1500}) {
    SCOPED_TRACE(::testing::Message() << "many rows, " << samples);
    ExpectSame(Convert(dir, 1, samples, -1, 99u), Convert(dir, 2, samples, -1, 99u));
  }
}

TEST(DrawAheadTest, ShortRowsOverManyBatches) {
  TempDir dir;
  WriteFile(dir.path() / "in.txt", ShortRows());
  for (std::int32_t samples : {1, 10, 40}) {
    SCOPED_TRACE(samples);
    const Outcome one = Convert(dir, 1, samples, -1, 2024u);
    EXPECT_EQ(one.error, "");
    ExpectSame(one, Convert(dir, 2, samples, -1, 2024u));
    ExpectSame(one, Convert(dir, 4, samples, -1, 2024u));
  }
}

// Every thread count writes the same bytes, on rows whose keep test is hard to bound,
// in rows long enough to take many chunks of deviates.
TEST(DrawAheadTest, EveryThreadCountWritesTheSame) {
  TempDir dir;
  WriteFile(dir.path() / "in.txt", InstanceText(kHardRows));
  const Outcome one = Convert(dir, 1, 40000, -1, 31u);
  EXPECT_EQ(one.rowsWritten, static_cast<std::int64_t>(kHardRows.size()));
  for (std::int32_t threads = 2; threads <= 8; ++threads) {
    SCOPED_TRACE(threads);
    ExpectSame(one, Convert(dir, threads, 40000, -1, 31u));
  }
  WriteFile(dir.path() / "in.txt", ManyRows());
  const Outcome many = Convert(dir, 1, 30, -1, 7u);
  for (std::int32_t threads = 2; threads <= 8; ++threads) {
    SCOPED_TRACE(::testing::Message() << "many rows, " << threads);
    ExpectSame(many, Convert(dir, threads, 30, -1, 7u));
  }
}

TEST(DrawAheadTest, StopAtEveryLineLeavesTheSameStream) {
  TempDir dir;
  WriteInstance(dir);
  for (int stopAfter = 0; stopAfter <= 10; ++stopAfter) {
    SCOPED_TRACE(stopAfter);
    const Outcome one = Convert(dir, 1, 600, stopAfter, 777u);
    ExpectSame(one, Convert(dir, 2, 600, stopAfter, 777u));
    ExpectSame(one, Convert(dir, 3, 600, stopAfter, 777u));
  }
  // Stops on either side of batch boundaries.
  WriteFile(dir.path() / "in.txt", ManyRows());
  for (std::int32_t samples : {10, 1500}) {
    for (int stopAfter : {127, 128, 129, 200, 333, 401}) {
      SCOPED_TRACE(::testing::Message() << "many rows, " << samples << ", stop " << stopAfter);
      const Outcome one = Convert(dir, 1, samples, stopAfter, 5u);
      ExpectSame(one, Convert(dir, 2, samples, stopAfter, 5u));
      ExpectSame(one, Convert(dir, 3, samples, stopAfter, 5u));
    }
  }
}

// The stream after a conversion, whole or stopped, on either path, against the
// defining draws one at a time for the rows written: the rows of kInstance that are
// drawn, in order.
RandomStream DefinedStream(std::uint32_t start, std::int64_t rows, std::int32_t samples) {
  struct Parameters {
    double mu, sigma, shift;
  };
  const Parameters drawn[] = {
      {3.2, 0.5, 10}, {4, 1, 0}, {3.2, 0, 10}, {5.2, 0.8, 45}, {2, 0.3, -1}};
  RandomStream stream(start);
  for (std::int64_t row = 0; row < rows; ++row) {
    for (std::int32_t i = 0; i < samples; ++i) {
      RandomSurgeryDurationDefined(stream, drawn[row].mu, drawn[row].sigma, drawn[row].shift,
                                   200.0);
    }
  }
  return stream;
}

TEST(DrawAheadTest, StreamAsTheDefinitionLeavesIt) {
  TempDir dir;
  WriteInstance(dir);
  for (std::int32_t threads : {1, 2, 8}) {
    for (std::int32_t samples : {1, 257, 700}) {
      for (int stopAfter : {-1, 0, 3, 6}) {
        SCOPED_TRACE(::testing::Message()
                     << threads << " threads, " << samples << " samples, stop " << stopAfter);
        const Outcome outcome = Convert(dir, threads, samples, stopAfter, 4242u);
        EXPECT_EQ(outcome.stopped, stopAfter >= 0 && stopAfter < 9);
        EXPECT_EQ(outcome.stream, DefinedStream(4242u, outcome.rowsWritten, samples));
      }
    }
  }
}

#ifndef _WIN32
// Under each file-size limit, the conversion on every thread count of threads fails as
// it does on one thread; returns the outcomes on one thread.
std::vector<Outcome> WriteErrorsAsOnOneThread(const TempDir& dir,
                                              std::initializer_list<rlim_t> limits,
                                              std::initializer_list<std::int32_t> threads,
                                              std::int32_t samples, std::uint32_t seed) {
  std::vector<Outcome> ones;
  for (rlim_t limit : limits) {
    SCOPED_TRACE(limit);
    std::vector<Outcome> outcomes;
    {
      FileSizeLimit sizeLimit(limit);
      outcomes.push_back(Convert(dir, 1, samples, -1, seed));
      for (std::int32_t n : threads) outcomes.push_back(Convert(dir, n, samples, -1, seed));
    }
    EXPECT_NE(outcomes[0].error, "");
    for (std::size_t i = 1; i < outcomes.size(); ++i) ExpectSame(outcomes[0], outcomes[i]);
    ones.push_back(outcomes[0]);
  }
  return ones;
}

// The writer flushes every 256 kB, in the middle of a row's blocks: the error leaves
// the stream just after the block whose flush failed, on either path.
TEST(DrawAheadTest, WriteErrorPartWayLeavesTheSameStream) {
  TempDir dir;
  WriteInstance(dir);
  for (const Outcome& one : WriteErrorsAsOnOneThread(
           dir, {rlim_t{1}, rlim_t{300000}, rlim_t{600000}}, {2, 8}, 20000, 12345u)) {
    EXPECT_NE(one.stream, RandomStream(12345u));
  }
}

// The flushes of short rows, and so a failed one, fall where they fall on one thread.
TEST(DrawAheadTest, WriteErrorAmongShortRowsLeavesTheSameStream) {
  TempDir dir;
  WriteFile(dir.path() / "in.txt", ShortRows());
  WriteErrorsAsOnOneThread(dir, {rlim_t{1000}, rlim_t{200000}, rlim_t{270000}, rlim_t{530000}},
                           {2, 4}, 40, 2024u);
}
#endif

}  // namespace
}  // namespace sampling
