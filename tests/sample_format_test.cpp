// The sample number format: WriteSample, the programs' integer form, and the plain
// to_chars form it is tested against, each against hand-derived digits, then against
// each other over values chosen to reach every rounding branch; then WriteSamples, the
// block form, against the plain form over hard cases and a sweep.
#include "sampling/text/sample_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "oracles/sample_format_reference.h"
#include "sampling/text/sample_block_format.h"
#include "sampling/vectors/lane_targets.h"

namespace sampling {
namespace {

// Expected texts come from the exact binary value of each double (Python's
// decimal.Decimal(x), quoted where it matters), rounded half to even to 18 significant
// digits, then half away from zero at the tenth decimal; the exponent form keeps two
// of the 18 digits, rounded half up.
struct Case {
  double value;
  const char* text;
};

// Both forms of the text must give every case.
void CheckCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->text);
    EXPECT_EQ(FormatSample(c->value), c->text);
    EXPECT_EQ(FormatSampleReference(c->value), c->text);
  }
}

TEST(SampleFormatTest, FixedNotation) {
  const Case cases[] = {
      {0.0, "0.0000000000"},
      {-0.0, "0.0000000000"},
      {26.5, "26.5000000000"},
      {999.0, "999.0000000000"},
      {0.1, "0.1000000000"},
      // Exact ties at the eleventh decimal round away from zero (2^-11 multiples), on
      // both sides of zero.
      {0.00048828125, "0.0004882813"},
      {-0.00048828125, "-0.0004882813"},
      {0.00244140625, "0.0024414063"},
      {1.00048828125, "1.0004882813"},
      {0x1p-34, "0.0000000001"},  // 5.82e-11 rounds up from the 11th decimal
      // 1.00000000005000000413... rounds up.
      {1.00000000005, "1.0000000001"},
      // 1.00000000264999999721...: its 18 digits are 1.00000000265000000, so it rounds up.
      {1.00000000265, "1.0000000027"},
      // 5.4499999999999999982e-9: 18 digits give 5.45000000000000000e-9, which then
      // rounds up at the tenth decimal (the exact value alone would round down).
      {5.45e-09, "0.0000000055"},
      {1.0235e-07, "0.0000001024"},  // 1.02349999999999999974e-7, the same double rounding
      // 9.99999999995000088... carries into a new integer digit.
      {9.99999999995, "10.0000000000"},
      {0.9999999999500001, "1.0000000000"},  // 0.99999999995000010688: carry into a new digit
      {-0.9999999999500001, "-1.0000000000"},
      {0.99999999995, "0.9999999999"},  // 0.99999999994999999586
      {4.9e-11, "0.0000000000"},        // 4.89999999999999988e-11
      // Negative values keep their sign even when they round to zero.
      {-4.9e-11, "-0.0000000000"},
      {-1e-30, "-0.0000000000"},
      {-5e-11, "-0.0000000001"},  // -5.00000000000000018e-11
      {-26.25, "-26.2500000000"},
      // From 1e7 on the 18 digits end at or before the tenth decimal.
      {9999999.99999999, "9999999.9999999907"},       // 9999999.99999999068677425
      {12345678.123456789, "12345678.1234567892"},    // 12345678.1234567891806...
      {99999999.99999999, "99999999.9999999851"},     // 99999999.99999998509883881
      {123456789.123456789, "123456789.1234567910"},  // 123456789.123456791043...
      // 123456789.0009765625 has 19 digits; the tie at the 19th goes to the even 2.
      {123456789.0 + 1.0 / 1024, "123456789.0009765620"},
      {123456789.0 + 3.0 / 1024, "123456789.0029296880"},  // ...29296875: up to the even 8
      {0x1p60, "1152921504606846980.0000000000"},          // 1152921504606846976
      {1e20, "100000000000000000000.0000000000"},
      {1e23, "99999999999999991600000.0000000000"},  // 99999999999999991611392
      {6.6e35, "660000000000000031000000000000000000.0000000000"},
      // The largest double below 2^119, and so the largest value in fixed form:
      // 2^119 - 2^66 = 664613997892457862664927...
      {0x1.fffffffffffffp118, "664613997892457863000000000000000000.0000000000"},
      {1.6e-35, "0.0000000000"},
      {-1.6e-35, "-0.0000000000"},
  };
  CheckCases(std::begin(cases), std::end(cases));
}

