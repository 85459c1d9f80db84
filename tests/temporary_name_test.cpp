#include "sampling/files/temporary_name.h"

#include <gtest/gtest.h>

#include "sampling/platform/native_path.h"

namespace sampling {
namespace {

using Native = std::filesystem::path::string_type;

// The name cut to fit is whole characters of the original name, then the suffix.
TEST(TemporaryNameTest, FitsTheNameLimitAndKeepsCharactersWhole) {
  struct Case {
    const char* name;
    std::string targetName;  // program text: UTF-8 on Windows, bytes elsewhere
  } cases[] = {
      {"short", "Samples_a.txt"},
      {"ASCII at the limit", "Samples_" + std::string(247, 'x')},
      // Two-byte characters in UTF-8, one unit each in UTF-16.
      {"accented at the limit", "Samples_" +
                                    [] {
                                      std::string s;
                                      for (int i = 0; i < 123; ++i) s += "\xC3\xA9";
                                      return s;
                                    }()},
      // Four bytes in UTF-8, a surrogate pair in UTF-16.
      {"outside the BMP", "Samples_" +
                              [] {
                                std::string s;
                                for (int i = 0; i < 60; ++i) s += "\xF0\x9F\x98\x80";
                                return s;
                              }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = PathFromText("folder");
    const std::filesystem::path target = folder / PathFromText(c.targetName);
    const std::filesystem::path temporary = TemporaryNameBeside(target, 4242, 3);
    EXPECT_EQ(temporary.parent_path(), folder);
    const Native name = temporary.filename().native();
    EXPECT_LE(name.size(), kMaxNameLength);
    ASSERT_EQ(name[0], '.');
    const Native original = target.filename().native();
    const std::size_t suffixStart = name.find(Native{'.', '4', '2', '4', '2', '.'}, 1);
    ASSERT_NE(suffixStart, Native::npos);
    const Native kept = name.substr(1, suffixStart - 1);
    EXPECT_EQ(original.substr(0, kept.size()), kept);
    const std::size_t suffixLength = name.size() - 1 - kept.size();
    if (1 + original.size() + suffixLength <= kMaxNameLength) {
      EXPECT_EQ(kept, original);
    } else {
      // Cut back by at most one character's other units.
      EXPECT_GE(name.size() + 3, kMaxNameLength);
      // The cut falls between two characters.
      const auto next = static_cast<unsigned long>(original[kept.size()]);
#ifdef _WIN32
      EXPECT_FALSE(next >= 0xDC00 && next <= 0xDFFF) << "inside a surrogate pair";
#else
      EXPECT_NE(next & 0xC0, 0x80u) << "inside a UTF-8 sequence";
#endif
    }
    EXPECT_TRUE(PathText(temporary.filename()).ends_with(".3.tmp"));
  }
}

}  // namespace
}  // namespace sampling
