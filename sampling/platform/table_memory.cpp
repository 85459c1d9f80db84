#include "sampling/platform/table_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sampling {
namespace {

#if defined(__linux__)
constexpr std::size_t kHugePage = std::size_t{1} << 21;
// From this size on a block is mapped: zeroing the rest of its huge page costs less than
// the small pages' faults.
constexpr std::size_t kMappedFrom = std::size_t{1} << 18;

// A zeroed mapping of length bytes (a multiple of kHugePage) that starts on a huge page's
// boundary, so that every 2 MiB of it can be one huge page; nullptr when there is none.
unsigned char* MapOnHugePages(std::size_t length) {
  const std::size_t reserved = length + kHugePage;
  void* const mapping =
      mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  if (aligned > start) munmap(mapping, aligned - start);
  const std::uintptr_t end = aligned + length;
  if (start + reserved > end) munmap(reinterpret_cast<void*>(end), start + reserved - end);
  // Advice only: where the system gives no huge pages, small ones serve.
  madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<unsigned char*>(aligned);
}
#endif

}  // namespace

TableMemory::TableMemory(std::size_t bytes) {
  if (bytes == 0) return;
#if defined(__linux__)
  if (bytes >= kMappedFrom) {
    const std::size_t length = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    if (length < bytes) throw std::bad_alloc();
    data_ = MapOnHugePages(length);
    if (data_ == nullptr) throw std::bad_alloc();
    mapped_ = length;
    size_ = bytes;
    return;
  }
#endif
  data_ = static_cast<unsigned char*>(std::calloc(bytes, 1));
  if (data_ == nullptr) throw std::bad_alloc();
  size_ = bytes;
}

TableMemory::~TableMemory() { Release(); }

TableMemory::TableMemory(TableMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

TableMemory& TableMemory::operator=(TableMemory&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void TableMemory::GrowTo(std::size_t bytes) {
  if (bytes <= size_) return;
  // The mapping's bytes past size_ have never been written: they are still zero.
  if (bytes <= mapped_) {
    size_ = bytes;
    return;
  }
  TableMemory larger(bytes);
  if (size_ > 0) std::memcpy(larger.data_, data_, size_);
  *this = std::move(larger);
}

void TableMemory::Release() {
  if (data_ == nullptr) return;
#if defined(__linux__)
  if (mapped_ > 0) {
    munmap(data_, mapped_);
    data_ = nullptr;
    return;
  }
#endif
  std::free(data_);
  data_ = nullptr;
}

}  // namespace sampling
