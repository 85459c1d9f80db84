// The type stream's samples and verdicts against the definition evaluated in MPFR at
// 400 bits (its erfc, exp and log), rounded once to double.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <vector>

#include "fast_type_kernels.h"
#include "precise_type_sample.h"
#include "sampling/type_stream/type_stream.h"
#include "type_stream_test_rows.h"

namespace sampling {
namespace {

// Default precision of every Real; Evaluate gives c 2400 bits instead, enough for maximum minus
// shift of any two doubles to come out exact.
constexpr mpfr_prec_t kBits = 400;

// Owns one mpfr_t, set up at the given precision and cleared in the destructor. Copies are deleted
// so that each value is cleared exactly once. get() hands the raw pointer to MPFR calls, which
// write their results in place.
class Real {
 public:
  explicit Real(mpfr_prec_t bits = kBits) { mpfr_init2(v_, bits); }
  ~Real() { mpfr_clear(v_); }
  Real(const Real&) = delete;
  Real& operator=(const Real&) = delete;
  mpfr_ptr get() { return v_; }

 private:
  mpfr_t v_;
};

// Phi(z) = erfc(-z / sqrt2) / 2 and phi(z).
void Phi(mpfr_ptr out, mpfr_srcptr z) {
  Real a;
  mpfr_sqrt_ui(a.get(), 2, MPFR_RNDN);
  mpfr_div(a.get(), z, a.get(), MPFR_RNDN);
  mpfr_neg(a.get(), a.get(), MPFR_RNDN);
  mpfr_erfc(out, a.get(), MPFR_RNDN);
  // Halving by an exponent shift is exact, so the only roundings come from the sqrt, division and
  // erfc at 400 bits.
  mpfr_div_2ui(out, out, 1, MPFR_RNDN);
}
void Density(mpfr_ptr out, mpfr_srcptr z) {
  Real a, pi;
  mpfr_sqr(a.get(), z, MPFR_RNDN);
  mpfr_div_2ui(a.get(), a.get(), 1, MPFR_RNDN);
  mpfr_neg(a.get(), a.get(), MPFR_RNDN);
  // out = exp(-z²/2), then it is divided by sqrt(2π), built from pi doubled and rooted.
  mpfr_exp(out, a.get(), MPFR_RNDN);
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  mpfr_mul_2ui(pi.get(), pi.get(), 1, MPFR_RNDN);
  mpfr_sqrt(pi.get(), pi.get(), MPFR_RNDN);
  mpfr_div(out, out, pi.get(), MPFR_RNDN);
}

// The z with Phi(z) = p (lower = true) or Phi(-z) = p, p <= 1/2: bisection to 2^-20,
// then Newton's steps.
void PhiInverseLower(mpfr_ptr z, mpfr_srcptr p) {
  Real lo, hi, mid, value, d;
  // The bracket [-45, 0] keeps Phi(lo) < p <= Phi(hi), since Phi(0) = 1/2. After 30 halvings its
  // width is 45·2^-30, about 4.2e-8. Newton's z -= (Phi(z) - p) / phi(z) then starts from lo.
  mpfr_set_si(lo.get(), -45, MPFR_RNDN);
  mpfr_set_si(hi.get(), 0, MPFR_RNDN);
  for (int i = 0; i < 30; ++i) {
    mpfr_add(mid.get(), lo.get(), hi.get(), MPFR_RNDN);
    mpfr_div_2ui(mid.get(), mid.get(), 1, MPFR_RNDN);
    Phi(value.get(), mid.get());
    if (mpfr_cmp(value.get(), p) < 0) {
      mpfr_set(lo.get(), mid.get(), MPFR_RNDN);
    } else {
      mpfr_set(hi.get(), mid.get(), MPFR_RNDN);
    }
  }
  mpfr_set(z, lo.get(), MPFR_RNDN);
  for (int i = 0; i < 12; ++i) {
    Phi(value.get(), z);
    mpfr_sub(value.get(), value.get(), p, MPFR_RNDN);
    Density(d.get(), z);
    mpfr_div(value.get(), value.get(), d.get(), MPFR_RNDN);
    mpfr_sub(z, z, value.get(), MPFR_RNDN);
  }
}

// A verdict other than kSampleable leaves both vectors empty. deviates is filled only when sigma
// is nonzero, matching the test's use of it.
struct Reference {
  TypeRowVerdict verdict = TypeRowVerdict::kSampleable;
  std::vector<double> samples;
  std::vector<double> deviates;  // PhiInverse(uF), rounded to double
};

// The 53-bit MPFR value holds the double exactly, so nextbelow steps one double spacing. For
// example, Below(1.0) = 1 - 2^-53.
double Below(double maximum) {
  Real m(53);
  mpfr_set_d(m.get(), maximum, MPFR_RNDN);
  mpfr_nextbelow(m.get());
  return mpfr_get_d(m.get(), MPFR_RNDN);
}

// c = maximum - shift, capped at 2^31 - 1, decides the verdicts. They are kNoRoom for c <= 0,
// kPointAbove when sigma is 0 and e^mu >= c, and kChanceTooSmall when the kept mass Phi(t) is
// below 1e-6. Each word then becomes e^(mu + s·z) + shift, rounded once.
Reference Evaluate(const TestRow& row, const std::vector<std::uint64_t>& words) {
  Reference ref;
  Real c(2400), lnc, t, kept, excess, u, p, q, z, x, y, one;
  mpfr_set_d(c.get(), row.maximum, MPFR_RNDN);
  mpfr_sub_d(c.get(), c.get(), row.shift, MPFR_RNDN);  // exact at 2400 bits
  if (mpfr_sgn(c.get()) <= 0) {
    ref.verdict = TypeRowVerdict::kNoRoom;
    return ref;
  }
  if (mpfr_cmp_ui(c.get(), 2147483647) > 0) mpfr_set_ui(c.get(), 2147483647, MPFR_RNDN);
  // The sign of sigma is ignored; only its magnitude s enters.
  const double s = row.sigma < 0 ? -row.sigma : row.sigma;
  mpfr_set_ui(one.get(), 1, MPFR_RNDN);
  // With sigma 0 every sample is the point e^mu + shift, so that point must lie below the cut.
  if (s == 0.0) {
    mpfr_set_d(x.get(), row.mu, MPFR_RNDN);
    mpfr_exp(y.get(), x.get(), MPFR_RNDN);
    if (mpfr_cmp(y.get(), c.get()) >= 0) {
      ref.verdict = TypeRowVerdict::kPointAbove;
      return ref;
    }
  } else {
    mpfr_log(lnc.get(), c.get(), MPFR_RNDN);
    mpfr_sub_d(t.get(), lnc.get(), row.mu, MPFR_RNDN);
    mpfr_div_d(t.get(), t.get(), s, MPFR_RNDN);
    Phi(kept.get(), t.get());
    Real minusT;
    mpfr_neg(minusT.get(), t.get(), MPFR_RNDN);
    // excess = Phi(-t) is computed on its own rather than as 1 - kept. This keeps full relative
    // precision when nearly all the mass is kept.
    Phi(excess.get(), minusT.get());
    Real threshold;
    mpfr_set_str(threshold.get(), "1e-6", 10, MPFR_RNDN);
    if (mpfr_cmp(kept.get(), threshold.get()) < 0) {
      ref.verdict = TypeRowVerdict::kChanceTooSmall;
      return ref;
    }
  }
  for (std::uint64_t word : words) {
    if (s == 0.0) {
      mpfr_set_d(x.get(), row.mu, MPFR_RNDN);
    } else {
      // u = (2·(word >> 11) + 1) / 2^54 is the midpoint of one of 2^53 equal cells. Word 0 gives
      // 2^-54 and an all-ones word gives 1 - 2^-54, so u is never 0 or 1.
      mpfr_set_ui(u.get(), 2 * (word >> 11) + 1, MPFR_RNDN);
      mpfr_div_2ui(u.get(), u.get(), 54, MPFR_RNDN);
      mpfr_mul(p.get(), u.get(), kept.get(), MPFR_RNDN);
      if (mpfr_cmp_d(p.get(), 0.5) <= 0) {
        PhiInverseLower(z.get(), p.get());
      } else {
        // For p above 1/2 the target is inverted from the upper side: 1 - u·kept = (1 - u) +
        // u·excess, which avoids subtracting nearly equal numbers.
        mpfr_ui_sub(q.get(), 1, u.get(), MPFR_RNDN);
        Real uq;
        mpfr_mul(uq.get(), u.get(), excess.get(), MPFR_RNDN);
        mpfr_add(q.get(), q.get(), uq.get(), MPFR_RNDN);
        PhiInverseLower(z.get(), q.get());
        mpfr_neg(z.get(), z.get(), MPFR_RNDN);
      }
      ref.deviates.push_back(mpfr_get_d(z.get(), MPFR_RNDN));
      mpfr_mul_d(x.get(), z.get(), s, MPFR_RNDN);
      mpfr_add_d(x.get(), x.get(), row.mu, MPFR_RNDN);
    }
    mpfr_exp(y.get(), x.get(), MPFR_RNDN);
    mpfr_add_d(y.get(), y.get(), row.shift, MPFR_RNDN);
    double sample = mpfr_get_d(y.get(), MPFR_RNDN);
    // A rounded sum that reaches or passes the maximum, or is NaN, becomes the double just below
    // it.
    if (!(sample < row.maximum)) sample = Below(row.maximum);
    ref.samples.push_back(sample);
  }
  return ref;
}

TEST(TypeStreamAgainstMpfr, SamplesAndVerdicts) {
  for (const TestRow& row : TestRows()) {
    SCOPED_TRACE(Describe(row));
    const std::vector<std::uint64_t> words = TestWords(row, 40);
    const Reference ref = Evaluate(row, words);
    TypeStreamRow prepared;
    const TypeRowVerdict verdict =
        PrepareTypeStreamRow(row.mu, row.sigma, row.shift, row.maximum, prepared);
    // The verdicts are compared as ints so that a failure prints readable values.
    ASSERT_EQ(static_cast<int>(verdict), static_cast<int>(ref.verdict));
    if (verdict != TypeRowVerdict::kSampleable) continue;
    const double s = row.sigma < 0 ? -row.sigma : row.sigma;
    for (std::size_t i = 0; i < words.size(); ++i) {
      SCOPED_TRACE(words[i]);
      // The engine must match the once-rounded reference exactly. The precise path must match it
      // too, both without a hint and from the reference deviate, after the same clamp.
      EXPECT_EQ(TypeStreamSample(prepared, words[i]), ref.samples[i]);
      // The precise path alone, from its own start and from a near deviate.
      for (const double hint : {kNoHint, s == 0.0 ? kNoHint : ref.deviates[i]}) {
        double precise = PreciseTypeStreamSample(prepared, words[i], hint);
        if (!(precise < row.maximum)) precise = Below(row.maximum);
        EXPECT_EQ(precise, ref.samples[i]);
      }
    }
  }
}

// |a - (hi + lo)| at 400 bits, as a double.
double Distance(mpfr_srcptr a, DoubleDouble b) {
  Real d;
  mpfr_sub_d(d.get(), a, b.hi, MPFR_RNDN);
  mpfr_sub_d(d.get(), d.get(), b.lo, MPFR_RNDN);
  mpfr_abs(d.get(), d.get(), MPFR_RNDN);
  // Rounding upward keeps the reported distance from understating the true one when it is checked
  // against a bound.
  return mpfr_get_d(d.get(), MPFR_RNDU);
}

// The fast kernels keep the bounds their comments derive.
TEST(TypeStreamAgainstMpfr, FastKernelsKeepTheirBounds) {
  TestSequence sequence(31);
  Real exact, w;
  for (int i = 0; i < 4000; ++i) {
    // exp within kExpAccurateError relative.
    const double a = sequence.Between(-650.0, 30.0);
    const DoubleDouble e = ExpAccurate(a, 0.0);
    mpfr_set_d(w.get(), a, MPFR_RNDN);
    mpfr_exp(exact.get(), w.get(), MPFR_RNDN);
    ASSERT_LE(Distance(exact.get(), e), kExpAccurateError * e.hi) << a;
    // Phi within its bound, phi within 2^-49.
    const double point = sequence.Between(-10.15, 0.0);
    LowerPhi at;
    ASSERT_TRUE(LowerPhiFast(point, 0.0, at));
    mpfr_set_d(w.get(), point, MPFR_RNDN);
    Phi(exact.get(), w.get());
    ASSERT_LE(Distance(exact.get(), at.cdf), at.error) << point;
    Density(exact.get(), w.get());
    ASSERT_LE(Distance(exact.get(), {at.density, 0.0}), at.density * 0x1p-49) << point;
    // PhiInverse within its bound, from targets down to 2^-75 (for one point in eight:
    // MPFR's inverse by bisection is slow).
    if (i % 8 > 1) continue;
    const double target =
        i % 8 ? sequence.Between(0.0, 0.5) : 0x1p-75 / sequence.Between(1e-22, 1.0);
    if (target > 0.5) continue;
    LowerInverse inverse;
    // Targets that LowerInverseFast declines are skipped, so only the ones it accepts are held to
    // its bound.
    if (!LowerInverseFast({target, 0.0}, 0.0, inverse)) continue;
    mpfr_set_d(w.get(), target, MPFR_RNDN);
    PhiInverseLower(exact.get(), w.get());
    ASSERT_LE(Distance(exact.get(), inverse.w), inverse.error) << target;
  }
}

}  // namespace
}  // namespace sampling
