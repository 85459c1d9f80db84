/*
 * Counts an instance's row lines after its ten header lines, by the same three-tab rule that
 * ReadRowNumbers uses to tell a row from a skipped line.
 */
#include "sampling/rows/row_count.h"

#include <algorithm>
#include <string>

#include "sampling/files/line_reader.h"
#include "sampling/rows/sample_file_layout.h"

namespace sampling {

std::int64_t CountRowLines(const std::filesystem::path& path) {
  LineReader file(path);
  for (int i = 0; i < kInstanceHeaderLines; ++i) file.SkipLine();
  std::int64_t rows = 0;
  while (!file.AtEnd()) {
    const std::string line = file.ReadLine();
    if (std::count(line.begin(), line.end(), '\t') >= 3) ++rows;
  }
  return rows;
}

}  // namespace sampling
