#include "field_counts.h"

namespace sampling {

std::uint32_t FieldCounts::Next(std::string_view field, std::uint64_t fieldHash) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(fieldHash);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.count == 0) {
      slot = {fieldHash, names_.size(), static_cast<std::uint32_t>(field.size()), 1};
      names_.append(field);
      // At most half full, so that a search meets an empty slot soon.
      if (++used_ * 2 > slots_.size()) Grow();
      return 0;
    }
    if (slot.hash == fieldHash && slot.length == field.size() &&
        std::string_view(names_).substr(slot.offset, slot.length) == field) {
      return slot.count++;
    }
  }
}

void FieldCounts::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  --shift_;
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.count == 0) continue;
    std::size_t i = Home(slot.hash);
    while (slots_[i].count != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace sampling