TEST(SampleFormatTest, ExponentFormNotANumberAndInfinities) {
  const Case cases[] = {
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
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  CheckCases(std::begin(cases), std::end(cases));
}

TEST(SampleFormatTest, AppendsWithoutTouchingWhatIsThere) {
  std::string out = "x\t";
  AppendSample(out, 2.5);
  EXPECT_EQ(out, "x\t2.5000000000");
}

// Value generators for the randomized comparison, one per region of the format.
using Generator = std::function<double(std::mt19937_64&)>;

double Uniform(std::mt19937_64& rng, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng);
}

double LogUniform(std::mt19937_64& rng, double lo, double hi) {
  return std::exp(Uniform(rng, std::log(lo), std::log(hi)));
}

double RandomSign(std::mt19937_64& rng, double x) { return (rng() & 1) != 0 ? -x : x; }

std::uint64_t Below(std::mt19937_64& rng, std::uint64_t n) {
  return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng);
}

// i + j/2048 with j odd ends in 5 at the 11th decimal: a tie at the tenth.
double TenthDecimalTie(std::mt19937_64& rng) {
  const double i = static_cast<double>(Below(rng, 10000000));
  const double j = static_cast<double>(2 * Below(rng, 1024) + 1);
  return RandomSign(rng, i + j / 2048.0);
}

// i + j/2^p with j odd has p decimals ending in 5; with 19 - p integer digits the
// 19th significant digit is that 5: a tie at the 18th digit.
double EighteenthDigitTie(std::mt19937_64& rng) {
  const int p = 9 + static_cast<int>(Below(rng, 5));  // 9..13, so i * 2^p < 2^53
  const auto low = static_cast<std::uint64_t>(std::pow(10.0, 18 - p));
  const double i = static_cast<double>(low + Below(rng, 9 * low));
  const double j = static_cast<double>(2 * Below(rng, std::uint64_t{1} << (p - 1)) + 1);
  return RandomSign(rng, i + std::ldexp(j, -p));
}

// A few ulps around a boundary of the format or of the decimal exponent guess.
double Near(std::mt19937_64& rng, double boundary) {
  double x = boundary;
  const int steps = static_cast<int>(Below(rng, 9)) - 4;
  for (int k = 0; k < std::abs(steps); ++k) x = std::nextafter(x, steps < 0 ? 0.0 : INFINITY);
  return RandomSign(rng, x);
}

double NearPowerOfTen(std::mt19937_64& rng) {
  const int k = static_cast<int>(Below(rng, 50)) - 13;  // 10^-13 .. 10^36
  return Near(rng, std::pow(10.0, k));
}

double NearFormatBoundary(std::mt19937_64& rng) {
  const double boundaries[] = {0x1p119, 1.6e-35, 5e-11, 0x1p-39, 1e7, 1e8, 1e17, 1e18};
  return Near(rng, boundaries[Below(rng, std::size(boundaries))]);
}

double AnyBitPattern(std::mt19937_64& rng) { return std::bit_cast<double>(rng()); }

struct Region {
  const char* name;
  Generator next;
  int count;
};

TEST(SampleFormatTest, AgreesWithReferenceOnRandomValues) {
  const Region regions[] = {
      {"durations", [](auto& r) { return Uniform(r, 0.0, 2000.0); }, 100000},
      {"log-uniform fixed range", [](auto& r) { return RandomSign(r, LogUniform(r, 1e-12, 6e35)); },
       100000},
      {"tenth decimal ties", TenthDecimalTie, 50000},
      {"18th digit ties", EighteenthDigitTie, 50000},
      {"negative, rounding to zero", [](auto& r) { return -LogUniform(r, 1e-14, 5e-11); }, 20000},
      {"1e7 to 1e8", [](auto& r) { return Uniform(r, 1e7, 1e8); }, 30000},
      {"1e8 and above, zero padded", [](auto& r) { return LogUniform(r, 1e8, 6.6e35); }, 30000},
      {"powers of ten", NearPowerOfTen, 20000},
      {"format boundaries", NearFormatBoundary, 20000},
      {"any bit pattern", AnyBitPattern, 50000},
  };
  std::mt19937_64 rng(20261215);
  for (const Region& region : regions) {
    SCOPED_TRACE(region.name);
    int mismatches = 0;
    for (int i = 0; i < region.count && mismatches < 5; ++i) {
      const double x = region.next(rng);
      const std::string expected = FormatSampleReference(x);
      const std::string actual = FormatSample(x);
      if (actual != expected) {
        ++mismatches;
        ADD_FAILURE() << std::hexfloat << x << ": " << actual << " instead of " << expected;
      }
    }
  }
}

