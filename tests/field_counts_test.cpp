// The count of earlier rows by first field: against a plain map, over a table that
// grows many times, fields that differ only in bytes the hash mixes poorly, and fields
// whose hashes are equal.
#include "field_counts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sampling/type_stream/type_key.h"

namespace sampling {
namespace {

TEST(FieldCounts, CountsEarlierRowsOfEachField) {
  std::vector<std::string> fields;
  for (int i = 0; i < 20000; ++i) fields.push_back("T" + std::to_string(i % 7000));
  // Empty, binary and long fields; a field that is a prefix of another.
  fields.insert(fields.end(), {"", std::string(1, '\0'), std::string(2, '\0'), "", "T1",
                               std::string(300, 'x'), std::string(301, 'x'), "T"});
  FieldCounts counts;
  std::map<std::string, std::uint32_t> expected;
  for (const std::string& field : fields) {
    ASSERT_EQ(counts.Next(field, FieldHash(field)), expected[field]++) << field;
  }
}

TEST(FieldCounts, EqualHashesAreToldApartByTheirBytes) {
  FieldCounts counts;
  // Every field with the same hash: the bytes alone tell them apart.
  const struct {
    const char* field;
    std::uint32_t k;
  } cases[] = {{"a", 0}, {"b", 0}, {"a", 1}, {"ab", 0}, {"b", 1}, {"a", 2}, {"", 0}, {"", 1}};
  for (const auto& c : cases) EXPECT_EQ(counts.Next(c.field, 42), c.k) << c.field;
}

}  // namespace
}  // namespace sampling
