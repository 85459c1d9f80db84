// A sample file name at the length limit is written like any other: its hidden
// temporary name must fit the limit too.
#include <gtest/gtest.h>

#include "child_process.h"
#include "test_files.h"

namespace faults {
namespace {

using namespace sampling::testing;

TEST(LongNameTest, SampleFileNameAtTheLimit) {
  const TempDir dir;
  // "Samples_" and 247 bytes make 255, the longest name most file systems allow.
  const std::string name = std::string(243, 'x') + ".txt";
  WriteFile(dir.path() / name, InstanceText({"a\t3\t0.5\t10"}));
  ChildOptions options;
  options.args = {SAMPLEGEN_PATH, "-q", "-s", "0", (dir.path() / name).string()};
  const ChildResult result = RunChild(options);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / ("Samples_" + name)));
  EXPECT_EQ(LeftoverTemporaries(dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace faults
