#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "sampling/conversion/instance_conversion.h"
#include "type_stream_chunk.h"

namespace sampling {

// Reads an instance's chunks on a thread of its own and draws them on `threads` more, in
// any order, each chunk once, a bounded number ahead of the caller, who takes them in
// file order: the reading and counting that need the file's order, the drawing and the
// writing each go on beside the others. The reading thread, when no chunk is free to
// read into, draws one of those read instead of waiting, and after the last helps to
// draw the rest. Destroying it (also on an exception) lets each thread finish its chunk
// and waits for them.
class TypeStreamWorkers {
 public:
  TypeStreamWorkers(TypePieceReader& reader, std::int32_t threads, const RunSettings& settings);
  ~TypeStreamWorkers();
  TypeStreamWorkers(const TypeStreamWorkers&) = delete;
  TypeStreamWorkers& operator=(const TypeStreamWorkers&) = delete;

  // The next chunk in order, waiting until it is read and drawn; valid until Pop. After a
  // chunk whose reading ended the file (TypeChunk::end) or failed (drawError) none follows.
  const TypeChunk& Front();
  void Pop();

  // Chunks in flight for each drawing thread.
  static constexpr std::size_t kChunksPerThread = 4;

 private:
  void Read();
  void Draw();
  // Draws the first chunk of the queue, the lock held before and after.
  void DrawNext(std::unique_lock<std::mutex>& lock);
  // Lets each thread finish its chunk and waits for them all.
  void Stop();

  TypePieceReader& reader_;
  const RunSettings settings_;
  std::vector<TypeChunk> ring_;
  std::mutex mutex_;
  std::condition_variable readable_;  // the reading thread waits here for a free chunk
  std::condition_variable pending_;   // the drawing threads wait here for chunks
  std::condition_variable drawn_;     // the caller waits here for its chunk
  std::deque<TypeChunk*> queue_;      // read, to be drawn
  std::size_t read_ = 0;              // chunks read
  std::size_t taken_ = 0;             // chunks popped
  bool readAll_ = false;              // the last chunk has been read
  bool readerWaiting_ = false;
  bool takerWaiting_ = false;
  bool cancelled_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace sampling
