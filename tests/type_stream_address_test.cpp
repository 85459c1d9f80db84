#include <Random123/philox.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sampling/type_stream/type_key.h"
#include "sampling/type_stream/type_stream.h"

namespace sampling {
namespace {

TEST(TypeKeyTest, IsFnv1aOverLengthBytesAndCount) {
  const struct Case {
    std::string field;
    std::uint32_t k;
    std::uint64_t key;
  } cases[] = {
#include "type_key_values.inc"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field.substr(0, 20) + " k " + std::to_string(c.k));
    EXPECT_EQ(TypeKey(c.field, c.k), c.key);
    EXPECT_EQ(TypeKeyWithCount(FieldHash(c.field), c.k), c.key);
  }
}

// Random123's known-answer vectors of Philox4x32-10 (its tests/kat_vectors): counter,
// key, the four output words.
struct PhiloxAnswer {
  std::uint32_t counter[4];
  std::uint32_t key[2];
  std::uint32_t out[4];
};
constexpr PhiloxAnswer kPhiloxAnswers[] = {
    {{0x00000000, 0x00000000, 0x00000000, 0x00000000},
     {0x00000000, 0x00000000},
     {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
    {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
     {0xffffffff, 0xffffffff},
     {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
    {{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344},
     {0xa4093822, 0x299f31d0},
     {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
};

TEST(TypeStreamWordTest, PhiloxGivesRandom123sKnownAnswers) {
  using Philox = r123::Philox4x32_R<10>;
  for (const PhiloxAnswer& a : kPhiloxAnswers) {
    SCOPED_TRACE(a.counter[0]);
    const Philox::ctr_type counter = {{a.counter[0], a.counter[1], a.counter[2], a.counter[3]}};
    const Philox::key_type key = {{a.key[0], a.key[1]}};
    const Philox::ctr_type out = Philox()(counter, key);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.v[i], a.out[i]);
  }
}

// The word of sample i: key (seed low, seed high), counter (i / 2, replication, type key
// low, type key high), the first two output words for an even i, the last two for an odd
// one, each pair low word first.
TEST(TypeStreamWordTest, AddressesPhiloxBySeedReplicationKeyAndIndex) {
  for (const PhiloxAnswer& a : kPhiloxAnswers) {
    SCOPED_TRACE(a.counter[0]);
    const std::uint64_t seed = a.key[0] | std::uint64_t{a.key[1]} << 32;
    const std::uint64_t typeKey = a.counter[2] | std::uint64_t{a.counter[3]} << 32;
    const std::uint64_t even = 2 * std::uint64_t{a.counter[0]};
    EXPECT_EQ(TypeStreamWord(seed, a.counter[1], typeKey, even),
              a.out[0] | std::uint64_t{a.out[1]} << 32);
    EXPECT_EQ(TypeStreamWord(seed, a.counter[1], typeKey, even + 1),
              a.out[2] | std::uint64_t{a.out[3]} << 32);
  }
}

}  // namespace
}  // namespace sampling
