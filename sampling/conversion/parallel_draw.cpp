#include "parallel_draw.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "sampling/block_draw/deviate_stretch.h"
#include "sampling/draw/draw_by_tiers.h"
#include "sampling/draw/draw_fast.h"
#include "sampling/draw/stream_jump.h"
#include "sampling/files/page_prefault.h"
#include "sampling/rows/instance_row.h"
#include "sampling/rows/row_feasibility.h"

namespace sampling {
namespace {

// Room in a chunk's arrays.
constexpr std::int32_t kChunkRoom = ParallelDraw::kChunkTries + kDeviateStretchSlack;

}  // namespace

ParallelDraw::ParallelDraw(LineReader& instance, std::int32_t numSamples, double maxDuration,
                           char decimalSeparator, RandomStream start, std::int64_t firstLineNumber,
                           std::int32_t workers)
    : instance_(instance),
      numSamples_(numSamples),
      maxDuration_(maxDuration),
      decimalSeparator_(decimalSeparator),
      start_(start),
      lineNumber_(firstLineNumber),
      state_(start.State()) {
  const auto threads = static_cast<std::size_t>(std::max(1, workers));
  slots_.resize(2 * threads + 4 + static_cast<std::size_t>(kMostHeld));
  slotStates_.assign(slots_.size(), SlotState::kFree);
  chunks_.resize(threads + 2);  // a chunk ahead for every worker, and one in use
  lineSlots_.resize(2 * threads + 2);
  // Laid out twice: once to count the bytes, then in the block. The batches come last,
  // each made where its slot's room lies when it is first filled.
  const std::size_t room = static_cast<std::size_t>(kChunkRoom);
  const auto layOut = [&](CarvedMemory& memory) {
    for (Chunk& chunk : chunks_) {
      chunk.z = memory.Take<float>(room);
      chunk.stateAfter = memory.Take<std::uint32_t>(room);
    }
    pairs_.clear();
    valueRoom_.clear();
    for (std::size_t i = 0; i < threads; ++i) {
      pairs_.push_back(memory.Take<float>(2 * room));
      valueRoom_.emplace_back(memory);
    }
    lineRooms_.clear();
    for (std::size_t i = 0; i < lineSlots_.size(); ++i) {
      lineRooms_.push_back(LineBatch::LayOut(memory));
    }
    batchesAt_ = memory.Used();
  };
  CarvedMemory counted;
  layOut(counted);
  // Every batch's events and values together, then every batch's text: the reading
  // thread touches only the first part.
  CarvedMemory front;
  CarvedMemory text;
  LayOutBatch(front, text);
  batchBytes_ = front.Used();
  textBytes_ = text.Used();
  memory_ = TableMemory(batchesAt_ + slots_.size() * (batchBytes_ + textBytes_));
  CarvedMemory carved(memory_.Data());
  layOut(carved);
  // Each thread joined by the destructor; if starting one fails, those started so far.
  struct JoinOnFailure {
    ParallelDraw& draw;
    bool armed = true;
    ~JoinOnFailure() {
      if (armed) draw.Stop();
    }
  } guard{*this};
  for (std::size_t i = 0; i < threads; ++i) workers_.emplace_back([this, i] { Work(i); });
  readerThread_ = std::thread([this] { Run(); });
  guard.armed = false;
  // While the threads read, parse and make the first chunks, this one has nothing to do.
  PrefaultPages(memory_.Data() + batchesAt_, slots_.size() * (batchBytes_ + textBytes_));
}

ParallelDraw::BatchRoom ParallelDraw::LayOutBatch(CarvedMemory& front, CarvedMemory& text) {
  BatchRoom room;
  room.events = front.Room<LineEvent>(EventBatch::kEvents);
  room.values = front.Take<double>(EventBatch::kValues);
  room.text = text.Take<char>(EventBatch::kTextRoom);
  return room;
}

ParallelDraw::~ParallelDraw() { Stop(); }

void ParallelDraw::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
  }
  work_.notify_all();
  reader_.notify_all();
  if (readerThread_.joinable()) readerThread_.join();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

// --- The caller's side.

