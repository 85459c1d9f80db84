#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "sampling/files/platform_file.h"

namespace sampling {

// Writes a file through one large buffer into a temporary file beside it; Commit moves
// it over the target. Until then, and whenever a step fails, the target is untouched;
// a writer destroyed without Commit removes its temporary file (see ReplacementFile).
// Text can also be lent (Lend): it is written from where it lies, at the same flushes
// as if it had been copied into the buffer.
class SampleFileWriter {
 public:
  explicit SampleFileWriter(const std::filesystem::path& target, std::size_t bufferSize = 1 << 18);
  SampleFileWriter(const SampleFileWriter&) = delete;
  SampleFileWriter& operator=(const SampleFileWriter&) = delete;

  // n more bytes at the end of the buffer to write into directly; ShrinkTo then cuts
  // the buffer back to the end of what was written. The bytes are not cleared, and
  // nothing is allocated once the buffer has grown to its working size.
  char* Grow(std::size_t n) {
    if (lentSize_ > 0) CopyLent();
    if (n > capacity_ - size_) Reserve(size_ + n);
    char* out = data_.get() + size_;
    size_ += n;
    return out;
  }
  void ShrinkTo(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  // Writes the buffer out once it holds bufferSize bytes or more.
  void MaybeFlush() {
    if (size_ + lentSize_ >= bufferSize_) Flush();
  }
  void Write(std::string_view text) {
    std::memcpy(Grow(text.size()), text.data(), text.size());
    MaybeFlush();
  }
  void EndLine() { Write("\r\n"); }
  void WriteLine(std::string_view text) {
    std::memcpy(Grow(text.size()), text.data(), text.size());
    EndLine();
  }

  // Appends text that the caller keeps unchanged where it is until Lending() is false,
  // or until CopyLent; text right after the last lent text joins it. MaybeFlush after
  // it flushes where Write would have. Any other call that adds or cuts bytes copies
  // the lent text into the buffer first.
  void Lend(std::string_view text) {
    if (!lent_.empty() && lent_.back().data() + lent_.back().size() == text.data()) {
      lent_.back() = std::string_view(lent_.back().data(), lent_.back().size() + text.size());
    } else {
      lent_.push_back(text);
    }
    lentSize_ += text.size();
  }
  // Whether lent text is still to be written.
  bool Lending() const { return lentSize_ > 0; }
  // Copies the lent text into the buffer, so that the caller can take it back.
  void CopyLent();
  // Forgets the lent text unwritten, on the way out of a failed conversion: the writer
  // then refuses to commit.
  void AbandonLent() noexcept;

  // Has the buffer's pages given now (PrefaultPages), by a caller with time to spare,
  // rather than at its first large fill.
  void PrefaultBuffer();

  // The bytes handed to the writer so far.
  std::uint64_t Size() const { return flushed_ + size_ + lentSize_; }
  // Drops every byte after the first size ones, e.g. a row cut short by a stop.
  void CutTo(std::uint64_t size);

  // Flushes, syncs and closes the temporary file, then moves it over the target.
  void Commit();
  // Flushes the buffer and hands over the file, its write-back started, to be committed
  // later (CommitBatch); the writer is done with.
  std::unique_ptr<ReplacementFile> Finish();

 private:
  void Flush();
  void Reserve(std::size_t capacity);

  std::size_t bufferSize_;
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::uint64_t flushed_ = 0;  // bytes written out to file_
  // Lent text, after the buffer's bytes.
  std::vector<std::string_view> lent_;
  std::size_t lentSize_ = 0;
  bool lostLent_ = false;
  std::unique_ptr<ReplacementFile> file_;
};

}  // namespace sampling
