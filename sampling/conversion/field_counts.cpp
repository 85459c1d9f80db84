#include "field_counts.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace sampling {
namespace {

std::uint32_t Load32(const unsigned char* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint64_t Load64(const char* at) {
  std::uint64_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint32_t Load32(const char* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void Store32(unsigned char* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

constexpr std::uint64_t kMultiplier = 0x9fb21c651e98df25u;

std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
  h = (h ^ word) * kMultiplier;
  return h ^ (h >> 32);
}

// Slots up to this many are zeroed on the heap; from it on the table is mapped (on huge
// pages where the system has them), first at a whole huge page.
constexpr std::size_t kHeapSlots = std::size_t{1} << 14;
constexpr int kFirstMappedShift = 32 - 18;

}  // namespace

FieldCounts::FieldCounts() : slots_((std::size_t{1} << (32 - shift_)) * sizeof(std::uint64_t)) {
  blocks_.emplace_back(kFirstBlockBytes);
}

std::uint64_t FieldCounts::Hash(std::string_view field) {
  const char* p = field.data();
  std::size_t n = field.size();
  std::uint64_t h = Mix(0x243f6a8885a308d3u, n);
  for (; n > 8; n -= 8, p += 8) h = Mix(h, Load64(p));
  // The last one to eight bytes, or none, as one word: two loads that may overlap.
  std::uint64_t last = 0;
  if (n >= 4) {
    last = Load32(p) | std::uint64_t{Load32(p + n - 4)} << 32;
  } else if (n > 0) {
    last = static_cast<unsigned char>(p[0]) |
           std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
           std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
  }
  return Mix(h, last);
}

std::uint32_t FieldCounts::Next(std::string_view field, std::uint64_t fieldHash) {
  const std::uint32_t tag = Tag(fieldHash);
  std::uint64_t* const slots = Slots();
  const std::size_t mask = (std::size_t{1} << (32 - shift_)) - 1;
  for (std::size_t i = Home(tag);; i = (i + 1) & mask) {
    const std::uint64_t slot = slots[i];
    if (slot == 0) {
      Add(field, tag, i);
      return 0;
    }
    if (static_cast<std::uint32_t>(slot >> 32) != tag) continue;
    unsigned char* const record = Record(static_cast<std::uint32_t>(slot));
    if (Load32(record + 4) != field.size() ||
        (!field.empty() && std::memcmp(record + kRecordHead, field.data(), field.size()) != 0)) {
      continue;
    }
    const std::uint32_t count = Load32(record);
    // k is 4 bytes of the type key.
    if (count == 0xFFFFFFFFu) {
      throw std::length_error("more than 4294967296 rows with one first field in one file");
    }
    Store32(record, count + 1);
    return count;
  }
}

std::uint32_t FieldCounts::Place(std::size_t size) {
  const std::size_t blockBytes = kBlockUnits * kRecordAlign;
  if (blocks_.back().Size() - blockEnd_ < size) {
    if (blocks_.size() >= (std::size_t{1} << (32 - kBlockBits)) - 1) {
      throw std::length_error("the first fields of one file take more than 32 GiB");
    }
    // A new block: the records so far stay where they are.
    blocks_.emplace_back(std::max(blockBytes, size));
    blockEnd_ = 0;
  }
  const std::size_t unit = blockEnd_ / kRecordAlign;
  blockEnd_ += size;
  return static_cast<std::uint32_t>(((blocks_.size() - 1) << kBlockBits | unit) + 1);
}

void FieldCounts::Add(std::string_view field, std::uint32_t tag, std::size_t index) {
  if (field.size() > 0xFFFFFFFFu - kRecordHead - kRecordAlign) {
    throw std::length_error("a first field of more than 4 GiB");
  }
  const std::size_t size = (kRecordHead + field.size() + kRecordAlign - 1) & ~(kRecordAlign - 1);
  const std::uint32_t reference = Place(size);
  unsigned char* const record = Record(reference);
  Store32(record, 1);
  Store32(record + 4, static_cast<std::uint32_t>(field.size()));
  if (!field.empty()) std::memcpy(record + kRecordHead, field.data(), field.size());
  Slots()[index] = (std::uint64_t{tag} << 32) | reference;
  // At most four fifths full: a search still meets an empty slot within a cache line or
  // two, and the table is half the memory that it would be at half full (fresh memory costs
  // more to fill with zeros than the longer searches).
  if (++fields_ * 5 > (std::size_t{1} << (32 - shift_)) * 4) Grow();
}

void FieldCounts::Grow() {
  if (shift_ == 0) throw std::length_error("too many surgery types in one file");
  const std::size_t oldCount = std::size_t{1} << (32 - shift_);
  // Twice as large on the heap; past it, straight to a whole huge page (a smaller mapping
  // would zero one all the same), then twice as large again.
  const int shift = oldCount >= kHeapSlots ? std::min(shift_ - 1, kFirstMappedShift) : shift_ - 1;
  const std::size_t newCount = std::size_t{1} << (32 - shift);
  // Filled before it replaces the old table, so that a failed allocation loses nothing.
  TableMemory larger(newCount * sizeof(std::uint64_t));
  auto* const slots = reinterpret_cast<std::uint64_t*>(larger.Data());
  const std::uint64_t* const from = Slots();
  const std::size_t mask = newCount - 1;
  for (std::size_t k = 0; k < oldCount; ++k) {
    const std::uint64_t slot = from[k];
    if (slot == 0) continue;
    std::size_t i = static_cast<std::uint32_t>(slot >> 32) >> shift;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = slot;
  }
  slots_ = std::move(larger);
  shift_ = shift;
}

}  // namespace sampling