const EventBatch& ParallelDraw::Next() {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::size_t slot = static_cast<std::size_t>(next_) % slots_.size();
  if (slotStates_[slot] != SlotState::kReady) {
    takerWaiting_ = true;
    taker_.wait(lock, [&] { return slotStates_[slot] == SlotState::kReady || unreported_; });
    takerWaiting_ = false;
    if (slotStates_[slot] != SlotState::kReady) std::rethrow_exception(unreported_);
  }
  ++next_;
  return *slots_[slot];
}

void ParallelDraw::Release(std::int64_t count) {
  if (count <= 0) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::int64_t i = 0; i < count; ++i) {
      slotStates_[static_cast<std::size_t>(taken_) % slots_.size()] = SlotState::kFree;
      ++taken_;
    }
    wake = readerWaitingForSlot_ && SlotsHalfFree();
  }
  if (wake) reader_.notify_one();
}

// --- The reading thread. The batch being filled is its own until EndPush.

EventBatch* ParallelDraw::BeginPush() {
  std::size_t slot = 0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (begun_ - taken_ == static_cast<std::int64_t>(slots_.size())) {
      readerWaitingForSlot_ = true;
      reader_.wait(lock, [this] { return cancelled_ || SlotsHalfFree(); });
      readerWaitingForSlot_ = false;
    }
    if (cancelled_) return nullptr;
    slot = static_cast<std::size_t>(begun_) % slots_.size();
  }
  // Made before the slot is taken, so that running out of memory here leaves it free.
  if (!slots_[slot]) {
    CarvedMemory front(memory_.Data() + batchesAt_ + slot * batchBytes_);
    CarvedMemory text(memory_.Data() + batchesAt_ + slots_.size() * batchBytes_ +
                      slot * textBytes_);
    const BatchRoom batch = LayOutBatch(front, text);
    slots_[slot] = std::make_unique<EventBatch>(batch.events, batch.values, batch.text);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fillingIndex_ = begun_++;
    slotStates_[slot] = SlotState::kFilling;
  }
  EventBatch* batch = slots_[slot].get();
  batch->size = 0;
  batch->valuesUsed = 0;
  batch->error = nullptr;
  return batch;
}

void ParallelDraw::EndPush(bool last) {
  const bool values = filling_->valuesUsed > 0;
  filling_ = nullptr;
  bool wakeWorker = false;
  bool wakeTaker = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    slotStates_[static_cast<std::size_t>(fillingIndex_) % slots_.size()] =
        values ? SlotState::kPending : SlotState::kReady;
    finished_ = finished_ || last;
    wakeWorker = values && idleWorkers_ > 0;
    wakeTaker = !values && takerWaiting_;
  }
  if (wakeWorker) work_.notify_one();
  if (wakeTaker) taker_.notify_one();
}

LineEvent* ParallelDraw::NextEvent(std::int32_t values) {
  if (filling_ != nullptr && (filling_->size == EventBatch::kEvents ||
                              filling_->valuesUsed + values > EventBatch::kValues)) {
    EndPush();
  }
  if (filling_ == nullptr) filling_ = BeginPush();
  if (filling_ == nullptr) return nullptr;
  return &filling_->events[filling_->size++];
}

void ParallelDraw::Run() {
  try {
    Produce();
  } catch (...) {  // out of memory, say: the caller rethrows it in order
    try {
      EndWithError(LineEvent::Kind::kReadError);
    } catch (...) {  // no batch to tell it in: the caller rethrows it where it waits
      {
        std::lock_guard<std::mutex> lock(mutex_);
        unreported_ = std::current_exception();
      }
      taker_.notify_all();
    }
  }
}

void ParallelDraw::EndWithError(LineEvent::Kind kind) {
  LineEvent* event = NextEvent(0);
  if (event == nullptr) return;
  event->kind = kind;
  filling_->error = std::current_exception();
  EndPush(true);
}

void ParallelDraw::ReadLines(LineBatch& batch) {
  batch.size = 0;
  batch.text.clear();
  batch.firstLineNumber = lineNumber_;
  batch.after = LineEvent::Kind::kBlock;
  batch.error = nullptr;
  while (batch.size < LineBatch::kLines) {
    bool atEnd = false;
    try {
      atEnd = instance_.AtEnd();
    } catch (...) {
      batch.after = LineEvent::Kind::kEndCheckError;
      batch.error = std::current_exception();
      break;
    }
    if (atEnd) {
      batch.after = LineEvent::Kind::kEnd;
      break;
    }
    try {
      batch.text.append(instance_.NextLine());
      batch.ends[batch.size] = batch.text.size();
    } catch (...) {
      batch.after = LineEvent::Kind::kReadError;
      batch.error = std::current_exception();
      break;
    }
    ++batch.size;
    ++lineNumber_;
  }
}

