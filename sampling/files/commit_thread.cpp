/*
 * Runs each CommitBatch's CommitAll on one worker thread started with the first batch, while the
 * owner's side keeps the batch's file names for MayHold. Start and Wait alternate: Start hands the
 * batch over under mutex_ and wakes the worker, which commits unlocked, stores outcome_, sets
 * ended_ and wakes Wait.
 */
#include "sampling/files/commit_thread.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace sampling {

CommitThread::~CommitThread() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void CommitThread::Start(std::unique_ptr<CommitBatch> batch) {
  names_.clear();
  for (const std::filesystem::path& target : batch->Targets()) names_.push_back(target.filename());
  batch_ = std::move(batch);
  // Cleared before the hand-over, so that Wait does not take the previous batch's end for this
  // one.
  ended_.store(false, std::memory_order_relaxed);
  if (!thread_.joinable() && !noThread_) {
    try {
      thread_ = std::thread([this] { Serve(); });
    } catch (const std::system_error&) {
      // Stays set, so this batch and every later one is committed inline below.
      noThread_ = true;
    }
  }
  if (noThread_) {  // the same commit, here
    outcome_ = batch_->CommitAll();
    ended_.store(true, std::memory_order_release);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    handedOver_ = true;
  }
  wake_.notify_one();
}

void CommitThread::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return handedOver_ || closing_; });
    // A batch handed over is committed even when the end came first.
    if (!handedOver_) return;
    handedOver_ = false;
    // Unlocked while committing, so that the destructor can set closing_ meanwhile; the loop then
    // returns after this batch.
    lock.unlock();
    CommitBatch::Outcome outcome = batch_->CommitAll();
    lock.lock();
    outcome_ = std::move(outcome);
    ended_.store(true, std::memory_order_release);
    committed_.notify_one();
  }
}

CommitThread::Result CommitThread::Wait() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    committed_.wait(lock, [this] { return ended_.load(std::memory_order_relaxed); });
  }
  names_.clear();
  // Moving batch_ out makes Busy false, and outcome_ is emptied for the next batch.
  Result result{std::exchange(outcome_, {}), std::move(batch_)};
  return result;
}

bool CommitThread::MayHold(const std::filesystem::path& path) const {
  const std::filesystem::path name = path.filename();
  return std::any_of(names_.begin(), names_.end(), [&](const std::filesystem::path& held) {
    return SameNameAnyCase(held, name);
  });
}

}  // namespace sampling
