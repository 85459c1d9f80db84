#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace sampling {

// What one pass over a sample file finds.
struct SampleLineScan {
  bool isSampleFile = false;     // line 12 reads "#SAMPLES"
  std::int64_t sampleLines = 0;  // lines after it
  std::vector<double> values;    // the readable values of the wanted line, in order
  std::int64_t unreadableValues = 0;
  bool stopped = false;  // stop was set: the other fields are incomplete
};

// Reads the sample file at path to its end, counting its sample lines and keeping the
// values of sample line wanted (from 0; none when negative or beyond the last). Only
// that line is held in memory. Checks stop between lines. Throws FileError.
SampleLineScan ScanSampleFile(const std::filesystem::path& path, std::int64_t wanted,
                              const std::atomic<bool>& stop);

}  // namespace sampling
