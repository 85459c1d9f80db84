#pragma once

#include <cstdint>
#include <string_view>

namespace sampling {

// TypeKey in two steps, for a reader that counts rows by first field: the FNV-1a 64 state
// after the field's length and bytes, which also serves as the field's hash, and the
// key that k completes from it. TypeKey(field, k) == TypeKeyWithCount(FieldHash(field), k).
std::uint64_t FieldHash(std::string_view firstField);
std::uint64_t TypeKeyWithCount(std::uint64_t fieldHash, std::uint32_t k);

}  // namespace sampling
