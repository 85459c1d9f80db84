#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace sampling {

class BackgroundFlush;

// The operating system's side of reading instance files and writing sample files:
// POSIX descriptors in platform_file_posix.cpp, Windows handles in
// platform_file_windows.cpp. Bytes pass unchanged both ways (no text mode). Every
// failure throws a FileError naming the file, the action and the system's own error.

// A regular file open for reading; folders, FIFOs and devices are refused.
class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Up to size bytes into buffer; 0 at the end of the file.
  std::size_t Read(char* buffer, std::size_t size);

 private:
  std::filesystem::path path_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// A new file beside target that takes target's place on Commit. Until then, and
// whenever a step fails, target stays as it was; without Commit the file is removed,
// also when the process dies: on Linux it has no name until Commit, on Windows it is
// marked for deletion until it has taken target's place. Where neither is possible it
// is a hidden file with a temporary name (TemporaryNameBeside). While it is written its
// writer holds it (a lock on Linux, sharing and the deletion mark on Windows), so that
// IsAbandonedTemporary tells it from one left behind.
class ReplacementFile {
 public:
  // Refuses, before anything is written, a target that cannot or must not be replaced:
  // a folder, a read-only file (on Linux one without its owner's write permission, also
  // for root), a name too long for the file system, and on Windows a name ending in a
  // dot or a space, which Win32 would save without them.
  explicit ReplacementFile(const std::filesystem::path& target);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  void Write(const char* data, std::size_t size);
  // The pieces one after the other, as a Write of each would: on Linux in one call
  // where it writes them all.
  void WritePieces(std::span<const std::string_view> pieces);
  // Cuts the file back to its first size bytes; the next Write goes on from there.
  void Truncate(std::uint64_t size);
  // Puts the data on the disk, closes the file and moves it over target, so that a
  // power cut after Commit keeps the new file. A replaced file passes on its permissions.
  // The same as the steps below, then SyncFolder of target's folder.
  void Commit();

  // Commit in steps, so that many files share the waits (CommitBatch). StartWriteBack,
  // after the last Write, has the system start putting the data on the disk and returns
  // at once; Sync waits until the data is there; MoveOverTarget then closes the file and
  // puts it in target's place. The move is durable once target's folder is synced.
  void StartWriteBack();
  void Sync();
  void MoveOverTarget();
  const std::filesystem::path& Target() const { return target_; }
  // After Sync: whether a file stood at target, which MoveOverTarget replaces.
  bool ReplacesFile() const { return replacesFile_; }

 private:
  void Discard() noexcept;
#ifndef _WIN32
  void CreateNamed();
  void LinkUnnamed();
#endif

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  bool replacesFile_ = true;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
  std::unique_ptr<BackgroundFlush> flush_;
#endif
};

// An earlier file held open while a new one takes its name: freeing its space, which can
// take long on a busy disk, then waits until this lets go, which need not be on the
// thread that renames. Best effort, and nothing on Windows, where an open file could
// not be replaced.
class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& path) noexcept;
  ~HeldFile();
  HeldFile(HeldFile&& other) noexcept;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  HeldFile& operator=(HeldFile&&) = delete;

 private:
#ifndef _WIN32
  int fd_ = -1;
#endif
};

// Creates folder and its missing parents, adding those it made to made (outermost
// first). The error names the folder that could not be made and why (a file in the way,
// a read-only file system, no permission; on Windows a name ending in a dot or a space).
void CreateFolders(const std::filesystem::path& folder,
                   std::vector<std::filesystem::path>* made = nullptr);
// Makes the renames in folder durable. Best effort, like SQLite's directory sync: the
// files are complete and in place already, and some file systems cannot sync a folder.
// Nothing on Windows, whose renames need no such step.
void SyncFolder(const std::filesystem::path& folder) noexcept;
// Removes folder if it is empty; anything else leaves it as it is.
void RemoveEmptyFolder(const std::filesystem::path& folder) noexcept;

// Whether a temporary file of ours (TemporaryFilesIn) is left by a writer that has
// ended: false while a ReplacementFile still holds it, or when it is gone.
bool IsAbandonedTemporary(const std::filesystem::path& temporary);

}  // namespace sampling
