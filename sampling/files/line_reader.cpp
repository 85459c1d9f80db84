#include "sampling/files/line_reader.h"

namespace sampling {
namespace {

constexpr char kEndOfData = 0x1A;

}  // namespace

LineReader::LineReader(const std::filesystem::path& path, std::size_t bufferSize)
    : file_(path), buffer_(bufferSize > 0 ? bufferSize : 1) {}

bool LineReader::Fill() {
  if (pos_ < end_) return true;
  if (eof_) return false;
  end_ = file_.Read(buffer_.data(), buffer_.size());
  pos_ = 0;
  eof_ = end_ == 0;
  return !eof_;
}
bool LineReader::AtEnd() { return !Fill() || buffer_[pos_] == kEndOfData; }

std::string LineReader::ReadLine() {
  std::string line;
  ReadLine(line);
  return line;
}

void LineReader::ReadLine(std::string& line) {
  line.clear();
  while (Fill()) {
    const char* begin = buffer_.data() + pos_;
    const char* stop = begin;
    const char* limit = buffer_.data() + end_;
    while (stop < limit && *stop != '\n' && *stop != '\r' && *stop != kEndOfData) ++stop;
    line.append(begin, stop);
    pos_ += static_cast<std::size_t>(stop - begin);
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
}

void LineReader::SkipLine() { ReadLine(); }

}  // namespace sampling
