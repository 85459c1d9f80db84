#pragma once

#include <cstdint>
#include <filesystem>

namespace sampling {

// A quick count of the rows of an instance file that may get a line of samples: the
// lines after its header with at least four tab-separated fields, read or not. Reads
// the file once and draws nothing; throws FileError when it cannot be read.
std::int64_t CountRowLines(const std::filesystem::path& path);

}  // namespace sampling
