/*
 * Gathers a sample file's bytes in a growing buffer, and also as lent pieces that are only
 * referenced until Flush, before they go to a ReplacementFile. flushed_ counts the bytes already
 * in the file. CutTo either shortens the buffer or truncates the file. Commit flushes and replaces
 * the target. Finish flushes and then hands the file on to be committed later.
 */
#include "sampling/files/sample_file_writer.h"

#include <algorithm>
#include <stdexcept>

#include "sampling/files/page_prefault.h"

namespace sampling {

SampleFileWriter::SampleFileWriter(const std::filesystem::path& target, std::size_t bufferSize)
    : bufferSize_(bufferSize > 0 ? bufferSize : 1),
      file_(std::make_unique<ReplacementFile>(target)) {
  Reserve(bufferSize_ + (1 << 16));  // room for a full buffer plus one Grow
}

void SampleFileWriter::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  // Grows at least twofold: with capacity 100, a request for 120 gets 200.
  capacity = std::max(capacity, 2 * capacity_);
  // Not zero-filled: every byte is written before it is read.
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void SampleFileWriter::Flush() {
  // Bytes lent before AbandonLent were dropped unwritten, so writing the rest would leave a gap in
  // the file.
  if (lostLent_) throw std::logic_error("sample file writer: lent text was abandoned");
  if (lent_.empty()) {
    file_->Write(data_.get(), size_);
  } else {
    // The buffered bytes go first, as one more piece ahead of the lent ones.
    if (size_ > 0) lent_.insert(lent_.begin(), std::string_view(data_.get(), size_));
    file_->WritePieces(lent_);
  }
  flushed_ += size_ + lentSize_;
  size_ = 0;
  lent_.clear();
  lentSize_ = 0;
}

void SampleFileWriter::PrefaultBuffer() { PrefaultPages(data_.get(), capacity_); }

void SampleFileWriter::CopyLent() {
  if (lentSize_ == 0) return;
  Reserve(size_ + lentSize_);
  for (const std::string_view text : lent_) {
    std::memcpy(data_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }
  lent_.clear();
  lentSize_ = 0;
}

void SampleFileWriter::AbandonLent() noexcept {
  if (lentSize_ == 0) return;
  lent_.clear();
  lentSize_ = 0;
  lostLent_ = true;
}

void SampleFileWriter::CutTo(std::uint64_t size) {
  if (size >= Size()) return;
  CopyLent();
  // With flushed_ 1000 and size_ 300, a cut to 1100 only sets size_ to 100. A cut to 900 truncates
  // the file instead.
  if (size >= flushed_) {
    size_ = static_cast<std::size_t>(size - flushed_);
    return;
  }
  size_ = 0;
  file_->Truncate(size);
  flushed_ = size;
}

void SampleFileWriter::Commit() {
  Flush();
  file_->Commit();
}

// Only starts the write-back. Syncing and moving over the target are left to the returned file's
// Commit.
std::unique_ptr<ReplacementFile> SampleFileWriter::Finish() {
  Flush();
  file_->StartWriteBack();
  data_.reset();  // the buffer is not wanted while the file waits
  capacity_ = 0;
  return std::move(file_);
}

}  // namespace sampling
