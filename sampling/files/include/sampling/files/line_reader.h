#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sampling/files/platform_file.h"

namespace sampling {

// Reads a text file line by line through its own buffer. A line ends at LF or CR LF;
// a lone CR is dropped; byte 0x1A ends the data; lines have no length limit; reading
// past the end gives an empty line. Only regular files are opened.
class LineReader {
 public:
  explicit LineReader(const std::filesystem::path& path, std::size_t bufferSize = 1 << 16);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when no data is left or the next byte is 0x1A.
  bool AtEnd();
  // The next line without its line end; empty when no data is left.
  std::string ReadLine();
  // The same into line, whose memory serves again for a reader of many lines.
  void ReadLine(std::string& line);
  void SkipLine();

 private:
  // Refills the buffer when it is used up; false at the end of the file.
  bool Fill();

  InputFile file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
};

}  // namespace sampling
