#include "sampling/files/commit_batch.h"

#include <algorithm>
#include <utility>

namespace sampling {
namespace {

bool SameNameAnyCase(const std::filesystem::path::string_type& a,
                     const std::filesystem::path::string_type& b) {
  auto lower = [](auto unit) {
    return unit >= 'A' && unit <= 'Z' ? static_cast<decltype(unit)>(unit - 'A' + 'a') : unit;
  };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](auto x, auto y) { return lower(x) == lower(y); });
}

}  // namespace

CommitBatch::~CommitBatch() { Discard(); }

void CommitBatch::Add(std::unique_ptr<ReplacementFile> file, MadeFolders made,
                      std::uint64_t bytes) {
  if (waiting_.empty()) firstAdded_ = std::chrono::steady_clock::now();
  waiting_.push_back(Waiting{std::move(made), std::move(file)});
  bytes_ += bytes;
}

bool CommitBatch::Due(std::chrono::steady_clock::time_point now) const {
  if (waiting_.empty()) return false;
  return waiting_.size() >= limits_.files || bytes_ >= limits_.bytes ||
         now - firstAdded_ >= limits_.delay;
}

bool CommitBatch::MayHold(const std::filesystem::path& path) const {
  const auto& name = path.filename().native();
  return std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& waiting) {
    return SameNameAnyCase(waiting.file->Target().filename().native(), name);
  });
}

CommitBatch::Outcome CommitBatch::CommitAll() noexcept {
  Outcome outcome;
  // Every sync first: the data of most files is on the disk by the time it is asked for.
  std::size_t synced = 0;
  try {
    for (; synced < waiting_.size(); ++synced) waiting_[synced].file->Sync();
  } catch (...) {
    outcome.error = std::current_exception();
  }
  std::vector<std::filesystem::path> folders;
  try {
    for (; outcome.committed < synced; ++outcome.committed) {
      Waiting& waiting = waiting_[outcome.committed];
      std::filesystem::path folder = waiting.file->Target().parent_path();
      if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(std::move(folder));
      waiting.file->MoveOverTarget();
      waiting.made.Keep();
    }
  } catch (...) {
    outcome.error = std::current_exception();  // an earlier file than a failed sync's
  }
  for (const std::filesystem::path& folder : folders) SyncFolder(folder);
  Discard();
  bytes_ = 0;
  return outcome;
}

void CommitBatch::Discard() noexcept {
  // The last first: a folder made for an earlier file may hold a later one.
  while (!waiting_.empty()) waiting_.pop_back();
}

}  // namespace sampling
