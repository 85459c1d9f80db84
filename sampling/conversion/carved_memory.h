#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace sampling {

// Arrays laid one after another in one block, each on a cache line of its own. A first
// pass without a block only adds up the bytes; a second one, over a block of that many,
// hands out the arrays. Their elements are left unwritten, so that pages never used are
// never touched.
class CarvedMemory {
 public:
  static constexpr std::size_t kAlignment = 64;

  // The pass that counts.
  CarvedMemory() = default;
  // The pass that hands out, from block on (aligned to kAlignment).
  explicit CarvedMemory(unsigned char* block) : block_(block) {}

  template <typename T>
  T* Take(std::size_t count) {
    static_assert(std::is_trivially_default_constructible_v<T> &&
                  std::is_trivially_destructible_v<T>);
    static_assert(alignof(T) <= kAlignment);
    T* array = nullptr;
    if (block_ != nullptr) {
      array = reinterpret_cast<T*>(block_ + used_);
      std::uninitialized_default_construct_n(array, count);  // writes nothing
    }
    used_ += (count * sizeof(T) + kAlignment - 1) / kAlignment * kAlignment;
    return array;
  }

  // Room for count objects of a type that ArrayInPlace makes there.
  template <typename T>
  void* Room(std::size_t count) {
    static_assert(alignof(T) <= kAlignment);
    void* room = block_ != nullptr ? block_ + used_ : nullptr;
    used_ += (count * sizeof(T) + kAlignment - 1) / kAlignment * kAlignment;
    return room;
  }

  // The bytes taken so far.
  std::size_t Used() const { return used_; }

 private:
  unsigned char* block_ = nullptr;
  std::size_t used_ = 0;
};

// count objects made in room (CarvedMemory::Room), ended with the array; the room stays
// the owner's, who keeps it until then.
template <typename T>
class ArrayInPlace {
 public:
  ArrayInPlace(void* room, std::size_t count) : data_(static_cast<T*>(room)), count_(count) {
    std::uninitialized_default_construct_n(data_, count_);
  }
  ~ArrayInPlace() { std::destroy_n(data_, count_); }
  ArrayInPlace(const ArrayInPlace&) = delete;
  ArrayInPlace& operator=(const ArrayInPlace&) = delete;

  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  T* data_;
  std::size_t count_;
};

}  // namespace sampling
