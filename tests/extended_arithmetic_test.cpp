// The Extended arithmetic and its correctly rounded exp and ln against GNU MPFR at
// 64-bit precision with the same exponent range and subnormals: the reference for
// correct rounding, independent of our code.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "sampling/numerics/correctly_rounded.h"
#include "sampling/numerics/extended_float.h"

namespace sampling {
namespace {

// MPFR's exponents count for a significand in [1/2, 1): Extended's largest finite
// value is below 2^16384 and its least subnormal is 2^-16445.
class MpfrRange : public ::testing::Environment {
 public:
  void SetUp() override {
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
  }
};
const auto* const kRange = ::testing::AddGlobalTestEnvironment(new MpfrRange);

class Mpfr {
 public:
  Mpfr() { mpfr_init2(value_, 64); }
  ~Mpfr() { mpfr_clear(value_); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

void ToMpfr(const Extended& e, mpfr_ptr out) {
  if (e.IsNaN()) {
    mpfr_set_nan(out);
  } else if (e.kind == Extended::Kind::kInfinity) {
    mpfr_set_inf(out, e.negative ? -1 : 1);
  } else if (e.significand == 0) {
    mpfr_set_zero(out, e.negative ? -1 : 1);
  } else {
    mpfr_set_uj_2exp(out, e.significand, e.exponent - 63, MPFR_RNDN);  // exact
    if (e.negative) mpfr_neg(out, out, MPFR_RNDN);
  }
}

std::string Describe(const Extended& e) {
  Mpfr m;
  ToMpfr(e, m.get());
  char buffer[128];
  mpfr_snprintf(buffer, sizeof buffer, "%.25Rg", m.get());
  return buffer;
}

// Whether e is exactly MPFR's result (sign of zero included).
bool Matches(const Extended& e, mpfr_ptr expected) {
  Mpfr m;
  ToMpfr(e, m.get());
  if (mpfr_nan_p(expected)) return mpfr_nan_p(m.get());
  return mpfr_equal_p(m.get(), expected) && mpfr_signbit(m.get()) == mpfr_signbit(expected);
}

// Values spread over the whole format: random significands, exponents from a
// narrow band around 1 or the whole range, some subnormals.
Extended RandomExtended(std::mt19937_64& rng, int exponentSpread) {
  Extended e;
  e.negative = rng() & 1;
  e.significand = rng() | (std::uint64_t{1} << 63);
  std::uniform_int_distribution<int> exponent(-exponentSpread, exponentSpread);
  e.exponent = std::min(exponent(rng), Extended::kMaxExponent);
  if (e.exponent <= Extended::kMinExponent) {
    e.exponent = Extended::kMinExponent;
    e.significand >>= rng() % 64;  // subnormal
  }
  if (rng() % 8 == 0) e.significand &= ~std::uint64_t{0} << (rng() % 64);  // short ones
  return e;
}

using Operation = Extended (*)(const Extended&, const Extended&);
using MpfrOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

TEST(ExtendedArithmeticTest, BasicOperationsRoundAsMpfr) {
  struct Case {
    const char* name;
    Operation ours;
    MpfrOperation theirs;
  } cases[] = {{"add", AddExtended, mpfr_add},
               {"subtract", SubtractExtended, mpfr_sub},
               {"multiply", MultiplyExtended, mpfr_mul},
               {"divide", DivideExtended, mpfr_div}};
  std::mt19937_64 rng(7);
  Mpfr a, b, expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int spread : {70, 16500}) {
      for (int i = 0; i < 100000; ++i) {
        const Extended x = RandomExtended(rng, spread);
        const Extended y = RandomExtended(rng, spread);
        ToMpfr(x, a.get());
        ToMpfr(y, b.get());
        const int inexact = c.theirs(expected.get(), a.get(), b.get(), MPFR_RNDN);
        mpfr_subnormalize(expected.get(), inexact, MPFR_RNDN);
        const Extended ours = c.ours(x, y);
        ASSERT_TRUE(Matches(ours, expected.get()))
            << Describe(x) << " and " << Describe(y) << " gave " << Describe(ours);
      }
    }
  }
}

TEST(ExtendedArithmeticTest, SqrtRoundsAsMpfr) {
  std::mt19937_64 rng(8);
  Mpfr a, expected;
  for (int i = 0; i < 200000; ++i) {
    Extended x = RandomExtended(rng, i % 2 ? 70 : 16500);
    x.negative = false;
    ToMpfr(x, a.get());
    const int inexact = mpfr_sqrt(expected.get(), a.get(), MPFR_RNDN);
    mpfr_subnormalize(expected.get(), inexact, MPFR_RNDN);
    const Extended ours = SqrtExtended(x);
    ASSERT_TRUE(Matches(ours, expected.get())) << Describe(x) << " gave " << Describe(ours);
  }
}

TEST(ExtendedArithmeticTest, ConversionsRoundAsTheHardwareDoes) {
  std::mt19937_64 rng(9);
  for (int i = 0; i < 200000; ++i) {
    const Extended x = RandomExtended(rng, i % 2 ? 200 : 1100);
    Mpfr m;
    ToMpfr(x, m.get());
    // mpfr_get_d rounds correctly, subnormals included.
    const double d = mpfr_get_d(m.get(), MPFR_RNDN);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(ExtendedToDouble(x)), std::bit_cast<std::uint64_t>(d))
        << Describe(x);
    const float f = mpfr_get_flt(m.get(), MPFR_RNDN);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(ExtendedToFloat(x)), std::bit_cast<std::uint32_t>(f))
        << Describe(x);
    // And back: every double and float is exact in the wide format.
    ASSERT_EQ(ExtendedToDouble(ExtendedFromDouble(d)), d);
    ASSERT_EQ(ExtendedToFloat(ExtendedFromFloat(f)), f);
  }
}

