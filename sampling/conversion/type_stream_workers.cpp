#include "type_stream_workers.h"

namespace sampling {

TypeStreamWorkers::TypeStreamWorkers(std::int32_t threads, const RunSettings& settings)
    : settings_(settings) {
  threads_.reserve(static_cast<std::size_t>(threads));
  try {
    for (std::int32_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
  } catch (...) {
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
  pending_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void TypeStreamWorkers::Draw(TypeChunk& chunk) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    chunk.drawn = false;
    queue_.push_back(&chunk);
  }
  pending_.notify_one();
}

void TypeStreamWorkers::WaitFor(const TypeChunk& chunk) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (chunk.drawn) return;
  awaited_ = &chunk;
  drawn_.wait(lock, [&] { return chunk.drawn; });
  awaited_ = nullptr;
}

void TypeStreamWorkers::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    pending_.wait(lock, [this] { return cancelled_ || !queue_.empty(); });
    if (cancelled_) return;
    TypeChunk* chunk = queue_.front();
    queue_.pop_front();
    lock.unlock();
    DrawTypeChunk(*chunk, settings_);  // keeps its own errors for the caller
    lock.lock();
    chunk->drawn = true;
    if (awaited_ == chunk) drawn_.notify_one();
  }
}

}  // namespace sampling
