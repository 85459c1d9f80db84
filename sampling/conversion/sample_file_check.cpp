#include "sampling/conversion/sample_file_check.h"

#include <string>
#include <string_view>

#include "sampling/files/line_reader.h"

namespace sampling {

bool IsSampleFile(const std::filesystem::path& path) {
  constexpr std::string_view kFirstLineEnd = " (instance filename)";
  constexpr int kSamplesLine = 12;
  LineReader file(path);
  if (!file.ReadLine().ends_with(kFirstLineEnd)) return false;
  for (int line = 2; line < kSamplesLine; ++line) {
    if (file.AtEnd()) return false;
    file.SkipLine();
  }
  return !file.AtEnd() && file.ReadLine() == "#SAMPLES";
}

}  // namespace sampling
