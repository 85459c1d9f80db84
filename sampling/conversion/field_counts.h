#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sampling {

// How many earlier rows of a file had each first field: an open-addressing table over
// the fields' FNV-1a states (FieldHash), the fields' bytes kept in one string, so that
// a row costs no allocation of its own.
class FieldCounts {
 public:
  // The number of earlier calls with the same field, counting this one for the next.
  std::uint32_t Next(std::string_view field, std::uint64_t fieldHash);

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::size_t offset = 0;  // the field's bytes in names_
    std::uint32_t length = 0;
    std::uint32_t count = 0;  // 0: empty; else the rows seen so far
  };
  void Grow();
  // The first slot to look at: FNV-1a's high bits, mixed, since its low bits take in
  // only the low bits of the bytes.
  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>((hash * 0x9e3779b97f4a7c15u) >> shift_);
  }

  std::vector<Slot> slots_ = std::vector<Slot>(1024);
  int shift_ = 64 - 10;  // slots_.size() == 2^(64 - shift_)
  std::size_t used_ = 0;
  std::string names_;
};

}  // namespace sampling
