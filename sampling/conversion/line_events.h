#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "sampling/block_draw/block_draw.h"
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
  // kMessage its memo line, for kSkipped the line itself; row for kUnsampleable. For
  // kBlock, row holds the numbers drawn with (not the name).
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
  static constexpr std::int32_t kValues = 4 * kSampleBlock;

  EventBatch() : events(kEvents) {}

  std::vector<LineEvent> events;  // the first `size` are this batch's
  std::size_t size = 0;
  std::int32_t valuesUsed = 0;
  std::exception_ptr error;  // of a read or end-check error, the batch's last event
  std::array<double, kValues> values;
};

}  // namespace sampling
