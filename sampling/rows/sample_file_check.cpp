/*
 * Recognizes a sample file by its header: the first line must end with the instance-name suffix,
 * and the samples marker must follow after a fixed count of lines.
 */
#include "sampling/rows/sample_file_check.h"

#include <string>
#include <string_view>

#include "sampling/files/line_reader.h"
#include "sampling/rows/sample_file_layout.h"

namespace sampling {

bool IsSampleFile(const std::filesystem::path& path) {
  LineReader file(path);
  if (!file.ReadLine().ends_with(kInstanceNameSuffix)) return false;
  for (int line = 1; line < kLinesBeforeSamplesMarker; ++line) {
    // A file shorter than the header fails here, before any read past its end.
    if (file.AtEnd()) return false;
    file.SkipLine();
  }
  return !file.AtEnd() && file.ReadLine() == kSamplesMarker;
}

}  // namespace sampling
