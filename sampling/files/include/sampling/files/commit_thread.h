#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sampling/files/commit_batch.h"

namespace sampling {

// Commits one CommitBatch at a time on a thread of its own, so that the files after it
// are converted while the disk takes its syncs, renames and folder syncs. The thread
// starts with the first batch and serves every one after it.
class CommitThread {
 public:
  CommitThread() = default;
  // Waits for the commit under way and ends the thread; the files it could not commit
  // are discarded.
  ~CommitThread();
  CommitThread(const CommitThread&) = delete;
  CommitThread& operator=(const CommitThread&) = delete;

  // Whether a batch was handed over and not yet waited for.
  bool Busy() const { return batch_ != nullptr; }
  // Starts committing batch (CommitBatch::CommitAll), while not Busy. Where no thread
  // can be started, commits it before returning.
  void Start(std::unique_ptr<CommitBatch> batch);
  // Whether the commit handed over has ended, so that Wait returns at once.
  bool Ended() const { return ended_.load(std::memory_order_acquire); }

  struct Result {
    CommitBatch::Outcome outcome;
    // The batch with the files it could not commit, for its owner to discard once the
    // files after them are.
    std::unique_ptr<CommitBatch> batch;
  };
  // Waits for the commit handed over to end; afterwards not Busy.
  Result Wait();

  // Whether a file of the batch under way may be the file at path (CommitBatch::MayHold).
  bool MayHold(const std::filesystem::path& path) const;

 private:
  void Serve();

  std::unique_ptr<CommitBatch> batch_;
  std::vector<std::filesystem::path> names_;  // its files' names, read on this side only
  std::atomic<bool> ended_{false};
  bool noThread_ = false;  // none could be started: each batch is committed in Start

  std::mutex mutex_;
  std::condition_variable wake_;       // a batch handed over, or the end
  std::condition_variable committed_;  // its commit ended
  bool handedOver_ = false;
  bool closing_ = false;
  CommitBatch::Outcome outcome_;
  std::thread thread_;
};

}  // namespace sampling
