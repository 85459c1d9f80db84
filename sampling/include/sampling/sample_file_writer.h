#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sampling {

// Writes a file through one large buffer into a temporary file beside it; Commit moves
// it over the target. Until then, and whenever a step fails, the target is untouched;
// a writer destroyed without Commit removes its temporary file.
class SampleFileWriter {
 public:
  explicit SampleFileWriter(const std::filesystem::path& target, std::size_t bufferSize = 1 << 18);
  ~SampleFileWriter();
  SampleFileWriter(const SampleFileWriter&) = delete;
  SampleFileWriter& operator=(const SampleFileWriter&) = delete;

  // The buffer is written out once it holds bufferSize bytes or more.
  // n more bytes at the end of the buffer to write into directly; ShrinkTo then cuts
  // the buffer back to the end of what was written. No allocation once the buffer has
  // grown to its working size.
  char* Grow(std::size_t n) {
    const std::size_t used = buffer_.size();
    buffer_.resize(used + n);
    return buffer_.data() + used;
  }
  void ShrinkTo(const char* end) { buffer_.resize(static_cast<std::size_t>(end - buffer_.data())); }
  // Writes the buffer out if it is full.
  void MaybeFlush() {
    if (buffer_.size() >= bufferSize_) Flush();
  }
  void Write(std::string_view text) {
    buffer_ += text;
    MaybeFlush();
  }
  void EndLine() { Write("\r\n"); }
  void WriteLine(std::string_view text) {
    buffer_ += text;
    EndLine();
  }

  // Flushes, syncs and closes the temporary file, then renames it to the target.
  void Commit();

 private:
  void Flush();
  void Discard() noexcept;

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::size_t bufferSize_;
  std::string buffer_;
  int fd_ = -1;
};

}  // namespace sampling
