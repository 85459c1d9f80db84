#include "sampling/files/commit_batch.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace sampling {
namespace {

// The syncs of a batch wait for the device: several at a time, it flushes its cache once
// for many of them. So do the replaced files whose space is freed.
#ifndef _WIN32
constexpr std::size_t kSyncThreads = 8;
#endif

// Every thread of it joined when it goes.
struct JoinedThreads {
  std::vector<std::thread> threads;
  ~JoinedThreads() {
    for (std::thread& thread : threads) thread.join();
  }
};

}  // namespace

bool SameNameAnyCase(const std::filesystem::path& a, const std::filesystem::path& b) {
  auto lower = [](auto unit) {
    return unit >= 'A' && unit <= 'Z' ? static_cast<decltype(unit)>(unit - 'A' + 'a') : unit;
  };
  const std::filesystem::path::string_type& x = a.native();
  const std::filesystem::path::string_type& y = b.native();
  return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(),
                                            [&](auto p, auto q) { return lower(p) == lower(q); });
}

void CommitBatch::ReleaseAll(std::vector<HeldFile>& held) noexcept {
  std::atomic<std::size_t> next{0};
  auto release = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < held.size();) HeldFile gone(std::move(held[i]));
  };
  JoinedThreads helpers;
#ifndef _WIN32
  try {
    while (helpers.threads.size() + 1 < std::min(kSyncThreads, held.size()))
      helpers.threads.emplace_back(release);
  } catch (const std::system_error&) {
  }
#endif
  release();
}

std::size_t CommitBatch::SyncAll(std::exception_ptr& error) noexcept {
  std::atomic<std::size_t> next{0};
  auto sync = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < waiting_.size();) {
      Waiting& waiting = waiting_[i];
      if (waiting.synced) continue;
      waiting.synced = true;
      try {
        waiting.file->Sync();
      } catch (...) {
        waiting.error = std::current_exception();
      }
    }
  };
  {
    JoinedThreads helpers;
#ifndef _WIN32
    const auto unsynced = static_cast<std::size_t>(std::count_if(
        waiting_.begin(), waiting_.end(), [](const Waiting& waiting) { return !waiting.synced; }));
    try {
      while (helpers.threads.size() + 1 < std::min(kSyncThreads, unsynced))
        helpers.threads.emplace_back(sync);
    } catch (const std::system_error&) {  // fewer helpers, or none: the same syncs
    }
#endif
    sync();
  }
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    if (waiting_[i].error) {
      error = waiting_[i].error;
      return i;
    }
  }
  return waiting_.size();
}

void CommitBatch::SyncAhead() noexcept {
  std::exception_ptr kept;  // with its file, for CommitAll to report
  SyncAll(kept);
}

CommitBatch::~CommitBatch() { Discard(); }

void CommitBatch::Add(std::unique_ptr<ReplacementFile> file, MadeFolders made,
                      std::uint64_t bytes) {
  if (waiting_.empty()) firstAdded_ = std::chrono::steady_clock::now();
  waiting_.push_back(Waiting{std::move(made), std::move(file), false, nullptr});
  bytes_ += bytes;
}

bool CommitBatch::Due(std::chrono::steady_clock::time_point now) const {
  if (waiting_.empty()) return false;
  return waiting_.size() >= limits_.files || bytes_ >= limits_.bytes ||
         now - firstAdded_ >= limits_.delay;
}

bool CommitBatch::Overfull() const {
  return waiting_.size() >= 2 * limits_.files || bytes_ >= 2 * limits_.bytes;
}

bool CommitBatch::MayHold(const std::filesystem::path& path) const {
  const std::filesystem::path name = path.filename();
  return std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& waiting) {
    return SameNameAnyCase(waiting.file->Target().filename(), name);
  });
}

std::vector<std::filesystem::path> CommitBatch::Targets() const {
  std::vector<std::filesystem::path> targets;
  targets.reserve(waiting_.size());
  for (const Waiting& waiting : waiting_) targets.push_back(waiting.file->Target());
  return targets;
}

CommitBatch::Outcome CommitBatch::CommitAll() noexcept {
  Outcome outcome;
  // Every sync first: the data of most files is on the disk by the time it is asked for.
  const std::size_t synced = SyncAll(outcome.error);
  std::vector<std::filesystem::path> folders;
  std::vector<HeldFile> replaced;  // let go below, several at a time
  try {
    replaced.reserve(synced);
    for (; outcome.committed < synced; ++outcome.committed) {
      Waiting& waiting = waiting_[outcome.committed];
      std::filesystem::path folder = waiting.file->Target().parent_path();
      if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(std::move(folder));
      if (waiting.file->ReplacesFile()) replaced.emplace_back(waiting.file->Target());
      waiting.file->MoveOverTarget();
      waiting.made.Keep();
    }
  } catch (...) {
    outcome.error = std::current_exception();  // an earlier file than a failed sync's
  }
  for (const std::filesystem::path& folder : folders) SyncFolder(folder);
  ReleaseAll(replaced);
  // The files in place leave the batch; any after them wait for Discard.
  for (std::size_t i = 0; i < outcome.committed; ++i) waiting_.pop_front();
  if (waiting_.empty()) bytes_ = 0;
  return outcome;
}

void CommitBatch::Discard() noexcept {
  // The last first: a folder made for an earlier file may hold a later one.
  while (!waiting_.empty()) waiting_.pop_back();
  bytes_ = 0;
}

}  // namespace sampling
