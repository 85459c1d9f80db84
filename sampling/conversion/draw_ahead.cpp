/*
 * Runs a producer thread that reads instance lines, classifies them and draws their samples into a
 * ring of kSlots batches, while the caller takes batches with Front and Pop. The mutex guards the
 * ring position, fill count and flags. The batch being filled belongs to the drawing thread alone
 * until EndPush publishes it. Each side sleeps on its own condition variable and is woken only
 * after half the ring has changed. A run always ends with a kEnd event or an error event carrying
 * the exception.
 */
#include "draw_ahead.h"

#include <algorithm>

#include "sampling/rows/instance_row.h"

namespace sampling {
DrawAhead::DrawAhead(LineReader& instance, std::int32_t numSamples, double maxDuration,
                     char decimalSeparator, RandomStream start, std::int64_t firstLineNumber)
    : instance_(instance),
      numSamples_(numSamples),
      maxDuration_(maxDuration),
      decimalSeparator_(decimalSeparator),
      stream_(start),
      lineNumber_(firstLineNumber),
      slots_(kSlots) {
  // Started last, once every member Run reads is initialized.
  thread_ = std::thread([this] { Run(); });
}

DrawAhead::~DrawAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag is set under the lock so that BeginPush's wait sees it; notify_all wakes a drawer
    // blocked on a full ring, otherwise join would never return.
    cancelled_ = true;
  }
  freed_.notify_all();
  thread_.join();
}

const EventBatch& DrawAhead::Front() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty ring waits until kWakeAfter (4) batches are ready or the last is in, not just one.
  if (size_ == 0) {
    callerWaiting_ = true;
    filled_.wait(lock, [this] { return size_ >= kWakeAfter || finished_; });
    callerWaiting_ = false;
  }
  return slots_[head_];
}

void DrawAhead::Pop() {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    head_ = (head_ + 1) % kSlots;
    --size_;
    // With 8 slots the drawer is woken only once 4 are free, matching its wait condition.
    wake = drawerWaiting_ && size_ <= kSlots - kWakeAfter;
  }
  if (wake) freed_.notify_one();
}

EventBatch* DrawAhead::BeginPush() {
  EventBatch* batch = nullptr;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!cancelled_ && size_ == kSlots) {
      drawerWaiting_ = true;
      freed_.wait(lock, [this] { return cancelled_ || size_ <= kSlots - kWakeAfter; });
      drawerWaiting_ = false;
    }
    if (cancelled_) return nullptr;
    // The slot after the filled ones is invisible to the caller until size_ grows, so it is reset
    // outside the lock.
    batch = &slots_[(head_ + size_) % kSlots];
  }
  batch->size = 0;
  batch->valuesUsed = 0;
  batch->error = nullptr;
  return batch;
}

void DrawAhead::EndPush(bool last) {
  filling_ = nullptr;
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++size_;
    finished_ = finished_ || last;
    wake = callerWaiting_ && (size_ >= kWakeAfter || finished_);
  }
  if (wake) filled_.notify_one();
}

LineEvent* DrawAhead::NextEvent(std::int32_t values) {
  // A batch is closed when its 128 events are used or the block's values would pass kValues; since
  // a block holds at most kSampleBlock values, it always fits in a fresh batch.
  if (filling_ != nullptr && (filling_->size == EventBatch::kEvents ||
                              filling_->valuesUsed + values > EventBatch::kValues)) {
    EndPush();
  }
  if (filling_ == nullptr) filling_ = BeginPush();
  if (filling_ == nullptr) return nullptr;
  return &filling_->events[filling_->size++];
}

void DrawAhead::Run() {
  try {
    Produce();
  } catch (...) {  // out of memory, say: the caller rethrows it in order
    // Any escaping exception ends the run as a read error; EndWithError stores it.
    EndWithError(LineEvent::Kind::kReadError);
  }
}

void DrawAhead::EndWithError(LineEvent::Kind kind) {
  LineEvent* event = NextEvent(0);
  if (event == nullptr) return;
  event->kind = kind;
  // current_exception is valid because every caller is inside a catch handler.
  filling_->error = std::current_exception();
  EndPush(true);
}

// The batch being filled is the caller's only once EndPush publishes it, so it is
// written without the lock.
void DrawAhead::Produce() {
  InstanceRow row;
  std::string line;
  std::string message;
  while (true) {
    bool atEnd = false;
    try {
      atEnd = instance_.AtEnd();
    } catch (...) {
      EndWithError(LineEvent::Kind::kEndCheckError);
      return;
    }
    if (atEnd) {
      LineEvent* event = NextEvent(0);
      if (event == nullptr) return;
      event->kind = LineEvent::Kind::kEnd;
      EndPush(true);
      return;
    }
    try {
      line = instance_.ReadLine();
    } catch (...) {
      EndWithError(LineEvent::Kind::kReadError);
      return;
    }
    // The number is taken only after a successful read, so lines are counted from firstLineNumber
    // with no gaps.
    const std::int64_t lineNumber = lineNumber_++;
    const RowLine kind =
        ToConvert(ReadRowLine(line, decimalSeparator_, maxDuration_, row, message), numSamples_);
    if (kind != RowLine::kRow) {
      LineEvent* event = NextEvent(0);
      if (event == nullptr) return;
      event->lineNumber = lineNumber;
      event->rowKind = kind;
      if (kind == RowLine::kSkipped) {
        event->kind = LineEvent::Kind::kSkipped;
        // swap hands the text over without copying; line is overwritten by the next read anyway.
        event->message.swap(line);
      } else {
        event->kind = LineEvent::Kind::kMessage;
        event->message.swap(message);
        if (kind == RowLine::kUnsampleable) event->row = row;
      }
      continue;
    }
    // The row's samples, a block per event; a row of no samples is one empty block.
    std::int32_t done = 0;
    do {
      // With numSamples_ of 0 or less, count is 0 and the do-while still emits one empty block
      // marked first and last; with kSampleBlock + 1 samples it emits blocks of kSampleBlock and
      // then 1.
      const std::int32_t count = std::max(0, std::min(kSampleBlock, numSamples_ - done));
      LineEvent* event = NextEvent(count);
      if (event == nullptr) return;
      event->kind = LineEvent::Kind::kBlock;
      event->count = count;
      // The offset is taken before valuesUsed grows past this block.
      event->offset = filling_->valuesUsed;
      event->firstBlock = done == 0;
      DrawDurations(stream_, {row.mu, row.sigma, row.shift, maxDuration_}, count,
                    filling_->values.data() + event->offset);
      filling_->valuesUsed += count;
      done += count;
      event->lastBlock = done >= numSamples_;
      // The stream state after each block lets the caller match the single-thread stream position
      // even when it stops mid-row.
      event->stateAfter = stream_.State();
    } while (done < numSamples_);
  }
}

}  // namespace sampling
