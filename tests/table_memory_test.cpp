// Memory for large tables: zero when made, its bytes kept and the new ones zero when it
// grows, from the heap's sizes to mapped ones and within a mapping.
#include "sampling/platform/table_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

namespace sampling {
namespace {

bool AllZero(const TableMemory& memory, std::size_t from) {
  for (std::size_t i = from; i < memory.Size(); ++i) {
    if (memory.Data()[i] != 0) return false;
  }
  return true;
}

// Fills bytes [from, to) with a pattern that a byte's place decides.
void Fill(TableMemory& memory, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) memory.Data()[i] = static_cast<unsigned char>(i * 7 + 1);
}

bool HoldsPattern(const TableMemory& memory, std::size_t to) {
  for (std::size_t i = 0; i < to; ++i) {
    if (memory.Data()[i] != static_cast<unsigned char>(i * 7 + 1)) return false;
  }
  return true;
}

TEST(TableMemory, GrowsKeepingItsBytesWithZerosAfter) {
  constexpr std::size_t kKiB = 1024;
  const struct {
    std::size_t first;
    std::size_t second;
  } cases[] = {
      {0, 1},                      // nothing yet
      {1, 4 * kKiB},               // on the heap
      {4 * kKiB, 256 * kKiB},      // from the heap to a mapping
      {256 * kKiB, 300 * kKiB},    // within the mapping's huge page
      {2048 * kKiB, 2049 * kKiB},  // past it: a new mapping
      {3000 * kKiB, 8192 * kKiB},
      {5 * kKiB, 5 * kKiB},  // not larger: as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " to " << c.second);
    TableMemory memory(c.first);
    ASSERT_EQ(memory.Size(), c.first);
    EXPECT_TRUE(AllZero(memory, 0));
    Fill(memory, 0, c.first);
    memory.GrowTo(c.second);
    ASSERT_EQ(memory.Size(), c.second);
    EXPECT_TRUE(HoldsPattern(memory, c.first));
    EXPECT_TRUE(AllZero(memory, c.first));
    // Moved, it holds the same bytes; the memory it left is empty.
    TableMemory moved(std::move(memory));
    EXPECT_EQ(moved.Size(), c.second);
    EXPECT_TRUE(HoldsPattern(moved, c.first));
    EXPECT_EQ(memory.Size(), 0u);
  }
}

}  // namespace
}  // namespace sampling
