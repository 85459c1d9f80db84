#include "background_flush.h"

#include <system_error>
#include <utility>

namespace sampling {

BackgroundFlush::BackgroundFlush(std::function<int()> flush, std::uint64_t step)
    : flush_(std::move(flush)), step_(step) {}

BackgroundFlush::~BackgroundFlush() { Finish(); }

void BackgroundFlush::Wrote(std::uint64_t bytes) {
  unflushed_ += bytes;
  if (unflushed_ < step_ || failedToStart_) return;
  unflushed_ = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finishing_) return;
    requested_ = true;
  }
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      failedToStart_ = true;  // no head start: the flush at the end does it all
    }
    return;
  }
  wake_.notify_one();
}

int BackgroundFlush::Finish() noexcept {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  return error_;
}

void BackgroundFlush::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return requested_ || finishing_; });
    // A flush asked for runs even when finishing came first: a busy machine may start
    // this thread late, and the caller's failure report relies on it.
    if (!requested_) return;
    requested_ = false;
    lock.unlock();
    const int error = flush_();
    lock.lock();
    if (error_ == 0) error_ = error;
  }
}

}  // namespace sampling
