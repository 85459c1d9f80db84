#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "carved_memory.h"
#include "sampling/block_draw/block_draw.h"
#include "sampling/rows/instance_row.h"
#include "sampling/text/sample_block_format.h"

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
  // The block's text, from textStart in the batch's text: its values as WriteSamples
  // writes them, after a tab unless the block starts the row; after a row's last block
  // of one value or more, the line end follows it.
  std::int32_t textStart = 0;
  std::int32_t textSize = 0;
  bool firstBlock = false;
  bool lastBlock = false;
  std::uint32_t stateAfter = 0;  // the stream after this block's draws
};

// Events handed over together, so that rows of a few samples share one hand-over: the
// events in order and the values of their blocks one after the other, and their text.
struct EventBatch {
  static constexpr std::size_t kEvents = 512;
  static constexpr std::int32_t kValues = 8 * kSampleBlock;

  // Room for every block's text and a line end after each; left uncleared: only what
  // the blocks write of it is read.
  static constexpr std::size_t kTextRoom = SampleBlockRoom(kValues) + 2 * kEvents;
  // Rooms the maker keeps while the batch lives: eventRoom for kEvents (made there),
  // valueRoom for kValues, textRoom for kTextRoom.
  EventBatch(void* eventRoom, double* valueRoom, char* textRoom)
      : events(eventRoom, kEvents), values(valueRoom), text(textRoom) {}

  ArrayInPlace<LineEvent> events;  // the first `size` are this batch's
  std::size_t size = 0;
  std::int32_t valuesUsed = 0;
  std::exception_ptr error;  // of a read or end-check error, the batch's last event
  double* values;
  char* text;
};

}  // namespace sampling
