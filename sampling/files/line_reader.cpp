/*
 * Reads text lines from an InputFile through one reusable buffer, which is refilled only once all
 * of its bytes are used. NextLine returns a view straight into the buffer when an LF or CR LF ends
 * the line inside it. Any other line is put together in copied_ by ReadLineAcross, which refills
 * as often as it needs. A kEndOfData byte is never read past.
 */
#include "sampling/files/line_reader.h"

#include <cstring>

namespace sampling {
namespace {

// A byte that ends the data wherever it stands: AtEnd reports it and ReadLineAcross leaves it
// unread.
constexpr char kEndOfData = 0x1A;

// The first byte c in [begin, end), or end.
const char* Find(const char* begin, const char* end, char c) {
  const void* found = std::memchr(begin, c, static_cast<std::size_t>(end - begin));
  return found != nullptr ? static_cast<const char*>(found) : end;
}

}  // namespace

LineReader::LineReader(const std::filesystem::path& path, std::size_t bufferSize)
    : file_(path), buffer_(bufferSize > 0 ? bufferSize : 1) {}

// Returns true while unread bytes remain. A read of zero bytes sets eof_ for good, and a refill
// drops the cached special position.
bool LineReader::Fill() {
  if (pos_ < end_) return true;
  if (eof_) return false;
  end_ = file_.Read(buffer_.data(), buffer_.size());
  pos_ = 0;
  eof_ = end_ == 0;
  specialKnown_ = false;
  return !eof_;
}
bool LineReader::AtEnd() { return !Fill() || buffer_[pos_] == kEndOfData; }

// Caches where the first CR, or a kEndOfData before it, lies from pos_ on, or end_ if there is
// neither. It is searched again only after a refill or once pos_ has passed it.
std::size_t LineReader::NextSpecial() {
  if (!specialKnown_ || special_ < pos_) {
    const char* begin = buffer_.data() + pos_;
    const char* end = buffer_.data() + end_;
    const char* cr = Find(begin, end, '\r');
    const char* stop = Find(begin, cr, kEndOfData);
    special_ = static_cast<std::size_t>(stop - buffer_.data());
    specialKnown_ = true;
  }
  return special_;
}

std::string_view LineReader::NextLine() {
  if (Fill()) {
    const char* begin = buffer_.data() + pos_;
    const char* special = buffer_.data() + NextSpecial();
    const char* lineFeed = Find(begin, special, '\n');
    if (lineFeed < special) {  // the common line: whole in the buffer, ended by LF
      pos_ += static_cast<std::size_t>(lineFeed - begin) + 1;
      return {begin, static_cast<std::size_t>(lineFeed - begin)};
    }
    const char* limit = buffer_.data() + end_;
    // With "ab\r\ncd" in the buffer, special is 2 and no LF comes before it, so pos_ becomes 4 and
    // "ab" is returned.
    if (special + 1 < limit && special[0] == '\r' && special[1] == '\n') {  // and by CR LF
      pos_ += static_cast<std::size_t>(special - begin) + 2;
      return {begin, static_cast<std::size_t>(special - begin)};
    }
  }
  // Lines cut by the buffer's end, a lone CR and the end byte come here. The view then points into
  // copied_, so it holds only until the next call.
  ReadLineAcross(copied_);
  return copied_;
}

std::string LineReader::ReadLine() { return std::string(NextLine()); }

void LineReader::ReadLineAcross(std::string& line) {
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

void LineReader::SkipLine() { NextLine(); }

}  // namespace sampling
