/*
 * Computes FNV-1a 64 type keys: the field's length as eight little-endian bytes, then its bytes,
 * then k as four. FieldHash stops before k, so the keys for every k of one field share that
 * prefix.
 */
#include "sampling/type_stream/type_key.h"

#include <cstdint>
#include <string_view>

#include "sampling/type_stream/type_stream.h"

namespace sampling {
namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325u;
constexpr std::uint64_t kFnvPrime = 0x100000001b3u;

// count bytes of value, least significant first.
std::uint64_t HashLittleEndian(std::uint64_t hash, std::uint64_t value, int count) {
  for (int i = 0; i < count; ++i) {
    // Zero high bytes are hashed too, so the length always takes eight steps and k four.
    hash = (hash ^ ((value >> (8 * i)) & 0xffu)) * kFnvPrime;
  }
  return hash;
}

}  // namespace

std::uint64_t FieldHash(std::string_view firstField) {
  std::uint64_t hash = HashLittleEndian(kFnvOffset, firstField.size(), 8);
  for (const char c : firstField) {
    // The cast stops bytes above 0x7f from sign-extending before the xor.
    hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
  }
  return hash;
}

std::uint64_t TypeKeyWithCount(std::uint64_t fieldHash, std::uint32_t k) {
  return HashLittleEndian(fieldHash, k, 4);
}

std::uint64_t TypeKey(std::string_view firstField, std::uint32_t k) {
  return TypeKeyWithCount(FieldHash(firstField), k);
}

}  // namespace sampling