ParallelDraw::LineBatch* ParallelDraw::ParsedLines() {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto ready = [this] {
    return linesBegun_ > linesTaken_ &&
           lineSlots_[static_cast<std::size_t>(linesTaken_) % lineSlots_.size()]->state ==
               SlotState::kReady;
  };
  if (!ready()) {
    if (idleWorkers_ > 0) work_.notify_all();  // never wait on no one
    readerWaiting_ = true;
    reader_.wait(lock, [&] { return cancelled_ || readFailure_ || ready(); });
    readerWaiting_ = false;
  }
  if (cancelled_) return nullptr;
  if (!ready()) std::rethrow_exception(readFailure_);
  return lineSlots_[static_cast<std::size_t>(linesTaken_) % lineSlots_.size()].get();
}

// As ReadRowLine and FindKeepThreshold, line by line but for the checks of the
// thresholds' estimates, whose draw steps run side by side in lanes across the rows;
// the draw at the minimum chance's deviate is answered by the row's threshold where
// that decides it. The same verdicts and bounds, for a fraction of the steps.
void ParallelDraw::ParseLines(LineBatch& lines, ValueRoom& room) const {
  std::int32_t checks = 0;  // two draw steps for each estimate to check
  for (std::size_t i = 0; i < lines.size; ++i) {
    ParsedLine& line = lines.parsed[i];
    ParsedRow& parsed = lines.rows[i];
    InstanceRow& row = line.row;
    parsed.kind = ReadRowNumbers(lines.Line(i), decimalSeparator_, row, line.message);
    parsed.mu = row.mu;
    parsed.sigma = row.sigma;
    parsed.shift = row.shift;
    room.sampleable[i] = parsed.kind == RowLine::kRow &&
                         KeepChanceEnough(row.mu, row.sigma, row.shift, maxDuration_);
    if (!room.sampleable[i] || numSamples_ <= 0) continue;
    KeepThresholdEstimate& estimate = room.estimates[i];
    estimate = EstimateKeepThreshold({row.mu, row.sigma, row.shift, maxDuration_});
    if (estimate.kind != KeepThresholdEstimate::Kind::kCheck) continue;
    room.checkAt[i] = checks;
    const KeepThreshold& bounds = estimate.bounds;
    for (const float key : {bounds.keptUpTo, bounds.redrawnFrom}) {
      const auto k = static_cast<std::size_t>(checks++);
      room.mu[k] = row.mu;
      room.sigma[k] = row.sigma;
      room.shift[k] = row.shift;
      room.z[k] = bounds.sign * key;
    }
  }
  double* verdicts = room.candidates;
  DrawCandidatesOfRows(room.mu, room.sigma, room.shift, maxDuration_, room.z, checks, verdicts,
                       room.undecided);
  for (std::size_t i = 0; i < lines.size; ++i) {
    ParsedRow& parsed = lines.rows[i];
    if (parsed.kind != RowLine::kRow) continue;
    const DrawRow drawRow{parsed.mu, parsed.sigma, parsed.shift, maxDuration_};
    bool sampleable = room.sampleable[i];
    KeepByThreshold atMinimum = KeepByThreshold::kAsk;
    if (sampleable && numSamples_ > 0) {
      const KeepThresholdEstimate& estimate = room.estimates[i];
      const bool checked = estimate.kind == KeepThresholdEstimate::Kind::kCheck;
      const auto k = checked ? static_cast<std::size_t>(room.checkAt[i]) : 0;
      // Kept values are finite; a redraw is +infinity.
      parsed.threshold =
          FinishKeepThreshold(drawRow, estimate, checked && verdicts[k] < kRedrawCandidate,
                              checked && verdicts[k + 1] < kRedrawCandidate);
      atMinimum = DecideByThreshold(parsed.threshold, MinimumChanceDraw(parsed.sigma));
    }
    if (sampleable && atMinimum == KeepByThreshold::kAsk) {
      double value = 0.0;
      sampleable =
          DrawStepByTiers(drawRow, MinimumChanceDraw(parsed.sigma), value) == DrawStep::kKeep;
    } else if (sampleable) {
      sampleable = atMinimum == KeepByThreshold::kKeep;
    }
    if (!sampleable) {
      lines.parsed[i].message.assign(kCannotSampleMessage).append(lines.Line(i));
      parsed.kind = RowLine::kUnsampleable;
    }
  }
  for (std::size_t i = 0; i < lines.size; ++i) {
    lines.rows[i].kind = ToConvert(lines.rows[i].kind, numSamples_);
  }
}

