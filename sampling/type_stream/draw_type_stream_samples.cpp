/*
 * Fills out[0..count) with type-stream samples, each drawn from the word for index first + i under
 * the given seed, replication and type key; a count of zero or less writes nothing.
 */
#include <cstdint>

#include "sampling/type_stream/type_stream.h"

namespace sampling {

void DrawTypeStreamSamples(const TypeStreamRow& row, std::uint64_t seed, std::uint32_t replication,
                           std::uint64_t typeKey, std::uint64_t first, std::int32_t count,
                           double* out) {
  for (std::int32_t i = 0; i < count; ++i) {
    out[i] = TypeStreamSample(
        row, TypeStreamWord(seed, replication, typeKey, first + static_cast<std::uint64_t>(i)));
  }
}

}  // namespace sampling
