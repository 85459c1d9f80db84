#include <Random123/philox.h>

#include <cstdint>

#include "sampling/type_stream/type_stream.h"

namespace sampling {

// Philox4x32-10 at key (seed) and counter (sample pair, replication, type key): sample
// 2j takes the first two output words, sample 2j + 1 the last two, low word first.
std::uint64_t TypeStreamWord(std::uint64_t seed, std::uint32_t replication, std::uint64_t typeKey,
                             std::uint64_t index) {
  using Philox = r123::Philox4x32_R<10>;
  const Philox::key_type key = {
      {static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)}};
  const Philox::ctr_type counter = {{static_cast<std::uint32_t>(index >> 1), replication,
                                     static_cast<std::uint32_t>(typeKey),
                                     static_cast<std::uint32_t>(typeKey >> 32)}};
  const Philox::ctr_type out = Philox()(counter, key);
  const int first = (index & 1u) == 0 ? 0 : 2;
  return static_cast<std::uint64_t>(out.v[first]) | static_cast<std::uint64_t>(out.v[first + 1])
                                                        << 32;
}

}  // namespace sampling
