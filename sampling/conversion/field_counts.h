#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sampling/platform/table_memory.h"

namespace sampling {

// How many earlier rows of a file had each first field: an open-addressing table over the
// fields' FNV-1a states (FieldHash) whose slots are 8 bytes and point into one block of
// records, each a field's count, length and bytes. A row costs no allocation of its own,
// a file of many types touches little memory, and a field seen before is found with one
// look at its record.
class FieldCounts {
 public:
  FieldCounts();

  // The number of earlier calls with the same field, counting this one for the next.
  std::uint32_t Next(std::string_view field, std::uint64_t fieldHash);

  // Loads the slot where Next(field, fieldHash) begins, for a call soon after: the table
  // of a file of many types is larger than the caches.
  void Prefetch(std::uint64_t fieldHash) const {
#if defined(__GNUC__)
    __builtin_prefetch(Slots() + Home(Tag(fieldHash)));
#else
    (void)fieldHash;
#endif
  }

 private:
  // A record: the rows seen so far and the field's length (4 bytes each), then its bytes,
  // padded to kRecordAlign; a slot holds its offset / kRecordAlign + 1.
  static constexpr std::size_t kRecordAlign = 8;
  static constexpr std::size_t kRecordHead = 8;

  // A slot: 0 when empty, else the field's mixed hash's high 32 bits (its tag) above its
  // record's number.
  static std::uint32_t Tag(std::uint64_t fieldHash) {
    // FNV-1a's low bits take in only the low bits of the bytes: mixed, the high bits
    // depend on every bit.
    return static_cast<std::uint32_t>((fieldHash * 0x9e3779b97f4a7c15u) >> 32);
  }
  std::size_t Home(std::uint32_t tag) const { return static_cast<std::size_t>(tag >> shift_); }
  std::uint64_t* Slots() { return reinterpret_cast<std::uint64_t*>(slots_.Data()); }
  const std::uint64_t* Slots() const {
    return reinterpret_cast<const std::uint64_t*>(slots_.Data());
  }
  // Adds field's record with a count of 1 in the empty slot at index.
  void Add(std::string_view field, std::uint32_t tag, std::size_t index);
  void Grow();

  int shift_ = 32 - 10;  // 2^(32 - shift_) slots
  TableMemory slots_;
  std::size_t fields_ = 0;
  TableMemory records_;
  std::size_t recordsEnd_ = 0;
};

}  // namespace sampling
