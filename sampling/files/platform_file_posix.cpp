#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "background_flush.h"
#include "file_error_text.h"
#include "sampling/files/file_error.h"
#include "sampling/files/platform_file.h"
#include "sampling/files/temporary_name.h"

namespace sampling {
namespace {

// A target that must not be replaced, found before anything is written. Read-only
// means without the owner's write permission: root could write it, but its owner said no.
// Whether something stands at target, described in info.
bool CheckTarget(const std::filesystem::path& target, struct stat& info) {
  if (::stat(target.c_str(), &info) != 0) {
    // Missing is the usual case; a name too long for the file system fails here.
    if (errno != ENOENT) throw FileError(kCannotCreate, target, errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) throw FileError(kCannotCreate, target, EISDIR);
  if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0)
    throw FileError(kCannotCreate, target, EACCES);
  return true;
}

// Whether an unnamed file can be given a name through /proc: asked once a process.
bool CanLinkUnnamed() {
  static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
  return procMounted;
}

// Marks the file as written by a running process (IsAbandonedTemporary). Best effort:
// some file systems have no locks.
void HoldWhileWriting(int fd) { ::flock(fd, LOCK_EX | LOCK_NB); }

}  // namespace

InputFile::InputFile(const std::filesystem::path& path) : path_(path) {
  // O_NONBLOCK so that opening a FIFO does not wait for a writer; it is refused below.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throw FileError(kCannotOpen, path_, errno);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    const int error = errno;
    ::close(fd_);
    throw FileError(kCannotOpen, path_, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd_);
    if (S_ISDIR(info.st_mode)) throw FileError(kCannotOpen, path_, EISDIR);
    throw FileError(kCannotOpen, path_, kNotRegularFile);
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

InputFile::~InputFile() { ::close(fd_); }

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  while (true) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw FileError(kCannotRead, path_, errno);
  }
}

// The sample file's data goes to a file with no name while it is written (O_TMPFILE),
// so that nothing is left behind whatever ends the process; it gets a temporary name
// only at Commit, just before the rename. Where the file system or the kernel lacks
// unnamed files, or /proc is missing to link one, a named hidden file is used instead.
ReplacementFile::ReplacementFile(const std::filesystem::path& target)
    : target_(target),
      flush_(
          std::make_unique<BackgroundFlush>([this] { return ::fdatasync(fd_) == 0 ? 0 : errno; })) {
  struct stat info {};
  CheckTarget(target_, info);
#ifdef O_TMPFILE
  const std::filesystem::path folder = target_.parent_path();
  if (CanLinkUnnamed()) {
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // Any failure falls back: a file system without unnamed files, or an error (no
    // such folder, no permission) that the named file meets too and reports.
    if (fd_ >= 0) {
      HoldWhileWriting(fd_);
      return;
    }
  }
#endif
  CreateNamed();
}

void ReplacementFile::CreateNamed() {
  for (unsigned attempt = 0;; ++attempt) {
    temporary_ = TemporaryNameBeside(target_, static_cast<unsigned long>(::getpid()), attempt);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      HoldWhileWriting(fd_);
      return;
    }
    if (errno != EEXIST || attempt == 100) {
      const int error = errno;
      temporary_.clear();
      throw FileError(kCannotCreate, target_, error);
    }
  }
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(kCannotWrite, target_, errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    flush_->Wrote(static_cast<std::uint64_t>(n));
  }
}

void ReplacementFile::WritePieces(std::span<const std::string_view> pieces) {
  constexpr std::size_t kMostAtOnce = 64;  // far below any system's IOV_MAX
  std::array<iovec, kMostAtOnce> vectors{};
  std::size_t piece = 0;
  std::size_t offset = 0;  // bytes of pieces[piece] written
  while (true) {
    while (piece < pieces.size() && offset == pieces[piece].size()) {
      ++piece;
      offset = 0;
    }
    if (piece == pieces.size()) return;
    int count = 0;
    for (std::size_t i = piece; i < pieces.size() && count < static_cast<int>(kMostAtOnce); ++i) {
      const std::size_t skip = i == piece ? offset : 0;
      if (pieces[i].size() == skip) continue;
      vectors[static_cast<std::size_t>(count++)] = {const_cast<char*>(pieces[i].data() + skip),
                                                    pieces[i].size() - skip};
    }
    ssize_t n = ::writev(fd_, vectors.data(), count);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(kCannotWrite, target_, errno);
    }
    flush_->Wrote(static_cast<std::uint64_t>(n));
    while (n > 0) {
      const auto step = std::min(static_cast<std::size_t>(n), pieces[piece].size() - offset);
      offset += step;
      n -= static_cast<ssize_t>(step);
      if (offset == pieces[piece].size()) {
        ++piece;
        offset = 0;
      }
    }
  }
}

