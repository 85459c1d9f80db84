#include "sampling/sample_file_writer.h"

namespace sampling {

SampleFileWriter::SampleFileWriter(const std::filesystem::path& target, std::size_t bufferSize)
    : target_(target), bufferSize_(bufferSize > 0 ? bufferSize : 1), file_(target) {
  buffer_.reserve(bufferSize_ + (1 << 16));  // room for a full buffer plus one Grow
}

void SampleFileWriter::Flush() {
  file_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void SampleFileWriter::Commit() {
  Flush();
  file_.Commit();
}

}  // namespace sampling
