#pragma once

#include <cstdint>
#include <string_view>

#include "sampling/text/number_parsing.h"

namespace sampling {

// The number of samples per row as typed: an integer for TryParseInteger, 0 or more
// (0 writes the header and empty sample lines). count is changed only on success.
inline bool TryParseSampleCount(std::string_view text, std::int32_t& count) {
  std::int32_t value = 0;
  if (!TryParseInteger(text, value) || value < 0) return false;
  count = value;
  return true;
}

}  // namespace sampling
