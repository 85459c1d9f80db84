#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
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
  // The same line, as a view valid until the next call on this reader: in place in the
  // buffer when the line lies whole in it and ends at LF or CR LF, copied otherwise.
  std::string_view NextLine();
  void SkipLine();

 private:
  // Refills the buffer when it is used up; false at the end of the file.
  bool Fill();
  // The first CR or 0x1A at or after pos_ in the buffer, or end_: remembered, as these
  // are rare and a search for them would otherwise cover every line.
  std::size_t NextSpecial();
  // ReadLine's general form, byte by byte, across refills.
  void ReadLineAcross(std::string& line);

  InputFile file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  // NextSpecial's answer, for this fill of the buffer while it lies at or after pos_.
  std::size_t special_ = 0;
  bool specialKnown_ = false;
  std::string copied_;  // NextLine's line when it is not in place
};

}  // namespace sampling