void ReplacementFile::Truncate(std::uint64_t size) {
  const auto length = static_cast<off_t>(size);
  if (::ftruncate(fd_, length) != 0 || ::lseek(fd_, length, SEEK_SET) < 0)
    throw FileError(kCannotWrite, target_, errno);
}

// Gives the unnamed file a temporary name beside target, through /proc (linkat with
// AT_EMPTY_PATH would need a privilege).
void ReplacementFile::LinkUnnamed() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (unsigned attempt = 0;; ++attempt) {
    temporary_ = TemporaryNameBeside(target_, static_cast<unsigned long>(::getpid()), attempt);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return;
    if (errno != EEXIST || attempt == 100) {
      const int error = errno;
      temporary_.clear();
      throw FileError(kCannotCreate, target_, error);
    }
  }
}

void ReplacementFile::Commit() {
  Sync();
  MoveOverTarget();
  SyncFolder(target_.parent_path());
}

void ReplacementFile::StartWriteBack() {
  if (const int error = flush_->Finish(); error != 0) throw FileError(kCannotWrite, target_, error);
#ifdef __linux__
  // Only starts the write-back: waiting, and any error it meets, is left to Sync's fsync.
  // Small files too: their batch's syncs then mostly wait for the journal alone.
  ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void ReplacementFile::Sync() {
  // Made read-only, or replaced by a folder, while this was written: refused as at the start.
  struct stat old {};
  replacesFile_ = CheckTarget(target_, old);
  // A sample file made private (or shared) by its owner stays so. Best effort: some
  // file systems (FAT on a USB stick) refuse every change of mode.
  if (replacesFile_ && S_ISREG(old.st_mode)) ::fchmod(fd_, old.st_mode & 0777);
  if (const int error = flush_->Finish(); error != 0) throw FileError(kCannotWrite, target_, error);
  if (::fsync(fd_) != 0) throw FileError(kCannotWrite, target_, errno);
}

void ReplacementFile::MoveOverTarget() {
  if (temporary_.empty()) LinkUnnamed();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw FileError(kCannotWrite, target_, errno);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
    throw FileError(kCannotCreate, target_, errno);
  temporary_.clear();
}

void ReplacementFile::Discard() noexcept {
  flush_->Finish();  // before the descriptor it flushes is closed
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

void CreateFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>* made) {
  if (folder.empty()) return;
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return;
    throw FileError(kCannotCreateFolder, folder, ENOTDIR);
  }
  const std::filesystem::path parent = folder.parent_path();
  if (parent != folder && folder.has_relative_path()) CreateFolders(parent, made);
  if (::mkdir(folder.c_str(), 0777) == 0) {
    if (made != nullptr) made->push_back(folder);
    return;
  }
  const int error = errno;
  if (error == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
  throw FileError(kCannotCreateFolder, folder, error);
}

HeldFile::HeldFile(const std::filesystem::path& path) noexcept
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)) {}

HeldFile::~HeldFile() {
  if (fd_ >= 0) ::close(fd_);
}

HeldFile::HeldFile(HeldFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

void SyncFolder(const std::filesystem::path& folder) noexcept {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void RemoveEmptyFolder(const std::filesystem::path& folder) noexcept { ::rmdir(folder.c_str()); }

bool IsAbandonedTemporary(const std::filesystem::path& temporary) {
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  // One that cannot be opened (no permission) is named, as its writer cannot be told.
  if (fd < 0) return errno != ENOENT;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return !held;
}

}  // namespace sampling
