// The count of earlier rows by first field: against a plain map, over a table that
// grows many times (past the size where its memory is mapped), fields that differ only in
// bytes the hash mixes poorly, fields whose hashes are equal, and one field many times.
#include "field_counts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sampling/type_stream/type_key.h"

namespace sampling {
namespace {

// Counts fields in turn with FieldCounts and with a map, with the table's own hash, with
// the type key's FNV state (any hash counts right) or, when given, one hash for all.
void ExpectCountsOfMap(const std::vector<std::string>& fields, const std::uint64_t* oneHash) {
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "own hash" : "FNV hash");
    FieldCounts counts;
    std::map<std::string, std::uint32_t> expected;
    for (const std::string& field : fields) {
      const std::uint64_t hash = oneHash != nullptr ? *oneHash
                                 : own              ? FieldCounts::Hash(field)
                                                    : FieldHash(field);
      ASSERT_EQ(counts.Next(field, hash), expected[field]++) << field;
    }
  }
}

TEST(FieldCounts, CountsEarlierRowsOfEachField) {
  // Empty, binary and long fields; a field that is a prefix of another; lengths on
  // either side of the records' 8-byte steps.
  const std::vector<std::string> odd = {"",
                                        std::string(1, '\0'),
                                        std::string(2, '\0'),
                                        "",
                                        "T1",
                                        std::string(300, 'x'),
                                        std::string(301, 'x'),
                                        "T",
                                        "1234567",
                                        "12345678",
                                        "123456789",
                                        "12345678"};
  std::vector<std::string> fewTypes;
  for (int i = 0; i < 20000; ++i) fewTypes.push_back("T" + std::to_string(i % 7000));
  fewTypes.insert(fewTypes.end(), odd.begin(), odd.end());
  // Enough types for the table and the records to grow past a quarter megabyte, with
  // every tenth row a repeat of an earlier one.
  std::vector<std::string> manyTypes;
  for (int i = 0; i < 150000; ++i) {
    manyTypes.push_back(i % 10 == 9 ? manyTypes[static_cast<std::size_t>(i) / 3]
                                    : "type " + std::to_string(i));
  }
  manyTypes.insert(manyTypes.end(), odd.begin(), odd.end());
  // One field again and again, others between.
  std::vector<std::string> oneType;
  for (int i = 0; i < 100000; ++i)
    oneType.push_back(i % 4 == 3 ? "other" + std::to_string(i) : "X");
  // Records that fill the records' blocks (2 MiB) to their ends and past them: fields of
  // many lengths twice, then fields of about a block's length and longer, each three times.
  std::vector<std::string> longFields;
  for (int again = 0; again < 2; ++again) {
    for (std::size_t length = 1; length < 5000; length += 37) {
      longFields.push_back(std::string(length, static_cast<char>('a' + length % 26)));
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (const std::size_t length :
         {(std::size_t{2} << 20) - 8, (std::size_t{2} << 20) - 7, (std::size_t{3} << 20) + 1}) {
      longFields.push_back(std::string(length, 'L'));
      longFields.push_back(std::string(1000 + static_cast<std::size_t>(i), 'S'));
    }
  }
  const struct {
    const char* name;
    const std::vector<std::string>& fields;
  } cases[] = {{"7000 types", fewTypes},
               {"135000 types", manyTypes},
               {"one type", oneType},
               {"long fields", longFields}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectCountsOfMap(c.fields, nullptr);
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
  // So many that the table grows with one long run of equal tags.
  std::vector<std::string> fields;
  for (int i = 0; i < 3000; ++i) fields.push_back(std::to_string(i % 1500));
  const std::uint64_t oneHash = 0x0123456789abcdefu;
  ExpectCountsOfMap(fields, &oneHash);
}

}  // namespace
}  // namespace sampling
