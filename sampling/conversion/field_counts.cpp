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

void Store32(unsigned char* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

}  // namespace

FieldCounts::FieldCounts()
    : slots_((std::size_t{1} << (32 - shift_)) * sizeof(std::uint64_t)), records_(16384) {}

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
    unsigned char* const record =
        records_.Data() + (static_cast<std::uint32_t>(slot) - 1) * kRecordAlign;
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

void FieldCounts::Add(std::string_view field, std::uint32_t tag, std::size_t index) {
  if (field.size() > 0xFFFFFFFFu) throw std::length_error("a first field of more than 4 GiB");
  const std::size_t start = recordsEnd_;
  if (start / kRecordAlign >= 0xFFFFFFFFu) {
    throw std::length_error("the first fields of one file take more than 32 GiB");
  }
  const std::size_t size = (kRecordHead + field.size() + kRecordAlign - 1) & ~(kRecordAlign - 1);
  if (records_.Size() - start < size) records_.GrowTo(std::max(2 * records_.Size(), start + size));
  unsigned char* const record = records_.Data() + start;
  Store32(record, 1);
  Store32(record + 4, static_cast<std::uint32_t>(field.size()));
  if (!field.empty()) std::memcpy(record + kRecordHead, field.data(), field.size());
  recordsEnd_ = start + size;
  Slots()[index] = (std::uint64_t{tag} << 32) | (start / kRecordAlign + 1);
  // At most half full, so that a search meets an empty slot soon.
  if (++fields_ * 2 > (std::size_t{1} << (32 - shift_))) Grow();
}

void FieldCounts::Grow() {
  if (shift_ == 0) throw std::length_error("too many surgery types in one file");
  const std::size_t oldCount = std::size_t{1} << (32 - shift_);
  // Four times as large once the table is large: fewer tables to fill with zeros, each a
  // fresh block of memory.
  const int steps = oldCount >= (std::size_t{1} << 15) && shift_ >= 2 ? 2 : 1;
  const int shift = shift_ - steps;
  const std::size_t newCount = oldCount << steps;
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