// The block form of values, written into a buffer of exactly the room it asks for (so
// that the sanitizers see any write past it), and what the plain form gives for them.
std::string BlockText(const std::vector<double>& values, bool tabFirst) {
  const auto count = static_cast<std::int32_t>(values.size());
  std::vector<char> buffer(SampleBlockRoom(count));
  char* end = WriteSamples(buffer.data(), values.data(), count, tabFirst);
  EXPECT_LE(end - buffer.data(), static_cast<std::ptrdiff_t>(buffer.size()));
  return std::string(buffer.data(), end);
}

std::string ReferenceBlockText(const std::vector<double>& values, bool tabFirst) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0 || tabFirst) out += '\t';
    AppendSampleReference(out, values[i]);
  }
  return out;
}

double Up(double x, int steps = 1) {
  for (int i = 0; i < steps; ++i) x = std::nextafter(x, INFINITY);
  return x;
}

double Down(double x, int steps = 1) {
  for (int i = 0; i < steps; ++i) x = std::nextafter(x, -INFINITY);
  return x;
}

// Values at every edge of the block form's fast path and of the rounding it repeats.
std::vector<double> HardCases() {
  // Outside the fast path below 1: zero, subnormal, tiny, and up to 1.
  std::vector<double> v = {0.0,     0x1p-1074, 0x1p-1022, 1e-300,
                           4.9e-11, 5e-11,     0.5,       0.9999999999500001};
  // Where WriteSample's fixed point ends: 2^23, 2^24 and 10^7 (the powers of ten, 10^4
  // among them, where the block form's lanes end, come below).
  v.insert(v.end(), {0x1p23, Up(0x1p23), Down(0x1p23), 0x1p24, Down(0x1p24), 9999999.0, 9999999.5});
  // Rounding carries into the integer part, and the last four decimals are 9999 with
  // and without a rounding up.
  v.insert(v.end(),
           {9.99999999995, 9.9999999999499, 99.99999999995, 999999.99999999995, 1234.00009999,
            1234.00009999499, 1234.0000999950001, 5.99999999994, 5.99999999996});
  // Rounding up carries through pairs of decimals, and out of the last eight.
  for (const double x : {12.3456999999996, 1.2345678999999996, 999.1299999999996, 7.0999999999996,
                         12.3499999999996, 9999.9999999996, 3.1415926599996})
    v.insert(v.end(), {x, Up(x), Down(x)});
  // 18 significant digits decide the tenth decimal (the exact values round down).
  v.insert(v.end(), {1.00000000005, 1.00000000265, 12.0000000004999999, 123.00000000049999999});
  // Huge, rare in samples, and the exponent form.
  v.insert(v.end(),
           {1e17, 1e18, 0x1.fffffffffffffp118, 0x1p119, 1e300,
            std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()});
  for (double p = 1.0; p <= 1e8; p *= 10.0) {  // exact products
    for (int steps = 1; steps <= 3; ++steps) {
      v.push_back(Down(p, steps));
      v.push_back(Up(p, steps));
    }
    v.push_back(p);
  }
  // Exact ties at the tenth decimal, i + j / 2^11 with j odd, for every integer width.
  for (const double i : {1.0, 7.0, 42.0, 999.0, 1000.0, 31415.0, 999999.0, 8388607.0, 9999998.0})
    for (const double j : {1.0, 3.0, 1023.0, 2047.0}) v.push_back(i + j / 2048.0);
  // Ties at the 19th significant digit: D integer digits and 19 - D decimals ending in
  // 5, i + j / 2^(19 - D) with j odd.
  double low = 1.0;
  for (int digits = 1; digits <= 7; ++digits, low *= 10.0) {
    for (const double j : {1.0, 5.0, 77.0}) v.push_back(low + 3.0 + std::ldexp(j, digits - 19));
  }
  const std::size_t positive = v.size();
  for (std::size_t k = 0; k < positive; ++k) v.push_back(-v[k]);
  return v;
}

