#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "file_error_text.h"
#include "sampling/files/file_error.h"
#include "sampling/files/platform_file.h"
#include "temporary_name.h"

namespace sampling {
namespace {

// Makes the rename itself durable. Best effort, like SQLite's directory sync: the new
// file is complete and in place already, and some file systems cannot sync a folder.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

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

ReplacementFile::ReplacementFile(const std::filesystem::path& target) : target_(target) {
  for (unsigned attempt = 0;; ++attempt) {
    temporary_ = TemporaryNameBeside(target_, static_cast<unsigned long>(::getpid()), attempt);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return;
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
  }
}

void ReplacementFile::Commit() {
  // A sample file made private (or shared) by its owner stays so. Best effort: some
  // file systems (FAT on a USB stick) refuse every change of mode.
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd_, old.st_mode & 0777);
  if (::fsync(fd_) != 0) throw FileError(kCannotWrite, target_, errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw FileError(kCannotWrite, target_, errno);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
    throw FileError(kCannotCreate, target_, errno);
  temporary_.clear();
  SyncFolder(target_.parent_path());
}

void ReplacementFile::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

void CreateFolders(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return;
    throw FileError(kCannotCreateFolder, folder, ENOTDIR);
  }
  const std::filesystem::path parent = folder.parent_path();
  if (parent != folder && folder.has_relative_path()) CreateFolders(parent);
  if (::mkdir(folder.c_str(), 0777) == 0) return;
  const int error = errno;
  if (error == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
  throw FileError(kCannotCreateFolder, folder, error);
}

}  // namespace sampling
