// LineReader: its lines, rejoined, give the file up to the first 0x1A without its CRs,
// for every buffer size; no line holds a line end or 0x1A.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "sampling/files/line_reader.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchDir scratch;
  if (size < 1) return -1;
  // The first byte picks the buffer size, so that lines and CR LF pairs straddle refills.
  const std::size_t bufferSize = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto file = scratch.Write("input.txt", bytes);

  std::vector<std::string> lines;
  {
    sampling::LineReader reader(file, bufferSize);
    while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
    FUZZ_CHECK(reader.ReadLine().empty());
    FUZZ_CHECK(reader.AtEnd());
  }

  const std::string_view data1A = bytes.substr(0, bytes.find('\x1A'));
  std::string expected;
  std::size_t lineFeeds = 0;
  for (char c : data1A) {
    if (c == '\n') ++lineFeeds;
    if (c != '\r') expected += c;
  }
  // A final LF ends the last line; it does not start another.
  if (!data1A.empty() && data1A.back() == '\n') expected.pop_back();
  const std::size_t expectedLines = lineFeeds + (!data1A.empty() && data1A.back() != '\n' ? 1 : 0);

  FUZZ_CHECK(lines.size() == expectedLines);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    FUZZ_CHECK(lines[i].find_first_of("\r\n\x1A") == std::string::npos);
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  FUZZ_CHECK(joined == expected);
  return 0;
}