void ParallelDraw::Produce() {
  while (true) {
    LineBatch* lines = ParsedLines();
    if (lines == nullptr) return;
    for (std::size_t i = 0; i < lines->size; ++i) {
      const ParsedRow& parsed = lines->rows[i];
      const std::int64_t lineNumber = lines->firstLineNumber + static_cast<std::int64_t>(i);
      if (parsed.kind != RowLine::kRow) {
        LineEvent* event = NextEvent(0);
        if (event == nullptr) return;
        event->lineNumber = lineNumber;
        event->rowKind = parsed.kind;
        if (parsed.kind == RowLine::kSkipped) {
          event->kind = LineEvent::Kind::kSkipped;
          event->message.assign(lines->Line(i));
        } else {
          event->kind = LineEvent::Kind::kMessage;
          event->message.swap(lines->parsed[i].message);
          if (parsed.kind == RowLine::kUnsampleable) event->row = lines->parsed[i].row;
        }
        continue;
      }
      // The row's samples, a block per event; a row of no samples is one empty block.
      std::int32_t done = 0;
      do {
        const std::int32_t count = std::max(0, std::min(kSampleBlock, numSamples_ - done));
        LineEvent* event = NextEvent(count);
        if (event == nullptr) return;
        event->kind = LineEvent::Kind::kBlock;
        event->count = count;
        event->offset = filling_->valuesUsed;
        event->firstBlock = done == 0;
        event->row.mu = parsed.mu;
        event->row.sigma = parsed.sigma;
        event->row.shift = parsed.shift;
        if (!Assign({parsed.mu, parsed.sigma, parsed.shift, maxDuration_}, parsed.threshold, count,
                    filling_->values + event->offset)) {
          return;
        }
        filling_->valuesUsed += count;
        done += count;
        event->lastBlock = done >= numSamples_;
        event->stateAfter = state_;
      } while (done < numSamples_);
    }
    const LineEvent::Kind after = lines->after;
    const std::exception_ptr error = lines->error;
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lines->state = SlotState::kFree;
      ++linesTaken_;
      wake = idleWorkers_ > 0 && !readingDone_;
    }
    if (wake) work_.notify_one();  // a slot to read lines into
    if (after == LineEvent::Kind::kEnd) {
      LineEvent* event = NextEvent(0);
      if (event == nullptr) return;
      event->kind = LineEvent::Kind::kEnd;
      EndPush(true);
      return;
    }
    if (error) {  // after the lines read before it, as the one-thread conversion meets it
      try {
        std::rethrow_exception(error);
      } catch (...) {
        EndWithError(after);
      }
      return;
    }
  }
}

bool ParallelDraw::CurrentChunk() {
  while (chunk_ == nullptr || position_ == chunk_->size) {
    if (chunk_ != nullptr) {  // used up: free its slot for a chunk further on
      bool wake = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        chunk_->made = false;
        ++chunksReleased_;
        const auto window = static_cast<std::int64_t>(chunks_.size());
        wake = idleWorkers_ > 0 && chunksReleased_ + window - nextChunk_ >= window / 2;
      }
      if (wake) work_.notify_all();
      chunk_ = nullptr;
      ++chunkIndex_;
      position_ = 0;
    }
    Chunk& next = chunks_[static_cast<std::size_t>(chunkIndex_) % chunks_.size()];
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!next.made && idleWorkers_ > 0) work_.notify_all();  // never wait on no one
      readerWaiting_ = true;
      reader_.wait(lock, [&] { return cancelled_ || next.made; });
      readerWaiting_ = false;
      if (cancelled_) return false;
    }
    if (next.error) std::rethrow_exception(next.error);
    chunk_ = &next;
  }
  return true;
}

