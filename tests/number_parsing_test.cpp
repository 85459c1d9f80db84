/*
 * Runs TryParseFloat and TryParseInteger over tables of text, expected success and expected value.
 * Float results are compared bit for bit, so the sign of zero and the last bit of the nearest
 * double both count, and the value left after a failure is checked too. The integer table covers
 * the decimal and hexadecimal prefixes and the 32-bit limits.
 */
#include "sampling/text/number_parsing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace sampling {
namespace {

// memcmp compares representations, so 0.0 and -0.0 differ here, which == would not tell apart.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct FloatCase {
  const char* text;
  bool ok;
  double value;
};

void CheckFloatCases(char separator, const FloatCase* begin, const FloatCase* end) {
  for (const FloatCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string("\"") + c->text + "\"");
    // Starting from 42.0 shows the value is written on failure as well: each failing case expects
    // 0.0 afterwards.
    double value = 42.0;
    EXPECT_EQ(TryParseFloat(c->text, separator, value), c->ok);
    EXPECT_TRUE(SameBits(value, c->ok ? c->value : 0.0)) << value;
  }
}

TEST(TryParseFloatTest, GrammarWithPointSeparator) {
  const double denormMin = std::numeric_limits<double>::denorm_min();
  // The cases pin the grammar: spaces may surround the number but tabs may not, a bare "." or "-."
  // reads as zero, an exponent marker with no digits is ignored ("7E" gives 7), overflow fails
  // while underflow gives a zero of the text's sign, and hex, inf and nan are refused.
  const FloatCase cases[] = {
      {"", false, 0},
      {"0", true, 0.0},
      {"10", true, 10.0},
      {"  3.25  ", true, 3.25},
      {"+4.5", true, 4.5},
      {"-4.5", true, -4.5},
      {"-0", true, -0.0},
      {".", true, 0.0},
      {"-.", true, -0.0},
      {"5.", true, 5.0},
      {".5", true, 0.5},
      {"1e3", true, 1000.0},
      {"1E-2", true, 0.01},
      {"2.5e+1", true, 25.0},
      {"7E", true, 7.0},
      {"7e+", true, 7.0},
      {" 1e0005 ", true, 1e5},
      {"0.1", true, 0.1},
      {"1.7976931348623157e308", true, 1.7976931348623157e308},
      {"1.8e308", false, 0},
      {"-1e400", false, 0},
      {"4.9406564584124654e-324", true, denormMin},
      {"1e-400", true, 0.0},
      {"-1e-400", true, -0.0},
      {"1e-99999999999999999999", true, 0.0},
      {"1e99999999999999999999", false, 0},
      {"\t1", false, 0},
      {"1\t", false, 0},
      {"12,5", false, 0},
      {"1.000.5", false, 0},
      {"- 1", false, 0},
      {"+-1", false, 0},
      {"e5", false, 0},
      {"+", false, 0},
      {"   ", false, 0},
      {"0x10", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"1 0", false, 0},
      {"1e5.", false, 0},
  };
  CheckFloatCases('.', std::begin(cases), std::end(cases));
}

// Texts of up to 15 digits and no exponent, and a few longer ones, each read as the
// nearest double (tests/reference/short_decimals.py).
TEST(TryParseFloatTest, ShortDecimalsNearest) {
  // Each expected value is written in hexfloat so that it names one exact double; the 16- and
  // 17-digit texts at the end go past the 15-digit range.
  const FloatCase cases[] = {
      {"3.8264", true, 0x1.e9c779a6b50b1p+1},
      {"0.6812", true, 0x1.5cc63f141205cp-1},
      {"15.67", true, 0x1.f570a3d70a3d7p+3},
      {"0.1", true, 0x1.999999999999ap-4},
      {"-0.3", true, -0x1.3333333333333p-2},
      {"2.675", true, 0x1.5666666666666p+1},
      {"4.35", true, 0x1.1666666666666p+2},
      {"1.15", true, 0x1.2666666666666p+0},
      {"123456789012345", true, 0x1.c12218377de40p+46},
      {"999999999999999", true, 0x1.c6bf52633fff8p+49},
      {"0.000000000000001", true, 0x1.203af9ee75616p-50},
      {"9007199254740.99", true, 0x1.0624dd2f1a9fbp+43},
      {"0.123456789012345", true, 0x1.f9add3746f62ep-4},
      {"8.000000000000001", true, 0x1.0000000000001p+3},
      {"45.00", true, 0x1.6800000000000p+5},
      {"0.1234567890123456", true, 0x1.f9add3746f659p-4},
      {"1234567890123456.5", true, 0x1.18b54f22aeb02p+50},
  };
  CheckFloatCases('.', std::begin(cases), std::end(cases));
}

TEST(TryParseFloatTest, CommaLocaleReadsCommaOnly) {
  // With ',' as the separator a point is refused, and ',' alone reads as zero, as '.' does with
  // the point.
  const FloatCase cases[] = {
      {"2,5E3", true, 2500.0},
      {"12,5", true, 12.5},
      {"12.5", false, 0},
      {",", true, 0.0},
  };
  CheckFloatCases(',', std::begin(cases), std::end(cases));
}

// '$', 'x', 'X' and "0x" mark hexadecimal; up to 32 bits of hex wrap into the signed range
// ($FFFFFFFF gives -1) while decimal past int32 fails, and leading zeros do not count towards the
// limit ($000000010 gives 16). Leading spaces pass, trailing ones do not.
TEST(TryParseIntegerTest, DecimalAndHexadecimalForms) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"10", true, 10},
      {" 10", true, 10},
      {"+10", true, 10},
      {"-10", true, -10},
      {"007", true, 7},
      {"$A", true, 10},
      {"xff", true, 255},
      {"X10", true, 16},
      {"0x1F", true, 31},
      {"0X1f", true, 31},
      {"-$1", true, -1},
      {"$FFFFFFFF", true, -1},
      {"$7FFFFFFF", true, 2147483647},
      {"$000000010", true, 16},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
      {"0", true, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$100000000", false, 0},
      {"10 ", false, 0},
      {"1.5", false, 0},
      {"", false, 0},
      {"  ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"$G", false, 0},
      {"1e3", false, 0},
      {"\t5", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    std::int32_t value = 99;
    EXPECT_EQ(TryParseInteger(c.text, value), c.ok);
    // The value is only checked on success; unlike the float test, what a failure leaves in it is
    // not pinned.
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace
}  // namespace sampling
