#pragma once

#include <cstddef>
#include <cstdint>

#include "sampling/text/sample_format.h"

namespace sampling {

// Room WriteSamples needs at out for count values: each value's text and a tab.
inline constexpr std::size_t SampleBlockRoom(std::int32_t count) {
  return static_cast<std::size_t>(count) * (kMaxSampleTextLength + 1);
}

// Writes count values as WriteSample does, separated by tabs, with a tab before the
// first too when tabFirst; returns the end of the text. out has room for
// SampleBlockRoom(count) bytes. The common magnitudes, 1 <= |x| < 10^4, are written in
// vector lanes (chosen at run time, as the draw's) in exact integer and double steps;
// every other value, and the rare one whose rounding carries into the integer part,
// goes through WriteSample.
char* WriteSamples(char* out, const double* values, std::int32_t count, bool tabFirst);

// The same, one WriteSample at a time: where the build has no vector lanes.
inline char* WriteSamplesOneByOne(char* out, const double* values, std::int32_t count,
                                  bool tabFirst) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (i > 0 || tabFirst) *out++ = '\t';
    out = WriteSample(out, values[i]);
  }
  return out;
}

}  // namespace sampling
