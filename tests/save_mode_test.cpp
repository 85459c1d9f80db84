/*
 * Checks that each radio index gives its save mode, and that indexes outside 0..2 give none. It
 * also checks where each mode puts the samples of case.txt that sits in /d.
 */
#include "sampling/conversion/save_mode.h"

#include <gtest/gtest.h>

namespace sampling {
namespace {

TEST(SaveModeTest, RadioIndexAndOutputFolder) {
  struct Case {
    int index;
    std::optional<SaveMode> mode;
    const char* folder;  // for case.txt in /d; empty for no mode
  } cases[] = {
      {-1, std::nullopt, ""},
      {0, SaveMode::kHere, "/d"},
      {1, SaveMode::kPerInstance, "/d/Samples_case"},
      {2, SaveMode::kShared, "/d/Samples"},
      {3, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(SaveModeFromIndex(c.index), c.mode);
    // Only a real mode has a folder, so the empty folder strings are never compared.
    if (c.mode) {
      EXPECT_EQ(OutputFolderFor(*c.mode, "/d", "case.txt"), std::filesystem::path(c.folder));
    }
  }
}

}  // namespace
}  // namespace sampling
