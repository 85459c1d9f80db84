#pragma once

#include <cstdint>
#include <string>

namespace cli {

// The progress line: the file under way and the sample values written of all the
// run's, with the rate and the time left once a rate is known (after a fifth of a
// second), e.g. "[2/3] b.txt: 1200000 of 5000000 samples (24%), 3.1 M/s, 1 s left".
std::string ProgressText(std::size_t fileIndex, std::size_t files, const std::string& name,
                         std::int64_t done, std::int64_t total, double seconds);

}  // namespace cli
