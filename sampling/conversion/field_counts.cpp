#include "field_counts.h"

#include <stdexcept>

namespace sampling {

std::uint32_t FieldCounts::Next(std::string_view field, std::uint64_t fieldHash) {
  const std::uint32_t tag = Tag(fieldHash);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(tag);; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) {
      // The slot holds the index + 1 in 32 bits.
      if (entries_.size() >= 0xFFFFFFFEu) {
        throw std::length_error("more than 4294967294 surgery types in one file");
      }
      entries_.push_back({names_.size(), static_cast<std::uint32_t>(field.size()), 1});
      names_.append(field);
      slots_[i] = (std::uint64_t{tag} << 32) | entries_.size();
      // At most half full, so that a search meets an empty slot soon.
      if (entries_.size() * 2 > slots_.size()) Grow();
      return 0;
    }
    if (static_cast<std::uint32_t>(slot >> 32) != tag) continue;
    Entry& entry = entries_[static_cast<std::uint32_t>(slot) - 1];
    if (entry.length == field.size() &&
        std::string_view(names_).substr(entry.offset, entry.length) == field) {
      return entry.count++;
    }
  }
}

void FieldCounts::Grow() {
  if (shift_ == 0) throw std::length_error("too many surgery types in one file");
  std::vector<std::uint64_t> old(slots_.size() * 2);
  old.swap(slots_);
  --shift_;
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint64_t slot : old) {
    if (slot == 0) continue;
    std::size_t i = Home(static_cast<std::uint32_t>(slot >> 32));
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace sampling
