#include "sampling/numerics/correctly_rounded.h"

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "sampling/numerics/double_kernels.h"
#include "sampling/numerics/wide_integer.h"

namespace sampling {
namespace {

// Ziv's strategy: evaluate with F = 64 (N - 1) fraction bits and a proven bound on
// the error, round both ends of the interval, and try again with more words when they
// round differently. exp and ln of a number with 64 significant bits are never exactly
// a rounding midpoint (Lindemann: exp of a non-zero algebraic number is
// transcendental), so some precision always decides; a few hundred bits decide every
// case known for this format, and the last level has 1024.

// A signed fixed-point number: value = (negative ? -1 : 1) * magnitude / 2^F.
template <int N>
struct Fixed {
  static constexpr int kFractionBits = 64 * (N - 1);
  bool negative = false;
  WideInteger<N> magnitude;
};

template <int N>
Fixed<N> FixedOne() {
  Fixed<N> one;
  one.magnitude.word[N - 1] = 1;
  return one;
}

template <int N>
Fixed<N> FixedAdd(const Fixed<N>& a, const Fixed<N>& b) {
  Fixed<N> sum;
  if (a.negative == b.negative) {
    sum.negative = a.negative;
    sum.magnitude = Add(a.magnitude, b.magnitude);
    return sum;
  }
  if (Compare(a.magnitude, b.magnitude) >= 0) {
    sum.negative = a.negative;
    sum.magnitude = Subtract(a.magnitude, b.magnitude);
  } else {
    sum.negative = b.negative;
    sum.magnitude = Subtract(b.magnitude, a.magnitude);
  }
  return sum;
}

template <int N>
Fixed<N> FixedNegate(Fixed<N> a) {
  a.negative = !a.negative;
  return a;
}

// a * b, truncated: within 2^-F.
template <int N>
Fixed<N> FixedMultiply(const Fixed<N>& a, const Fixed<N>& b) {
  Fixed<N> product;
  product.negative = a.negative != b.negative;
  product.magnitude = MultiplyShifted(a.magnitude, b.magnitude, N - 1);
  return product;
}

// a truncated to F fraction bits (|a| below 2^62).
template <int N>
Fixed<N> FixedFromExtended(const Extended& a) {
  Fixed<N> f;
  f.negative = a.negative;
  WideInteger<N> m;
  m.word[0] = a.significand;
  const std::int64_t shift = std::int64_t{a.exponent} - 63 + Fixed<N>::kFractionBits;
  if (shift >= 0) {
    f.magnitude = ShiftLeft(m, static_cast<int>(shift));
  } else if (shift > -64) {
    f.magnitude = ShiftRight(m, static_cast<int>(-shift));
  }
  return f;
}

// ln 2 within one unit of the last place: 2 atanh(1/3) = sum 2 / ((2k + 1) 3^(2k + 1)),
// summed with a word more and then truncated.
template <int N>
Fixed<N> ComputeLn2() {
  constexpr int M = N + 1;
  WideInteger<M> power;  // 2 / 3^(2k + 1)
  power.word[M - 1] = 2;
  power = DivideSmall(power, 3);
  WideInteger<M> sum;
  for (std::uint64_t k = 0; !power.IsZero(); ++k) {
    sum = Add(sum, DivideSmall(power, 2 * k + 1));
    power = DivideSmall(power, 9);
  }
  // Each of the ~ 64M/3 terms is truncated by at most one unit of the wider format,
  // far below one unit of this one.
  Fixed<N> ln2;
  for (int i = 0; i < N; ++i) ln2.magnitude.word[i] = sum.word[i + 1];
  return ln2;
}

template <int N>
const Fixed<N>& Ln2() {
  static const Fixed<N> ln2 = ComputeLn2<N>();
  return ln2;
}

// 1/n! for n = 0, 1, ... while (2^-9)^n / n! is above 2^-(F + 8): the Taylor
// coefficients that matter for |x| <= 2^-9, each truncated (within 1 unit).
template <int N>
std::vector<WideInteger<N>> ComputeInverseFactorials() {
  std::vector<WideInteger<N>> coefficients;
  WideInteger<N> c = FixedOne<N>().magnitude;
  for (std::uint64_t n = 1; !c.IsZero() && c.HighestBit() - 9 * static_cast<int>(n - 1) > -8; ++n) {
    coefficients.push_back(c);
    c = DivideSmall(c, n);
  }
  return coefficients;
}

template <int N>
const std::vector<WideInteger<N>>& InverseFactorials() {
  static const std::vector<WideInteger<N>> table = ComputeInverseFactorials<N>();
  return table;
}

// exp(r) for |r| <= 1/2 as a fixed value within kExpErrorUnits units of the last place.
// x = r / 2^8 (truncated: 1 unit) goes through Taylor's polynomial by Horner's rule:
// each step truncates once and adds a coefficient within 1 unit, and what a step got
// wrong is carried on scaled by |x| < 2^-9, so the sum is within 3 units, with the
// series' tail below 1. Squaring eight times multiplies a relative error by 2, plus a
// unit each time: at most 2^8 * 4 + 2^8 < 2^11 units, as a relative error; the value
// is below 1.65.
constexpr int kSquarings = 8;
constexpr std::uint64_t kExpErrorUnits = std::uint64_t{1} << 11;

template <int N>
Fixed<N> ExpOfReduced(const Fixed<N>& r) {
  Fixed<N> x = r;
  x.magnitude = ShiftRight(x.magnitude, kSquarings);
  const std::vector<WideInteger<N>>& c = InverseFactorials<N>();
  Fixed<N> sum;
  sum.magnitude = c.back();
  for (std::size_t n = c.size() - 1; n-- > 0;) {
    Fixed<N> coefficient;
    coefficient.magnitude = c[n];
    sum = FixedAdd(FixedMultiply(sum, x), coefficient);
  }
  for (int i = 0; i < kSquarings; ++i) sum = FixedMultiply(sum, sum);
  return sum;
}

// magnitude / 2^F * 2^scale rounded to Extended, or nothing when magnitude +- error
// round differently.
template <int N>
bool RoundInterval(const Fixed<N>& value, std::uint64_t error, std::int64_t scale,
                   Extended& result) {
  WideInteger<N> e;
  e.word[0] = error;
  if (Compare(value.magnitude, e) <= 0) return false;  // the interval may hold 0
  const WideInteger<N> ends[2] = {Subtract(value.magnitude, e), Add(value.magnitude, e)};
  Extended rounded[2];
  for (int i = 0; i < 2; ++i) {
    const int top = ends[i].HighestBit();
    // The 128 bits from the top one down, with the sticky bit of the rest.
    const WideInteger<N> aligned =
        top >= 127 ? ShiftRight(ends[i], top - 127) : ShiftLeft(ends[i], 127 - top);
    const std::uint64_t high = aligned.word[1];
    std::uint64_t low = aligned.word[0];
    if (ends[i].AnyBelow(top - 127)) low |= 1;
    // ends = (high + low / 2^64) * 2^(top - 63); times 2^(scale - F).
    rounded[i] = RoundToExtended(value.negative, top + scale - Fixed<N>::kFractionBits, high, low);
  }
  if (!SameExtended(rounded[0], rounded[1])) return false;
  result = rounded[0];
  return true;
}

// exp(a) for 2^-66 <= |a| <= 11400: a = k ln2 + r, exp(a) = 2^k exp(r).
template <int N>
bool TryExp(const Extended& a, std::int64_t k, Extended& result) {
  const Fixed<N> aFixed = FixedFromExtended<N>(a);  // within 1 unit
  Fixed<N> kLn2 = Ln2<N>();
  kLn2.magnitude = MultiplySmall(kLn2.magnitude, static_cast<std::uint64_t>(k < 0 ? -k : k));
  kLn2.negative = k < 0;
  const Fixed<N> r = FixedAdd(aFixed, FixedNegate(kLn2));  // within |k| + 1 units
  const Fixed<N> y = ExpOfReduced(r);
  // An error of d in r is a relative error of about d in exp(r) < 1.65: with the
  // evaluation's own error, below 1.65 (|k| + 1 + 2^11) units; doubled for safety.
  const std::uint64_t error = 4 * (static_cast<std::uint64_t>(k < 0 ? -k : k) + 1 + kExpErrorUnits);
  return RoundInterval(y, error, k, result);
}

// ln f for f in [1/sqrt2, sqrt2) as a fixed value within kLogErrorUnits units, by
// Newton's iteration y <- y + f exp(-y) - 1 from the double kernel's guess (within
// 2^-51): each step squares the error (|d - 1 + exp(-d)| <= d^2 for |d| < 1/2) and adds
// the evaluation's own, below 1.42 * 1.65 * 2^11 + 2 < 2^13 units for f exp(-y).
constexpr std::uint64_t kLogErrorUnits = std::uint64_t{1} << 13;

template <int N>
Fixed<N> LogNearOne(const Fixed<N>& f, double guess) {
  Fixed<N> y = FixedFromExtended<N>(ExtendedFromDouble(guess));
  Fixed<N> minusOne = FixedNegate(FixedOne<N>());
  // Correct bits: 50, then twice as many each step, up to what the precision allows.
  for (int bits = 50; bits < 2 * Fixed<N>::kFractionBits; bits *= 2) {
    const Fixed<N> e = ExpOfReduced(FixedNegate(y));
    y = FixedAdd(y, FixedAdd(FixedMultiply(f, e), minusOne));
  }
  return y;
}

template <int N>
bool TryLog(const Extended& x, Extended& result) {
  // x = 2^k f with f = m / 2^63 in [1/sqrt2, sqrt2).
  const std::uint64_t m = x.significand;  // normalised by the caller
  std::int64_t k = x.exponent;
  Extended f;
  f.significand = m;
  f.exponent = 0;
  if (m > 0xB504F333F9DE6484u) {  // sqrt2 * 2^63, rounded down
    f.exponent = -1;
    ++k;
  }
  const Fixed<N> fFixed = FixedFromExtended<N>(f);  // exact: 64 bits
  const double guess = LogDouble(ExtendedToDouble(f));
  Fixed<N> value = LogNearOne(fFixed, guess);
  Fixed<N> kLn2 = Ln2<N>();
  kLn2.magnitude = MultiplySmall(kLn2.magnitude, static_cast<std::uint64_t>(k < 0 ? -k : k));
  kLn2.negative = k < 0;
  value = FixedAdd(value, kLn2);
  const std::uint64_t error = kLogErrorUnits + static_cast<std::uint64_t>(k < 0 ? -k : k) + 1;
  return RoundInterval(value, 2 * error, 0, result);
}

Extended One() { return ExtendedFromInteger(1); }

}  // namespace

Extended ExpCorrectlyRounded(const Extended& a) {
  if (a.IsNaN()) return a;
  if (a.kind == Extended::Kind::kInfinity) return a.negative ? Extended{} : a;
  // |a| < 2^-66: exp(a) lies within 2^-65 of 1, closer than half a unit either side.
  if (a.significand == 0 || std::int64_t{a.exponent} < -66) return One();
  // exp(11357) > 2^16384: past the largest finite value; exp(-11400) < 2^-16446, below
  // half the least subnormal.
  const double approx = ExtendedToDouble(a);
  if (approx >= 11357.0) {
    Extended infinity;
    infinity.kind = Extended::Kind::kInfinity;
    return infinity;
  }
  if (approx <= -11400.0) return Extended{};
  // k = a / ln2 to the nearest integer, near enough that |r| < 1/2.
  const double scaled = approx * 1.4426950408889634;
  const auto k = static_cast<std::int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
  Extended result;
  if (TryExp<3>(a, k, result) || TryExp<5>(a, k, result) || TryExp<9>(a, k, result) ||
      TryExp<17>(a, k, result)) {
    return result;
  }
  throw std::logic_error("exp: rounding not decided in 1024 bits");
}

Extended LogCorrectlyRounded(const Extended& x) {
  if (x.IsNaN()) return x;
  if (x.IsZero()) {
    Extended minusInfinity;
    minusInfinity.kind = Extended::Kind::kInfinity;
    minusInfinity.negative = true;
    return minusInfinity;
  }
  if (x.negative) {
    Extended nan;
    nan.kind = Extended::Kind::kNaN;
    return nan;
  }
  if (x.kind == Extended::Kind::kInfinity) return x;
  // Normalise a subnormal x.
  Extended n = x;
  const int shift = std::countl_zero(n.significand);
  n.significand <<= shift;
  n.exponent -= shift;
  if (n.exponent == 0 && n.significand == (std::uint64_t{1} << 63)) return Extended{};  // ln 1
  Extended result;
  if (TryLog<3>(n, result) || TryLog<5>(n, result) || TryLog<9>(n, result) ||
      TryLog<17>(n, result)) {
    return result;
  }
  throw std::logic_error("ln: rounding not decided in 1024 bits");
}

}  // namespace sampling
