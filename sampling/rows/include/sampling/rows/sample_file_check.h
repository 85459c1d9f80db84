#pragma once

#include <filesystem>

namespace sampling {

// Whether path holds a sample file rather than an instance: its first line ends in
// " (instance filename)" and its line 12 is "#SAMPLES", as every sample file's do.
// Throws FileError when it cannot be read.
bool IsSampleFile(const std::filesystem::path& path);

}  // namespace sampling
