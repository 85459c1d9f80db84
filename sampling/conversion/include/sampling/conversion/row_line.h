#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sampling {

// What a line of an instance's table is to the conversion.
enum class LineKind {
  kSkipped,  // fewer than four fields
  kMessage,  // a row that cannot be read or sampled: the memo line says which
  kRow,      // a row to draw: its numbers are read
};

// Classifies line, split into fields (reused), reading mu, sigma and shift of a row
// with the user's decimalSeparator (or the other of "." and ",") and setting message
// for a line that is reported.
LineKind ClassifyLine(const std::string& line, std::vector<std::string>& fields,
                      std::int32_t numSamples, double maxDuration, char decimalSeparator,
                      double& mu, double& sigma, double& shift, std::string& message);

}  // namespace sampling
