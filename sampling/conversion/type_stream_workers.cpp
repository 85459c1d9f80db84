/*
 * Runs TypeStreamWorkers: one thread fills ring chunks in file order, drawing threads take queued
 * chunks in any order, and the caller takes them in order through Front and Pop. One mutex guards
 * read_, taken_, the queue, every chunk's drawn flag and the waiting flags. read_ - taken_ counts
 * the ring slots in use and never exceeds the ring's size. A chunk whose Fill threw is marked
 * drawn with its error kept, so the caller meets the error in order.
 */
#include "type_stream_workers.h"

#include <exception>

namespace sampling {

TypeStreamWorkers::TypeStreamWorkers(TypePieceReader& reader, std::int32_t threads,
                                     const RunSettings& settings)
    : reader_(reader),
      settings_(settings),
      ring_(kChunksPerThread * static_cast<std::size_t>(threads)) {
  threads_.reserve(static_cast<std::size_t>(threads) + 1);
  try {
    threads_.emplace_back([this] { Read(); });
    for (std::int32_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Draw(); });
  } catch (...) {
    // If a thread cannot be started, the ones already running are cancelled and joined before the
    // exception goes on.
    Stop();
    throw;
  }
}

TypeStreamWorkers::~TypeStreamWorkers() { Stop(); }

void TypeStreamWorkers::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
  }
  readable_.notify_all();
  pending_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

const TypeChunk& TypeStreamWorkers::Front() {
  const TypeChunk& chunk = ring_[taken_ % ring_.size()];
  std::unique_lock<std::mutex> lock(mutex_);
  // read_ > taken_ is checked first because until the reader reuses the slot, its drawn flag may
  // still be set by the slot's earlier, already popped chunk.
  if (!(read_ > taken_ && chunk.drawn)) {
    takerWaiting_ = true;
    drawn_.wait(lock, [&] { return read_ > taken_ && chunk.drawn; });
    takerWaiting_ = false;
  }
  return chunk;
}

void TypeStreamWorkers::Pop() {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++taken_;
    wake = readerWaiting_;
  }
  if (wake) readable_.notify_one();
}

void TypeStreamWorkers::Read() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!readAll_) {
    if (cancelled_) return;
    if (read_ - taken_ == ring_.size()) {
      // No chunk free to read into: draw one of those read meanwhile, or wait for one.
      if (!queue_.empty()) {
        DrawNext(lock);
        continue;
      }
      readerWaiting_ = true;
      readable_.wait(lock, [this] { return cancelled_ || read_ - taken_ < ring_.size(); });
      readerWaiting_ = false;
      continue;
    }
    TypeChunk& chunk = ring_[read_ % ring_.size()];
    chunk.drawn = false;
    lock.unlock();
    bool failed = false;
    try {
      reader_.Fill(chunk);
    } catch (...) {
      // Out of memory or past the counts' limits: thrown in order, in place of the chunk.
      chunk.drawError = std::current_exception();
      failed = true;
    }
    lock.lock();
    ++read_;
    // Reading stops after a throw or once the chunk records end of file or a read error.
    readAll_ = failed || chunk.end != TypeChunk::End::kNone;
    chunk.drawn = failed;
    if (failed) {
      if (takerWaiting_) drawn_.notify_one();
    } else {
      queue_.push_back(&chunk);
      pending_.notify_one();
    }
  }
  // All read: help with the chunks still to draw.
  while (!cancelled_ && !queue_.empty()) DrawNext(lock);
}

void TypeStreamWorkers::DrawNext(std::unique_lock<std::mutex>& lock) {
  TypeChunk* chunk = queue_.front();
  queue_.pop_front();
  lock.unlock();
  DrawTypeChunk(*chunk, settings_);  // keeps its own errors for the caller
  lock.lock();
  chunk->drawn = true;
  // Only the chunk at taken_ can have the caller waiting; any other is seen drawn by Front's check
  // later.
  if (takerWaiting_ && chunk == &ring_[taken_ % ring_.size()]) drawn_.notify_one();
}

void TypeStreamWorkers::Draw() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    pending_.wait(lock, [this] { return cancelled_ || !queue_.empty(); });
    if (cancelled_) return;
    DrawNext(lock);
  }
}

}  // namespace sampling
