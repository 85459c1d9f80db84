#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "sampling/conversion/instance_conversion.h"
#include "type_stream_chunk.h"

namespace sampling {

// Threads that draw chunks of rows with the type stream, in any order, each chunk once.
// Destroying it (also on an exception) lets each thread finish its chunk and waits for
// them; the chunks handed over must outlive it.
class TypeStreamWorkers {
 public:
  TypeStreamWorkers(std::int32_t threads, const RunSettings& settings);
  ~TypeStreamWorkers();
  TypeStreamWorkers(const TypeStreamWorkers&) = delete;
  TypeStreamWorkers& operator=(const TypeStreamWorkers&) = delete;

  // Hands chunk over to be drawn; the caller leaves it alone until WaitFor(chunk).
  void Draw(TypeChunk& chunk);
  // Waits until chunk, handed over with Draw, has been drawn.
  void WaitFor(const TypeChunk& chunk);

 private:
  void Run();
  // Lets each thread finish its chunk and waits for them all.
  void Stop();

  const RunSettings settings_;
  std::mutex mutex_;
  std::condition_variable pending_;  // the threads wait here for chunks
  std::condition_variable drawn_;    // the caller waits here for its chunk
  std::deque<TypeChunk*> queue_;
  const TypeChunk* awaited_ = nullptr;
  bool cancelled_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace sampling
