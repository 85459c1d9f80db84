/*
 * Checks the text helpers against tables of cases. Field splitting starts a new field at every
 * delimiter and appends to the list it is given. Replacement ignores case and never searches text
 * it has inserted. Decimal separators follow the given character, and base names lose their folder
 * and last extension.
 */
#include "sampling/text/text_utils.h"

#include <gtest/gtest.h>

namespace sampling {
namespace {

TEST(SplitFieldsTest, EveryDelimiterStartsAField) {
  struct Case {
    std::string text;
    std::string delimiter;
    std::vector<std::string> fields;
  } cases[] = {
      {"a\tb\t", "\t", {"a", "b", ""}}, {"", "\t", {""}},
      {"\t", "\t", {"", ""}},           {"S1\t3,2\t0,5\t10", "\t", {"S1", "3,2", "0,5", "10"}},
      {"a\t\tb", "\t", {"a", "", "b"}}, {"no tabs here", "\t", {"no tabs here"}},
      {"a::b::", "::", {"a", "b", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> fields;
    SplitFields(c.text, c.delimiter, fields);
    EXPECT_EQ(fields, c.fields);
  }
}

// SplitFields does not clear its output, so a caller that reuses a vector must empty it first.
TEST(SplitFieldsTest, AppendsToWhatTheListHolds) {
  std::vector<std::string> fields{"kept"};
  SplitFields("x", "\t", fields);
  EXPECT_EQ(fields, (std::vector<std::string>{"kept", "x"}));
}

TEST(ReplaceAllTest, IgnoresCaseAndNeverRescansInsertedText) {
  struct Case {
    std::string oldText, newText, text, expected;
  } cases[] = {
      {",", ".", "1,000,5", "1.000.5"}, {"a", "aa", "banana", "baanaanaa"},
      {"ab", "x", "ABab aB", "xx x"},   {"x", "", "xaxbx", "ab"},
      {"zz", "y", "none", "none"},
  };
  // "banana" has three a's and gives six, because each inserted "aa" is not searched again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReplaceAll(c.oldText, c.newText, c.text), c.expected);
  }
}

TEST(NormalizeDecimalSeparatorTest, FollowsTheLocaleSeparator) {
  EXPECT_EQ(NormalizeDecimalSeparator("12,5", '.'), "12.5");
  // A comma becomes the separator even as a thousands mark, so "1,000.5" turns into "1.000.5".
  EXPECT_EQ(NormalizeDecimalSeparator("1,000.5", '.'), "1.000.5");
  EXPECT_EQ(NormalizeDecimalSeparator("7", '.'), "7");
  // With a comma as the separator, dots become commas and commas stay as they are.
  EXPECT_EQ(NormalizeDecimalSeparator("12.5", ','), "12,5");
  EXPECT_EQ(NormalizeDecimalSeparator("12,5", ','), "12,5");
}

TEST(FileBaseNameTest, DropsFolderAndFinalExtension) {
  struct Case {
    std::string name, expected;
  } cases[] = {
      {"case.txt", "case"}, {"a.txt.txt", "a.txt"},  {"case", "case"}, {".txt", ""},
      {"dir/b.dat", "b"},   {"C:\\dir\\c.txt", "c"}, {"x:y.txt", "y"}, {"trailing.", "trailing"},
  };
  // A slash, a backslash and a colon all end the folder part, and ".txt" leaves an empty base.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileBaseName(c.name), c.expected);
  }
}

}  // namespace
}  // namespace sampling
