#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <vector>

#include "sampling/files/made_folders.h"
#include "sampling/files/platform_file.h"

namespace sampling {

// Whether two file names are the same, letters of either case taken alike.
bool SameNameAnyCase(const std::filesystem::path& a, const std::filesystem::path& b);

// How long finished files may wait for their commit in a CommitBatch.
struct CommitLimits {
  std::size_t files = 64;  // each holds a descriptor until it is committed
  std::uint64_t bytes = std::uint64_t{64} << 20;
  std::chrono::milliseconds delay{250};  // from the first file waiting
};

// Finished sample files waiting to take their targets' places, committed together: every
// file is synced (its write-back started when it was finished), then moved over its
// target in the order they came, then each of their folders is synced once. So many small
// files wait for the disk about as often as one large one does, while no move comes
// before its own file's sync and no file is in place before the folder sync that follows.
class CommitBatch {
 public:
  explicit CommitBatch(CommitLimits limits = {}) : limits_(limits) {}
  // What still waits is discarded, as an uncommitted ReplacementFile is.
  ~CommitBatch();
  CommitBatch(const CommitBatch&) = delete;
  CommitBatch& operator=(const CommitBatch&) = delete;

  // A finished file (SampleFileWriter::Finish) of bytes bytes, with the folders made for
  // it, which stay once it is committed.
  void Add(std::unique_ptr<ReplacementFile> file, MadeFolders made, std::uint64_t bytes);

  bool Empty() const { return waiting_.empty(); }
  // Whether the limits say to commit now.
  bool Due(std::chrono::steady_clock::time_point now) const;
  // Whether it holds twice the files or the bytes of its limits: while an earlier batch
  // is committed, a batch grows up to this.
  bool Overfull() const;
  // Whether a waiting file may be the file at path, which is about to be read: a file of
  // the same name (letters of either case).
  bool MayHold(const std::filesystem::path& path) const;
  // The targets of the files waiting, in order.
  std::vector<std::filesystem::path> Targets() const;

  struct Outcome {
    std::size_t committed = 0;  // the first files waiting, in place
    std::exception_ptr error;   // why the next one is not; null when every file is
  };
  // Commits the files waiting, in order. When every one is in place the batch is empty.
  // When a file fails, those before it are in place and their folders synced; it and
  // those after it stay waiting, their targets as they were, until Discard or the
  // batch's end, so that the owner can first discard files that came after them (whose
  // folders they may have made).
  Outcome CommitAll() noexcept;
  // What still waits is removed, the last first, and the folders made for it.
  void Discard() noexcept;
  // Syncs the files waiting now, so that CommitAll has only their moves left: while an
  // earlier batch is committed and there is nothing else to do.
  void SyncAhead() noexcept;

 private:
  struct Waiting {
    MadeFolders made;
    std::unique_ptr<ReplacementFile> file;  // goes before its folders
    bool synced = false;
    std::exception_ptr error;  // why its sync failed
  };

  // Syncs every file waiting not synced before; the first that failed (its error in
  // error), or their count.
  std::size_t SyncAll(std::exception_ptr& error) noexcept;
  // Lets go of the replaced files held, several at a time.
  static void ReleaseAll(std::vector<HeldFile>& held) noexcept;

  CommitLimits limits_;
  std::deque<Waiting> waiting_;
  std::uint64_t bytes_ = 0;
  std::chrono::steady_clock::time_point firstAdded_{};
};

}  // namespace sampling
