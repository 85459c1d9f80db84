// SplitFields: the fields rejoined with the delimiter give the text back, each cut is
// at the first occurrence of the delimiter, and fields already in the list stay.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "sampling/text/text_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  // The first byte gives the delimiter's length, 1 to 4 (0 means a tab); it follows.
  const std::size_t length = data[0] % 5;
  if (size < 1 + length) return -1;
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::string_view delimiter =
      length == 0 ? std::string_view("\t") : std::string_view(bytes + 1, length);
  const std::string_view text(bytes + 1 + length, size - 1 - length);

  std::vector<std::string> fields{"kept"};
  sampling::SplitFields(text, delimiter, fields);
  FUZZ_CHECK(fields.size() >= 2 && fields[0] == "kept");

  std::string joined;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    if (i > 1) joined += delimiter;
    joined += fields[i];
    // Nothing before the cut holds the delimiter, nor does the last field.
    const std::string probe = fields[i] + std::string(delimiter);
    const std::size_t found = probe.find(delimiter);
    FUZZ_CHECK(i + 1 == fields.size() ? fields[i].find(delimiter) == std::string::npos
                                      : found == fields[i].size());
  }
  FUZZ_CHECK(joined == text);
  return 0;
}
