#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sampling {

// How many earlier rows of a file had each first field: an open-addressing table over
// the fields' FNV-1a states (FieldHash) whose slots are 8 bytes, the fields' bytes kept
// in one string, so that a row costs no allocation of its own and a file of many types
// touches little memory.
class FieldCounts {
 public:
  // The number of earlier calls with the same field, counting this one for the next.
  std::uint32_t Next(std::string_view field, std::uint64_t fieldHash);

 private:
  struct Entry {
    std::size_t offset = 0;  // the field's bytes in names_
    std::uint32_t length = 0;
    std::uint32_t count = 0;  // the rows seen so far
  };
  // A slot: 0 when empty, else the field's mixed hash's high 32 bits (its tag) above its
  // entry's index + 1.
  static std::uint32_t Tag(std::uint64_t fieldHash) {
    // FNV-1a's low bits take in only the low bits of the bytes: mixed, the high bits
    // depend on every bit.
    return static_cast<std::uint32_t>((fieldHash * 0x9e3779b97f4a7c15u) >> 32);
  }
  std::size_t Home(std::uint32_t tag) const { return static_cast<std::size_t>(tag >> shift_); }
  void Grow();

  std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(1024);
  int shift_ = 32 - 10;  // slots_.size() == 2^(32 - shift_)
  std::vector<Entry> entries_;
  std::string names_;
};

}  // namespace sampling