// exp over the range the draws use (|a| up to about 30) and the whole range, where it
// overflows and underflows into subnormals.
TEST(CorrectlyRoundedTest, ExpMatchesMpfr) {
  std::mt19937_64 rng(10);
  Mpfr a, expected;
  for (int i = 0; i < 30000; ++i) {
    Extended x = RandomExtended(rng, 5);
    if (i % 3 == 0) {  // the whole range: |a| up to 2^14
      x.exponent = static_cast<std::int32_t>(rng() % 15);
      x.significand |= std::uint64_t{1} << 63;
    }
    ToMpfr(x, a.get());
    const int inexact = mpfr_exp(expected.get(), a.get(), MPFR_RNDN);
    mpfr_subnormalize(expected.get(), inexact, MPFR_RNDN);
    const Extended ours = ExpCorrectlyRounded(x);
    ASSERT_TRUE(Matches(ours, expected.get())) << Describe(x) << " gave " << Describe(ours);
  }
}

TEST(CorrectlyRoundedTest, LogMatchesMpfr) {
  std::mt19937_64 rng(11);
  Mpfr a, expected;
  for (int i = 0; i < 30000; ++i) {
    Extended x = RandomExtended(rng, i % 2 ? 70 : 16500);
    x.negative = false;
    if (i % 5 == 0) {  // near 1, where ln is tiny
      x.exponent = static_cast<std::int32_t>(rng() % 2) - 1;
      x.significand = x.exponent == 0 ? (std::uint64_t{1} << 63) + (rng() >> (rng() % 64))
                                      : ~std::uint64_t{0} - (rng() >> (rng() % 64));
    }
    ToMpfr(x, a.get());
    const int inexact = mpfr_log(expected.get(), a.get(), MPFR_RNDN);
    mpfr_subnormalize(expected.get(), inexact, MPFR_RNDN);
    const Extended ours = LogCorrectlyRounded(x);
    ASSERT_TRUE(Matches(ours, expected.get())) << Describe(x) << " gave " << Describe(ours);
  }
}

// Every float in (0, 1) that a polar pair can give, as ln sees it: floats with 24 bits
// from 2^-62 up (a sample of them, and the ones nearest 1).
TEST(CorrectlyRoundedTest, LogOfFloatsMatchesMpfr) {
  Mpfr a, expected;
  std::mt19937_64 rng(12);
  for (int i = 0; i < 30000; ++i) {
    const float s = i < 1000 ? 1.0f - static_cast<float>(i + 1) * 0x1p-24f
                             : std::ldexp(static_cast<float>((rng() >> 40) | (1u << 23)) * 0x1p-24f,
                                          -static_cast<int>(rng() % 62));
    const Extended x = ExtendedFromFloat(s);
    ToMpfr(x, a.get());
    const int inexact = mpfr_log(expected.get(), a.get(), MPFR_RNDN);
    mpfr_subnormalize(expected.get(), inexact, MPFR_RNDN);
    ASSERT_TRUE(Matches(LogCorrectlyRounded(x), expected.get())) << s;
  }
}

TEST(CorrectlyRoundedTest, SpecialValues) {
  const Extended zero = ExtendedFromDouble(0.0);
  const Extended one = ExtendedFromDouble(1.0);
  EXPECT_TRUE(SameExtended(ExpCorrectlyRounded(zero), one));
  EXPECT_TRUE(SameExtended(LogCorrectlyRounded(one), zero));
  EXPECT_EQ(LogCorrectlyRounded(zero).kind, Extended::Kind::kInfinity);
  EXPECT_TRUE(LogCorrectlyRounded(zero).negative);
  EXPECT_TRUE(LogCorrectlyRounded(ExtendedFromDouble(-1.0)).IsNaN());
  EXPECT_EQ(ExpCorrectlyRounded(ExtendedFromDouble(11357.0)).kind, Extended::Kind::kInfinity);
  EXPECT_TRUE(ExpCorrectlyRounded(ExtendedFromDouble(-11400.0)).IsZero());
  EXPECT_TRUE(ExpCorrectlyRounded(ExtendedFromDouble(0x1p-70)).significand == one.significand);
}

}  // namespace
}  // namespace sampling
