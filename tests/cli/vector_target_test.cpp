// SAMPLEGEN_VECTOR_TARGET's value: a target of this machine in any case, or an error
// that names the value and the targets there are.
#include "cli/vector_target.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "sampling/vectors/lane_targets.h"

namespace cli {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class VectorTargetTest : public ::testing::Test {
 protected:
  // Resetting with an empty name after each test goes back to the best target, so a target chosen
  // in one test does not carry into the next.
  void TearDown() override { sampling::UseLaneTarget(""); }
};

TEST_F(VectorTargetTest, EveryTargetOfTheMachineInAnyCase) {
  const std::string best = sampling::CurrentLaneTarget();
  for (const std::string& target : sampling::AvailableLaneTargets()) {
    // Each target is tried as listed and in lower case, and both spellings must select that same
    // target.
    for (const std::string& spelling : {target, Lower(target)}) {
      SCOPED_TRACE(spelling);
      EXPECT_EQ(UseVectorTarget(spelling.c_str()), std::nullopt);
      EXPECT_EQ(sampling::CurrentLaneTarget(), target);
    }
  }
  // Unset or empty: the best, whatever ran before.
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    EXPECT_EQ(UseVectorTarget(unset), std::nullopt);
  }
  // The unset cases are checked only for no error, so the target is reset here before comparing it
  // with the best.
  sampling::UseLaneTarget("");
  EXPECT_EQ(sampling::CurrentLaneTarget(), best);
}

TEST_F(VectorTargetTest, UnknownNamesAreRefusedWithTheTargetsThereAre) {
  const std::string best = sampling::CurrentLaneTarget();
  std::string names;
  for (const std::string& target : sampling::AvailableLaneTargets()) {
    // Names joined by single spaces in the order AvailableLaneTargets gives, as the expected
    // message lists them.
    names += (names.empty() ? "" : " ") + target;
  }
  // A leading space, a trailing comma or extra letters after a real name are each refused.
  for (const char* value : {"AVX9", " AVX2", "avx2,", "scalarx"}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(UseVectorTarget(value),
              std::string("SAMPLEGEN_VECTOR_TARGET names no vector target of this machine: \"") +
                  value + "\" (it has: " + names + ")");
    // A refused value leaves the target as it was, which is still the best here.
    EXPECT_EQ(sampling::CurrentLaneTarget(), best);
  }
}

}  // namespace
}  // namespace cli