// Deviates are stored as doubles (exactly) in the values they become.
bool ParallelDraw::Assign(const DrawRow& row, const KeepThreshold& threshold, std::int32_t count,
                          double* values) {
  std::int32_t kept = 0;
  while (kept < count) {
    if (!CurrentChunk()) return false;
    const float* z = chunk_->z;
    const std::uint32_t* stateAfter = chunk_->stateAfter;
    std::int32_t p = position_;
    const std::int32_t end = chunk_->size;
    for (; p < end && kept < count; ++p) {
      KeepByThreshold decision = DecideByThreshold(threshold, z[p]);
      if (decision == KeepByThreshold::kAsk) {
        double value = 0.0;
        decision = DrawStepByTiers(row, z[p], value) == DrawStep::kKeep ? KeepByThreshold::kKeep
                                                                        : KeepByThreshold::kRedraw;
      }
      if (decision == KeepByThreshold::kKeep) {
        values[kept++] = z[p];
        state_ = stateAfter[p];
      }
    }
    position_ = p;
  }
  return true;
}

// --- The workers.

// Reads the next line batch, one worker at a time, then parses it while another reads on.
void ParallelDraw::ReadAndParse(std::unique_lock<std::mutex>& lock, ValueRoom& room) {
  lineReading_ = true;
  const std::size_t index = static_cast<std::size_t>(linesBegun_) % lineSlots_.size();
  std::unique_ptr<LineBatch>& slot = lineSlots_[index];
  lock.unlock();
  std::exception_ptr failure;
  try {
    if (!slot) slot = std::make_unique<LineBatch>(lineRooms_[index]);
    ReadLines(*slot);
  } catch (...) {  // out of memory for the batch: the reading thread rethrows it
    failure = std::current_exception();
  }
  lock.lock();
  lineReading_ = false;
  if (failure) {
    readFailure_ = failure;
    readingDone_ = true;
    if (readerWaiting_) reader_.notify_one();
    return;
  }
  LineBatch& lines = *slot;
  readingDone_ = lines.after != LineEvent::Kind::kBlock;
  lines.state = SlotState::kComputing;
  ++linesBegun_;
  const bool more = !readingDone_ && idleWorkers_ > 0 &&
                    linesBegun_ - linesTaken_ < static_cast<std::int64_t>(lineSlots_.size());
  lock.unlock();
  if (more) work_.notify_one();
  try {
    ParseLines(lines, room);
  } catch (...) {  // out of memory, say: the conversion ends with it there
    lines.size = 0;
    lines.after = LineEvent::Kind::kReadError;
    lines.error = std::current_exception();
  }
  lock.lock();
  lines.state = SlotState::kReady;
  if (readerWaiting_) reader_.notify_one();
}

void ParallelDraw::Work(std::size_t worker) {
  float* u = pairs_[worker];
  float* s = u + kChunkRoom;
  ValueRoom& room = valueRoom_[worker];
  std::unique_lock<std::mutex> lock(mutex_);
  while (!cancelled_) {
    std::int64_t pending = -1;
    for (std::int64_t b = taken_; b < begun_; ++b) {
      if (slotStates_[static_cast<std::size_t>(b) % slots_.size()] == SlotState::kPending) {
        pending = b;
        break;
      }
    }
    if (pending < 0 && !readingDone_ && !lineReading_ &&
        linesBegun_ - linesTaken_ < static_cast<std::int64_t>(lineSlots_.size())) {
      ReadAndParse(lock, room);
      continue;
    }
    if (pending >= 0) {
      const std::size_t slot = static_cast<std::size_t>(pending) % slots_.size();
      slotStates_[slot] = SlotState::kComputing;
      lock.unlock();
      EventBatch& batch = *slots_[slot];
      try {
        ComputeValues(batch, room);
      } catch (...) {  // out of memory, say: the batch ends the conversion with it
        batch.events[0].kind = LineEvent::Kind::kReadError;
        batch.size = 1;
        batch.error = std::current_exception();
      }
      lock.lock();
      slotStates_[slot] = SlotState::kReady;
      if (pending == next_ && takerWaiting_) taker_.notify_one();
      continue;
    }
    if (!finished_ && nextChunk_ < chunksReleased_ + static_cast<std::int64_t>(chunks_.size())) {
      const std::int64_t index = nextChunk_++;
      Chunk& chunk = chunks_[static_cast<std::size_t>(index) % chunks_.size()];
      lock.unlock();
      try {
        MakeChunk(index, chunk, u, s);
      } catch (...) {
        chunk.error = std::current_exception();
      }
      lock.lock();
      chunk.made = true;
      if (readerWaiting_) reader_.notify_one();
      continue;
    }
    ++idleWorkers_;
    work_.wait(lock);
    --idleWorkers_;
  }
}

