#pragma once

#include <cstddef>
#include <cstdint>

#include "sampling/sample_format.h"

namespace sampling {

// Room WriteSamples needs at out for count values: each value's text and a tab.
inline constexpr std::size_t SampleBlockRoom(std::int32_t count) {
  return static_cast<std::size_t>(count) * (kMaxSampleTextLength + 1);
}

// Writes count values as WriteSample does, separated by tabs, with a tab before the
// first too when tabFirst; returns the end of the text. out has room for
// SampleBlockRoom(count) bytes. The common magnitudes, 1 <= |x| < 10^7, are written a
// chunk at a time in exact integer and double steps that compilers vectorize; every
// other value, and the rare one whose rounding carries past its last four decimals, goes
// through WriteSample.
char* WriteSamples(char* out, const double* values, std::int32_t count, bool tabFirst);

}  // namespace sampling
