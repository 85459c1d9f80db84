#pragma once

#include <cstdint>

#include "sampling/type_stream/type_stream.h"

namespace sampling {

// The type stream's words and fast path over many samples at once: in the widest vector
// lanes this CPU has (chosen at run time), or one at a time where the build has no
// vector code. Every lane computes operation for operation what TypeStreamWord and the
// scalar fast path (TypeStreamSampleFastOne) compute, so the results never depend on
// the lane count.

// words[k] = TypeStreamWord(seed, replication, typeKey, first + k) for k < count.
void TypeStreamWords(std::uint64_t seed, std::uint32_t replication, std::uint64_t typeKey,
                     std::uint64_t first, std::int32_t count, std::uint64_t* words);

// For a row with sigma > 0 and fast figures: sample[k] what the fast path makes of
// words[k] (before the maximum's rule), NaN where it cannot decide, and zHint[k] its
// PhiInverse(u F) for the precise path to start from (NaN when it has none).
void TypeStreamSamplesFast(const TypeStreamRow& row, const std::uint64_t* words, std::int32_t n,
                           double* sample, double* zHint);

}  // namespace sampling