// The accepted tries among tries [index * kChunkTries, (index + 1) * kChunkTries) of the
// stream, with their deviates and the state after each.
void ParallelDraw::MakeChunk(std::int64_t index, Chunk& chunk, float* u, float* s) const {
  const std::uint64_t firstUniform =
      2 * static_cast<std::uint64_t>(kChunkTries) * static_cast<std::uint64_t>(index);
  chunk.size = AcceptedDeviates(JumpAhead(start_, firstUniform).State(), kChunkTries, u, s, chunk.z,
                                chunk.stateAfter);
  chunk.error = nullptr;
}

// Every block's kept deviates into its values, then each block's text. Blocks of a few
// values are drawn side by side in lanes across their rows; long ones row by row, which
// fills the lanes as well without copying every value's row. The blocks' text lies one
// after the other, with the line end after a row's last, so that the batch's text is
// written as it lies.
void ParallelDraw::ComputeValues(EventBatch& batch, ValueRoom& room) const {
  constexpr std::int32_t kSideBySideBelow = 64;  // values per block, on average
  std::int32_t blocks = 0;
  for (std::size_t i = 0; i < batch.size; ++i) {
    blocks += batch.events[i].kind == LineEvent::Kind::kBlock ? 1 : 0;
  }
  const bool sideBySide = batch.valuesUsed < kSideBySideBelow * blocks;
  char* const text = batch.text;
  char* out = text;
  const auto writeText = [&](LineEvent& event) {
    event.textStart = static_cast<std::int32_t>(out - text);
    event.textSize = 0;
    if (event.count == 0) return;
    char* const end =
        WriteSamples(out, batch.values + event.offset, event.count, !event.firstBlock);
    event.textSize = static_cast<std::int32_t>(end - out);
    out = end;
    if (event.lastBlock) {
      *out++ = '\r';
      *out++ = '\n';
    }
  };
  if (!sideBySide) {  // each block drawn and written while its values are in cache
    std::array<float, kSampleBlock> z;
    for (std::size_t i = 0; i < batch.size; ++i) {
      LineEvent& event = batch.events[i];
      if (event.kind != LineEvent::Kind::kBlock) continue;
      if (event.count > 0) {
        double* values = batch.values + event.offset;
        for (std::int32_t k = 0; k < event.count; ++k)
          z[static_cast<std::size_t>(k)] = static_cast<float>(values[k]);
        KeptDrawValues({event.row.mu, event.row.sigma, event.row.shift, maxDuration_}, z.data(),
                       event.count, values);
      }
      writeText(event);
    }
    return;
  }
  // The blocks' values lie one after another from 0 to valuesUsed.
  for (std::size_t i = 0; i < batch.size; ++i) {
    const LineEvent& event = batch.events[i];
    if (event.kind != LineEvent::Kind::kBlock) continue;
    const auto from = static_cast<std::size_t>(event.offset);
    for (std::size_t k = from; k < from + static_cast<std::size_t>(event.count); ++k) {
      room.z[k] = static_cast<float>(batch.values[k]);
      room.mu[k] = event.row.mu;
      room.sigma[k] = event.row.sigma;
      room.shift[k] = event.row.shift;
    }
  }
  KeptDrawValuesOfRows(room.mu, room.sigma, room.shift, maxDuration_, room.z, batch.valuesUsed,
                       batch.values, room.undecided);
  for (std::size_t i = 0; i < batch.size; ++i) {
    LineEvent& event = batch.events[i];
    if (event.kind == LineEvent::Kind::kBlock) writeText(event);
  }
}

}  // namespace sampling
