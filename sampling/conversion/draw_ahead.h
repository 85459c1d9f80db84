#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sampling/block_draw/block_draw.h"
#include "sampling/draw/random_stream.h"
#include "sampling/files/line_reader.h"
#include "sampling/rows/instance_row.h"

namespace sampling {

// What the reading and drawing side found for one line of an instance, or a part of it:
// a row's samples come as blocks of at most kSampleBlock values, cut where the
// one-thread conversion cuts them.
struct LineEvent {
  enum class Kind {
    kSkipped,        // fewer than four fields
    kMessage,        // a row that cannot be read or sampled: message holds the memo line
    kBlock,          // samples of a row: count values; firstBlock / lastBlock of the row
    kReadError,      // reading the line failed: the batch's error
    kEndCheckError,  // finding whether a line is left failed (before the stop check)
    kEnd,            // no line left
  };
  Kind kind = Kind::kEnd;
  // For kSkipped and kMessage: the line's number in the instance, what it is and, for
  // kMessage its memo line, for kSkipped the line itself; row for kUnsampleable.
  std::int64_t lineNumber = 0;
  RowLine rowKind = RowLine::kSkipped;
  std::string message;
  InstanceRow row;
  std::int32_t count = 0;
  std::int32_t offset = 0;  // where the block's values start in the batch's values
  bool firstBlock = false;
  bool lastBlock = false;
  std::uint32_t stateAfter = 0;  // the stream after this block's draws
};

// Events handed over together, so that rows of a few samples share one hand-over: the
// events in order and the values of their blocks one after the other.
struct EventBatch {
  static constexpr std::size_t kEvents = 128;
  static constexpr std::int32_t kValues = 2 * kSampleBlock;

  EventBatch() : events(kEvents) {}

  std::vector<LineEvent> events;  // the first `size` are this batch's
  std::size_t size = 0;
  std::int32_t valuesUsed = 0;
  std::exception_ptr error;  // of a read or end-check error, the batch's last event
  std::array<double, kValues> values;
};

// Reads the remaining lines of an instance and draws their samples on a thread of its
// own, a bounded number of batches ahead of the caller, who takes them in order. The
// drawing goes on from `start`; each block says where the stream stands after it, so
// the caller can leave its stream exactly where the one-thread conversion would.
// Destroying it (also on an exception) stops the thread and waits for it.
class DrawAhead {
 public:
  // The instance's next line is line firstLineNumber.
  DrawAhead(LineReader& instance, std::int32_t numSamples, double maxDuration,
            char decimalSeparator, RandomStream start, std::int64_t firstLineNumber);
  ~DrawAhead();
  DrawAhead(const DrawAhead&) = delete;
  DrawAhead& operator=(const DrawAhead&) = delete;

  // The next batch, waiting for it; valid until Pop. Its last event is the last of all
  // when it is kEnd or an error.
  const EventBatch& Front();
  void Pop();

 private:
  static constexpr std::size_t kSlots = 8;

  void Run();
  void Produce();
  // An event of the batch being filled, with room for `values` more values after it;
  // when the batch has no room left, it is published and the next one begun. nullptr
  // once the caller has gone.
  LineEvent* NextEvent(std::int32_t values);
  // A free slot to fill, emptied, or nullptr once the caller has gone.
  EventBatch* BeginPush();
  // Publishes the batch being filled; last when nothing follows it.
  void EndPush(bool last = false);
  // Ends the batch being filled, and all, with an event of this kind for the exception
  // being handled.
  void EndWithError(LineEvent::Kind kind);

  LineReader& instance_;
  const std::int32_t numSamples_;
  const double maxDuration_;
  const char decimalSeparator_;
  RandomStream stream_;
  std::int64_t lineNumber_;        // of the next line read
  EventBatch* filling_ = nullptr;  // the drawing thread's, until EndPush

  // A side that waits is woken only once the other has filled or freed half the ring
  // (or has finished): one wake for many batches, not one per batch.
  static constexpr std::size_t kWakeAfter = kSlots / 2;

  std::vector<EventBatch> slots_;
  std::mutex mutex_;
  std::condition_variable filled_;  // the caller waits here for batches
  std::condition_variable freed_;   // the drawing thread waits here for free slots
  std::size_t head_ = 0;            // next to take
  std::size_t size_ = 0;            // filled slots
  bool finished_ = false;           // the last batch is in the ring
  bool callerWaiting_ = false;
  bool drawerWaiting_ = false;
  bool cancelled_ = false;
  std::thread thread_;
};

}  // namespace sampling