// The block form on every vector target this machine has.
class SampleBlockFormatTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { UseLaneTarget(GetParam()); }
  void TearDown() override { UseLaneTarget(""); }
};

// Every hard case alone, as the first value of a block and after a tab, and all of them
// in blocks of every size from 1 to 256 values, which cut the lanes at every place.
TEST_P(SampleBlockFormatTest, AgreesWithReferenceOnHardCases) {
  const std::vector<double> cases = HardCases();
  for (const double x : cases) {
    SCOPED_TRACE(FormatSampleReference(x));
    for (const bool tabFirst : {false, true})
      EXPECT_EQ(BlockText({x}, tabFirst), ReferenceBlockText({x}, tabFirst));
  }
  std::vector<double> all;
  while (all.size() < 600) all.insert(all.end(), cases.begin(), cases.end());
  for (std::size_t count = 1, start = 0; count <= 256; start = (start + 7) % 300, ++count) {
    SCOPED_TRACE(count);
    const std::vector<double> block(all.begin() + static_cast<std::ptrdiff_t>(start),
                                    all.begin() + static_cast<std::ptrdiff_t>(start + count));
    EXPECT_EQ(BlockText(block, count % 2 == 0), ReferenceBlockText(block, count % 2 == 0));
  }
  EXPECT_EQ(BlockText({}, true), "");
}

// The longest texts, 48 bytes each, in a block of 256 fill its room exactly.
TEST_P(SampleBlockFormatTest, LongestTextsFillTheRoom) {
  const std::vector<double> block(256, -0x1.fffffffffffffp118);
  const std::string text = BlockText(block, true);
  EXPECT_EQ(text.size(), SampleBlockRoom(256));
  EXPECT_EQ(text, ReferenceBlockText(block, true));
}

// A fixed generator, so that every platform draws the same values.
class SplitMix64 {
 public:
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  // A double with a random sign, a power of two 2^lowExponent .. 2^highExponent and
  // a random significand: log-uniform, built from bits alone.
  double Between(int lowExponent, int highExponent) {
    const std::uint64_t bits = Next();
    const auto span = static_cast<std::uint64_t>(highExponent - lowExponent + 1);
    const auto exponent = static_cast<std::uint64_t>(lowExponent + 1023) + (bits >> 52) % span;
    return std::bit_cast<double>((bits & 0x800FFFFFFFFFFFFFu) | exponent << 52);
  }

 private:
  std::uint64_t state_ = 20261215;
};

// Four million values in blocks of 256: across the fast range, around it, and its ties.
TEST_P(SampleBlockFormatTest, AgreesWithReferenceOnASweep) {
  SplitMix64 rng;
  const auto durations = [&] {
    // 1 .. 1024 with a uniform significand at each power of two, as the durations.
    return std::ldexp(1.0 + static_cast<double>(rng.Next() >> 11) * 0x1p-53,
                      static_cast<int>(rng.Next() % 10));
  };
  const auto tie = [&] {
    const double i = static_cast<double>(rng.Next() % 10000000);
    return i + static_cast<double>(2 * (rng.Next() % 1024) + 1) / 2048.0;
  };
  const std::function<double()> regions[] = {
      durations,
      [&] { return rng.Between(0, 23); },    // the whole fast range, both signs
      [&] { return rng.Between(-12, 40); },  // and around it
      tie,
      [&] { return std::bit_cast<double>(rng.Next()); },
  };
  int mismatches = 0;
  std::vector<double> block(256);
  for (int n = 0; n < 16000 && mismatches < 5; ++n) {
    const auto& next = regions[static_cast<std::size_t>(n) % std::size(regions)];
    for (double& x : block) x = next();
    const bool tabFirst = n % 3 == 0;
    const std::string expected = ReferenceBlockText(block, tabFirst);
    const std::string actual = BlockText(block, tabFirst);
    if (actual != expected) {
      ++mismatches;
      for (const double x : block) {
        if (BlockText({x}, false) != FormatSampleReference(x))
          ADD_FAILURE() << std::hexfloat << x << ": " << BlockText({x}, false) << " instead of "
                        << FormatSampleReference(x);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, SampleBlockFormatTest,
                         ::testing::ValuesIn(AvailableLaneTargets()),
                         [](const ::testing::TestParamInfo<std::string>& target) {
                           return target.param;
                         });

}  // namespace
}  // namespace sampling
