#include "sampling/sample_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sampling {
namespace {

// Expected texts come from the exact binary expansion of each double (as printed by
// Python's decimal.Decimal(float)), rounded to 18 significant digits, then half away
// from zero at the tenth decimal; the expansions are quoted where they matter.
TEST(SampleFormatTest, FixedNotation) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0000000000"},
      {-0.0, "0.0000000000"},
      {26.5, "26.5000000000"},
      {999.0, "999.0000000000"},
      {0.1, "0.1000000000"},
      // Exact ties at the eleventh decimal round away from zero (2^-11 multiples).
      {0.00048828125, "0.0004882813"},
      {-0.00048828125, "-0.0004882813"},
      {0.00244140625, "0.0024414063"},
      {1.00048828125, "1.0004882813"},
      // 1.00000000005000000413... rounds up.
      {1.00000000005, "1.0000000001"},
      // 1.00000000264999999721...: its 18 digits are 1.00000000265000000, so it rounds up.
      {1.00000000265, "1.0000000027"},
      // 9.99999999995000088... carries into a new integer digit.
      {9.99999999995, "10.0000000000"},
      // Negative values keep their sign even when they round to zero.
      {-4.9e-11, "-0.0000000000"},
      {-1e-30, "-0.0000000000"},
      {-5e-11, "-0.0000000001"},  // -5.00000000000000018e-11
      {-26.25, "-26.2500000000"},
      // From 1e7 on the 18 digits end at or before the tenth decimal.
      {12345678.123456789, "12345678.1234567892"},                // 12345678.1234567891806...
      {123456789.123456789, "123456789.1234567910"},              // 123456789.123456791043...
      {1152921504606846976.0, "1152921504606846980.0000000000"},  // 2^60
      {1e20, "100000000000000000000.0000000000"},
      {6.6e35, "660000000000000031000000000000000000.0000000000"},
      // The largest double below 2^119, 6.64613997892457863e35.
      {std::nextafter(0x1p119, 0.0), "664613997892457863000000000000000000.0000000000"},
      {1.6e-35, "0.0000000000"},
      {-1.6e-35, "-0.0000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatSample(c.value), c.text);
  }
}

TEST(SampleFormatTest, ExponentFormForHugeAndTinyMagnitudes) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0x1p119, " 6.6E+0035"},  // 6.64613997892457936e35
      {1e40, " 1.0E+0040"},
      {-1e40, "-1.0E+0040"},
      {9.96e40, " 1.0E+0041"},  // 9.95999999999999947e40
      {1.25e50, " 1.2E+0050"},  // 1.24999999999999999e50
      {1.7976931348623157e308, " 1.8E+0308"},
      {1e-40, " 1.0E-0040"},  // 9.99999999999999929e-41
      {-1.5e-35, "-1.5E-0035"},
      {std::nextafter(1.6e-35, 0.0), " 1.6E-0035"},  // 1.59999999999999964e-35
      {4.9406564584124654e-324, " 4.9E-0324"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatSample(c.value), c.text);
  }
}

TEST(SampleFormatTest, AppendsWithoutTouchingWhatIsThere) {
  std::string out = "x\t";
  AppendSample(out, 2.5);
  EXPECT_EQ(out, "x\t2.5000000000");
}

}  // namespace
}  // namespace sampling
