#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sampling/block_draw/block_draw.h"
#include "sampling/draw/random_stream.h"
#include "sampling/files/line_reader.h"

namespace sampling {

// What the reading and drawing side found for one line of an instance, or a part of it:
// a row's samples come as blocks of at most kSampleBlock values.
struct LineEvent {
  enum class Kind {
    kSkipped,        // fewer than four fields
    kMessage,        // a row that cannot be read or sampled: message holds the memo line
    kBlock,          // samples of a row: count values; firstBlock / lastBlock of the row
    kReadError,      // reading the line failed: error
    kEndCheckError,  // finding whether a line is left failed (before the stop check)
    kEnd,            // no line left
  };
  Kind kind = Kind::kEnd;
  std::string message;
  std::exception_ptr error;
  std::int32_t count = 0;
  bool firstBlock = false;
  bool lastBlock = false;
  std::uint32_t stateAfter = 0;  // the stream after this block's draws
  std::array<double, kSampleBlock> values;
};

// Reads the remaining lines of an instance and draws their samples on a thread of its
// own, a bounded number of events ahead of the caller, who takes them in order. The
// drawing goes on from `start`; each block says where the stream stands after it, so
// the caller can leave its stream exactly where the one-thread conversion would.
// Destroying it (also on an exception) stops the thread and waits for it.
class DrawAhead {
 public:
  DrawAhead(LineReader& instance, std::int32_t numSamples, double maxDuration,
            char decimalSeparator, RandomStream start);
  ~DrawAhead();
  DrawAhead(const DrawAhead&) = delete;
  DrawAhead& operator=(const DrawAhead&) = delete;

  // The next event, waiting for it; valid until Pop.
  const LineEvent& Front();
  void Pop();

 private:
  static constexpr std::size_t kSlots = 64;

  void Run();
  void Produce();
  // A free slot to fill, or nullptr once the caller has gone.
  LineEvent* BeginPush();
  // Publishes the slot; last when nothing follows it.
  void EndPush(bool last = false);
  // Publishes event as the last one, of this kind, with the exception being handled.
  void EndWithError(LineEvent& event, LineEvent::Kind kind);

  LineReader& instance_;
  const std::int32_t numSamples_;
  const double maxDuration_;
  const char decimalSeparator_;
  RandomStream stream_;

  // A side that waits is woken only once the other has filled or freed half the ring
  // (or has finished): one wake for many events, not one per event.
  static constexpr std::size_t kWakeAfter = kSlots / 2;

  std::vector<LineEvent> slots_;
  std::mutex mutex_;
  std::condition_variable filled_;  // the caller waits here for events
  std::condition_variable freed_;   // the drawing thread waits here for free slots
  std::size_t head_ = 0;            // next to take
  std::size_t size_ = 0;            // filled slots
  bool finished_ = false;           // the last event is in the ring
  bool callerWaiting_ = false;
  bool drawerWaiting_ = false;
  bool cancelled_ = false;
  std::thread thread_;
};

}  // namespace sampling
