#include "sampling/sample_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "sampling/file_error.h"

namespace sampling {
namespace {

constexpr const char* kCreate = "Cannot create";
constexpr const char* kWrite = "Cannot write";
// The usual limit of one name in a path: a sample file name that fits must not get a
// temporary name that does not.
constexpr std::size_t kMaxNameLength = 255;

// A fresh name beside the target, hidden so that file lists do not show it.
std::filesystem::path TemporaryName(const std::filesystem::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const std::string suffix = "." + std::to_string(::getpid()) + "." +
                             std::to_string(counter.fetch_add(1)) + "." + std::to_string(attempt) +
                             ".tmp";
  std::string name = target.filename().string();
  name.resize(std::min(name.size(), kMaxNameLength - 1 - suffix.size()));
  return target.parent_path() / ("." + name + suffix);
}

}  // namespace

SampleFileWriter::SampleFileWriter(const std::filesystem::path& target, std::size_t bufferSize)
    : target_(target), bufferSize_(bufferSize > 0 ? bufferSize : 1) {
  Reserve(bufferSize_ + (1 << 16));  // room for a full buffer plus one Grow
  for (unsigned attempt = 0;; ++attempt) {
    temporary_ = TemporaryName(target_, attempt);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return;
    if (errno != EEXIST || attempt == 100) throw FileError(kCreate, target_, errno);
  }
}

SampleFileWriter::~SampleFileWriter() { Discard(); }

void SampleFileWriter::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  capacity = std::max(capacity, 2 * capacity_);
  // Not zero-filled: every byte is written before it is read.
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void SampleFileWriter::Flush() {
  const char* data = data_.get();
  std::size_t left = size_;
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(kWrite, target_, errno);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  size_ = 0;
}

void SampleFileWriter::Commit() {
  Flush();
  if (::fsync(fd_) != 0) throw FileError(kWrite, target_, errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    throw FileError(kWrite, target_, error);
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    throw FileError(kCreate, target_, error);
  }
  temporary_.clear();
}

void SampleFileWriter::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace sampling
