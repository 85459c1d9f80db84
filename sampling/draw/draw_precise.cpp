#include "sampling/draw/draw_precise.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "sampling/draw/draw_fast.h"
#include "sampling/numerics/double_kernels.h"

namespace sampling {
namespace {

// The defining step is D = RN64(shift + X), X = RN64(exp(a)), a = mu + sigma z, kept
// when X < 2^31 - 1 and D < maxDuration, with the value RN53(D) (RN64, RN53: to 64 and
// 53 significant bits, nearest, ties to even). Here exp(a) is found within 2^-100
// relative; when every value within 2^-97 of it rounds to the same 64-bit X, X is
// known exactly as a double and a low part, and so are D and the tests.

// 1/k! as hi + lo (hi the double nearest, lo the double nearest the rest).
constexpr DoubleDouble kInverseFactorial[7] = {
    {1.0, 0.0},
    {1.0, 0.0},
    {0.5, 0.0},
    {kInverseFactorial3, 0x1.5555555555555p-57},
    {kInverseFactorial4, 0x1.5555555555555p-59},
    {kInverseFactorial5, 0x1.1111111111111p-63},
    {kInverseFactorial6, -0x1.f49f49f49f49fp-65},
};

DoubleDouble Multiply(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble p = TwoProduct(a.hi, b.hi);
  return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble s = TwoSum(a.hi, b.hi);
  return FastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

// exp(aHigh + aLow) for |aHigh| <= 600 and |aLow| <= ulp(aHigh)/2, within 2^-100
// relative, as hi + lo with |lo| <= ulp(hi)/2.
// - a = (32k + j) ln2/32 + r as in ExpDoubleDouble: n ln2/32 in three parts, the first
//   two products exact, the third within 2^-111, ln2/32 itself within 2^-127 (2^-112
//   times |n| < 2^15); the four terms summed by TwoSum but for the small rest (below
//   2^-57), which rounds twice: r within 2^-108, |r| <= ln2/64 + 2^-40 < 2^-6.5;
// - exp(r) = sum of r^k / k!: the terms from r^7 on in double by Horner's rule on r's
//   high part (the whole below 2^-57.7, within 2^-108 of it), the rest by Horner's rule
//   in double-double, each step within 2^-103 relative and every step's error scaled
//   down by |r| on the way out; 1/k! within 2^-107: exp(r) within 2^-102;
// - 2^(j/32) within 2^-106, the double-double product within 2^-104, the scaling by
//   2^k exact (both parts stay normal for |a| <= 600, but for a low part below 2^-156
//   of the whole, whose loss is far below the bound).
DoubleDouble ExpPrecise(double aHigh, double aLow) {
  const double n = (aHigh * kInverseLn2Part + kIntegerShifter) - kIntegerShifter;
  const DoubleDouble head = TwoSum(aHigh - n * kLn2Part1, -(n * kLn2Part2));
  const DoubleDouble withLow = TwoSum(head.hi, aLow);
  const DoubleDouble r = TwoSum(withLow.hi, (head.lo + withLow.lo) - n * kLn2Part3);
  double tail = 0x1.1eed8eff8d898p-29;  // 1/12!
  tail = tail * r.hi + 0x1.ae64567f544e4p-26;
  tail = tail * r.hi + 0x1.27e4fb7789f5cp-22;
  tail = tail * r.hi + 0x1.71de3a556c734p-19;
  tail = tail * r.hi + kInverseFactorial8;
  tail = tail * r.hi + kInverseFactorial7;
  DoubleDouble e{tail, 0.0};
  for (int k = 6; k >= 0; --k) e = Add(kInverseFactorial[k], Multiply(r, e));
  const auto ni = static_cast<std::int64_t>(n);
  const DoubleDouble product = Multiply(kExp2Table[ni & 31], e);
  const double scale = std::bit_cast<double>(static_cast<std::uint64_t>((ni >> 5) + 1023) << 52);
  return {product.hi * scale, product.lo * scale};
}

// 2^(e - 53) for the binade 2^e of a normal double h: half of h's ulp.
double HalfUlp(double h) {
  const std::uint64_t exponentBits = std::bit_cast<std::uint64_t>(h) & 0x7FF0000000000000u;
  return std::bit_cast<double>(exponentBits - (std::uint64_t{53} << 52));
}

// x = h + l exactly, with |l| <= ulp(h)/2: whether x < bound, for a double bound. For
// h != bound the sign of h - bound decides, since a double strictly between h and
// bound lies at least an ulp of h from h.
bool Below(double h, double l, double bound) { return h < bound || (h == bound && l < 0.0); }

}  // namespace

DrawStep TryDrawStepPrecise(const DrawRow& row, float z, double& value) {
  double aHigh = 0.0;
  double aLow = 0.0;
  if (!TryFastRangeExponent(row.mu, row.sigma, z, aHigh, aLow)) return DrawStep::kUndecided;
  // X: both ends of the interval round to the same 64 bits. Each end rounds once more
  // in double, by 2^-106 of exp(a) at most: the interval still holds 2^-98 either side.
  const DoubleDouble p = ExpPrecise(aHigh, aLow);
  const double margin = p.hi * 0x1p-97;
  const double half = HalfUlp(p.hi);
  const double lowEnd = p.lo - margin;
  const double highEnd = p.lo + margin;
  if (!(std::fabs(lowEnd) <= half && std::fabs(highEnd) <= half)) return DrawStep::kUndecided;
  const double xLow = detail::RoundLowPartTo64Bits(p.hi, lowEnd);
  if (xLow != detail::RoundLowPartTo64Bits(p.hi, highEnd)) return DrawStep::kUndecided;
  if (!Below(p.hi, xLow, kLogNormalCap)) return DrawStep::kRedraw;
  // D: shift + X exactly as h + l, then rounded to 64 bits.
  const DoubleDouble first = TwoSum(row.shift, p.hi);
  const DoubleDouble rest = TwoSum(first.lo, xLow);
  if (rest.lo != 0.0) return DrawStep::kUndecided;  // three parts: not exact in two
  const DoubleDouble sum = TwoSum(first.hi, rest.hi);
  if (sum.hi == 0.0) {  // exact cancellation: +0
    if (!(0.0 < row.maxDuration)) return DrawStep::kRedraw;
    value = 0.0;
    return DrawStep::kKeep;
  }
  constexpr double kMinimum = detail::kRoundLowPartMinimum;
  if (!(std::fabs(sum.hi) >= kMinimum && std::fabs(sum.hi) <= 1.0 / kMinimum)) {
    return DrawStep::kUndecided;
  }
  const double dLow = detail::RoundLowPartTo64Bits(sum.hi, sum.lo);
  if (!Below(sum.hi, dLow, row.maxDuration)) return DrawStep::kRedraw;
  value = sum.hi + dLow;
  return DrawStep::kKeep;
}

}  // namespace sampling
