#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sampling/platform/table_memory.h"

namespace sampling {

// How many earlier rows of a file had each first field: an open-addressing table over the
// fields' hashes (Hash) whose slots are 8 bytes and point into blocks of records, each a
// field's count, length and bytes. A row costs no allocation of its own, a file of many
// types touches little memory, and a field seen before is found with one look at its
// record.
class FieldCounts {
 public:
  FieldCounts();

  // A hash of field for Next and Prefetch: any hash counts right, a good one quickly.
  static std::uint64_t Hash(std::string_view field);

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
  // padded to kRecordAlign. Records fill blocks of kBlockUnits units of kRecordAlign bytes
  // (a record longer than that has a block of its own) that stay where they are as more
  // come; a slot's low half holds (block << kBlockBits | unit) + 1.
  static constexpr std::size_t kRecordAlign = 8;
  static constexpr std::size_t kRecordHead = 8;
  static constexpr int kBlockBits = 18;
  static constexpr std::size_t kBlockUnits = std::size_t{1} << kBlockBits;  // 2 MiB
  static constexpr std::size_t kFirstBlockBytes = 65536;

  // A slot: 0 when empty, else the field's mixed hash's high 32 bits (its tag) above its
  // record's reference.
  static std::uint32_t Tag(std::uint64_t fieldHash) {
    return static_cast<std::uint32_t>((fieldHash * 0x9e3779b97f4a7c15u) >> 32);
  }
  std::size_t Home(std::uint32_t tag) const { return static_cast<std::size_t>(tag >> shift_); }
  std::uint64_t* Slots() { return reinterpret_cast<std::uint64_t*>(slots_.Data()); }
  const std::uint64_t* Slots() const {
    return reinterpret_cast<const std::uint64_t*>(slots_.Data());
  }
  unsigned char* Record(std::uint32_t reference) {
    const std::uint32_t at = reference - 1;
    return blocks_[at >> kBlockBits].Data() + (at & (kBlockUnits - 1)) * kRecordAlign;
  }
  // Adds field's record with a count of 1 in the empty slot at index.
  void Add(std::string_view field, std::uint32_t tag, std::size_t index);
  // Room for a record of size bytes; its reference.
  std::uint32_t Place(std::size_t size);
  void Grow();

  int shift_ = 32 - 10;  // 2^(32 - shift_) slots
  TableMemory slots_;
  std::size_t fields_ = 0;
  std::vector<TableMemory> blocks_;
  std::size_t blockEnd_ = 0;  // bytes used of the last block
};

}  // namespace sampling
