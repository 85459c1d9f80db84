#include "sampling/files/commit_thread.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace sampling {

CommitThread::~CommitThread() {
  if (thread_.joinable()) thread_.join();
}

void CommitThread::Start(std::unique_ptr<CommitBatch> batch) {
  names_.clear();
  for (const std::filesystem::path& target : batch->Targets()) names_.push_back(target.filename());
  batch_ = std::move(batch);
  ended_.store(false, std::memory_order_relaxed);
  try {
    thread_ = std::thread([this] {
      outcome_ = batch_->CommitAll();
      ended_.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {  // no thread: the same commit, here
    outcome_ = batch_->CommitAll();
    ended_.store(true, std::memory_order_release);
  }
}

CommitThread::Result CommitThread::Wait() {
  if (thread_.joinable()) thread_.join();
  names_.clear();
  Result result{std::move(outcome_), std::move(batch_)};
  outcome_ = {};
  return result;
}

bool CommitThread::MayHold(const std::filesystem::path& path) const {
  const std::filesystem::path name = path.filename();
  return std::any_of(names_.begin(), names_.end(),
                     [&](const std::filesystem::path& held) { return SameNameAnyCase(held, name); });
}

}  // namespace sampling
