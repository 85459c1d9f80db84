#include "draw_ahead.h"

#include <algorithm>

#include "sampling/rows/instance_row.h"

namespace sampling {
DrawAhead::DrawAhead(LineReader& instance, std::int32_t numSamples, double maxDuration,
                     char decimalSeparator, RandomStream start)
    : instance_(instance),
      numSamples_(numSamples),
      maxDuration_(maxDuration),
      decimalSeparator_(decimalSeparator),
      stream_(start),
      slots_(kSlots) {
  thread_ = std::thread([this] { Run(); });
}

DrawAhead::~DrawAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
  }
  freed_.notify_all();
  thread_.join();
}

const LineEvent& DrawAhead::Front() {
  std::unique_lock<std::mutex> lock(mutex_);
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
    wake = drawerWaiting_ && size_ <= kSlots - kWakeAfter;
  }
  if (wake) freed_.notify_one();
}

LineEvent* DrawAhead::BeginPush() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!cancelled_ && size_ == kSlots) {
    drawerWaiting_ = true;
    freed_.wait(lock, [this] { return cancelled_ || size_ <= kSlots - kWakeAfter; });
    drawerWaiting_ = false;
  }
  if (cancelled_) return nullptr;
  return &slots_[(head_ + size_) % kSlots];
}

void DrawAhead::EndPush(bool last) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++size_;
    finished_ = finished_ || last;
    wake = callerWaiting_ && (size_ >= kWakeAfter || finished_);
  }
  if (wake) filled_.notify_one();
}

void DrawAhead::Run() {
  try {
    Produce();
  } catch (...) {  // out of memory, say: the caller rethrows it in order
    if (LineEvent* event = BeginPush()) {
      EndWithError(*event, LineEvent::Kind::kReadError);
    }
  }
}

void DrawAhead::EndWithError(LineEvent& event, LineEvent::Kind kind) {
  event.kind = kind;
  event.error = std::current_exception();
  EndPush(true);
}

// The slot being filled is the caller's only once EndPush publishes it, so it is
// written without the lock.
void DrawAhead::Produce() {
  InstanceRow row;
  std::string line;
  while (true) {
    LineEvent* event = BeginPush();
    if (event == nullptr) return;
    event->error = nullptr;
    bool atEnd = false;
    try {
      atEnd = instance_.AtEnd();
    } catch (...) {
      EndWithError(*event, LineEvent::Kind::kEndCheckError);
      return;
    }
    if (atEnd) {
      event->kind = LineEvent::Kind::kEnd;
      EndPush(true);
      return;
    }
    try {
      line = instance_.ReadLine();
    } catch (...) {
      EndWithError(*event, LineEvent::Kind::kReadError);
      return;
    }
    const RowLine kind = ToConvert(
        ReadRowLine(line, decimalSeparator_, maxDuration_, row, event->message), numSamples_);
    if (kind != RowLine::kRow) {
      event->kind =
          kind == RowLine::kSkipped ? LineEvent::Kind::kSkipped : LineEvent::Kind::kMessage;
      EndPush();
      continue;
    }
    // The row's samples, a block per event; a row of no samples is one empty block.
    std::int32_t done = 0;
    do {
      const std::int32_t count = std::max(0, std::min(kSampleBlock, numSamples_ - done));
      event->kind = LineEvent::Kind::kBlock;
      event->count = count;
      event->firstBlock = done == 0;
      DrawDurations(stream_, row.mu, row.sigma, row.shift, maxDuration_, count,
                    event->values.data());
      done += count;
      event->lastBlock = done >= numSamples_;
      event->stateAfter = stream_.State();
      EndPush();
      if (event->lastBlock) break;
      event = BeginPush();
    } while (event != nullptr);
    if (event == nullptr) return;
  }
}

}  // namespace sampling
