#pragma once

#include <cstddef>

namespace sampling {

// Zero-filled memory for a table that can grow to megabytes. Touching fresh memory costs a
// page fault every 4 KiB, which dominates filling a large table with few bytes a row: where
// the system has them, a large block is mapped with huge pages, one fault for 2 MiB.
class TableMemory {
 public:
  TableMemory() = default;
  // bytes of zeros; throws std::bad_alloc when the system has no such memory.
  explicit TableMemory(std::size_t bytes);
  ~TableMemory();
  TableMemory(TableMemory&& other) noexcept;
  TableMemory& operator=(TableMemory&& other) noexcept;
  TableMemory(const TableMemory&) = delete;
  TableMemory& operator=(const TableMemory&) = delete;

  unsigned char* Data() { return data_; }
  const unsigned char* Data() const { return data_; }
  std::size_t Size() const { return size_; }

  // At least bytes long, the bytes so far kept and the new ones zero; the data may move.
  void GrowTo(std::size_t bytes);

 private:
  void Release();

  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;  // the mapping's length when mapped, 0 when from the heap
};

}  // namespace sampling
