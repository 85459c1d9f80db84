/*
 * Opens one regular file read-only and hands it out line by line through a fixed buffer. Fill
 * refills the buffer only once pos_ reaches end_, and it records end of file in eof_. AtEnd and
 * ReadLine both go through Fill, so they share one read position. Lines end at LF, CRLF or the
 * kEndOfData byte, and that byte is never consumed.
 */
#include "sampling/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sampling/file_error.h"

namespace sampling {
namespace {

constexpr char kEndOfData = 0x1A;

}  // namespace

LineReader::LineReader(const std::filesystem::path& path, std::size_t bufferSize)
    : path_(path), buffer_(bufferSize > 0 ? bufferSize : 1) {
  // O_NONBLOCK so that opening a FIFO does not wait for a writer; it is refused below.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throw FileError("Cannot open", path_, errno);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    const int error = errno;
    ::close(fd_);
    throw FileError("Cannot open", path_, error);
  }
  // FIFOs, devices and sockets are refused; a directory is reported with EISDIR.
  if (!S_ISREG(info.st_mode)) {
    ::close(fd_);
    if (S_ISDIR(info.st_mode)) throw FileError("Cannot open", path_, EISDIR);
    throw FileError("Cannot open", path_, "not a regular file");
  }
  // Reads go back to blocking; if F_GETFL fails, the flags are left as they are.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineReader::Fill() {
  if (pos_ < end_) return true;
  if (eof_) return false;
  while (true) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    if (errno != EINTR) throw FileError("Cannot read", path_, errno);
  }
}

bool LineReader::AtEnd() { return !Fill() || buffer_[pos_] == kEndOfData; }

std::string LineReader::ReadLine() {
  std::string line;
  while (Fill()) {
    const char* begin = buffer_.data() + pos_;
    const char* stop = begin;
    const char* limit = buffer_.data() + end_;
    while (stop < limit && *stop != '\n' && *stop != '\r' && *stop != kEndOfData) ++stop;
    line.append(begin, stop);
    pos_ += static_cast<std::size_t>(stop - begin);
    // No terminator in this chunk, so appending continues after the next refill.
    if (stop == limit) continue;
    if (*stop == kEndOfData) break;  // stays unread: the data ends here
    ++pos_;
    if (*stop == '\n') break;
    // A CR ends the line only together with the LF after it; a lone CR is dropped.
    if (Fill() && buffer_[pos_] == '\n') {
      ++pos_;
      break;
    }
  }
  return line;
}

void LineReader::SkipLine() { ReadLine(); }

}  // namespace sampling
