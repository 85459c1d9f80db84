/*
 * Computes exp of a double-double and ln of a float with the kernels' constants and tables, one
 * step after another. Exp takes n steps off its argument, evaluates a polynomial of the small
 * remainder, then scales by a table entry and a power of two; ln splits the float into an exponent
 * k, a table entry and a small ratio r.
 */
#include "oracles/plain_double_kernels.h"

#include <bit>
#include <cstdint>

#include "sampling/draw/log_float_table.h"

namespace sampling {

DoubleDouble ExpDoubleDoublePlain(double aHigh, double aLow) {
  const double n = (aHigh * kInverseLn2Part + kIntegerShifter) - kIntegerShifter;
  const DoubleDouble head = TwoSum(aHigh - n * kLn2Part1, -(n * kLn2Part2));
  const DoubleDouble r = TwoSum(head.hi, head.lo + (aLow - n * kLn2Part3));
  const double x = r.hi;
  double p = kInverseFactorial8;
  p = p * x + kInverseFactorial7;
  p = p * x + kInverseFactorial6;
  p = p * x + kInverseFactorial5;
  p = p * x + kInverseFactorial4;
  p = p * x + kInverseFactorial3;
  p = p * x + 0.5;
  p = p * x * x + x * r.lo;
  DoubleDouble e = FastTwoSum(1.0, r.hi);
  e = FastTwoSum(e.hi, e.lo + (r.lo + p));
  const auto ni = static_cast<std::int64_t>(n);
  // The low five bits of n pick the entry and the rest the power of two: n = 37 gives entry 5 and
  // 2^1, n = -1 gives entry 31 and 2^-1.
  const DoubleDouble& t = kExp2Table[ni & 31];
  DoubleDouble product = TwoProduct(t.hi, e.hi);
  product = FastTwoSum(product.hi, product.lo + (t.hi * e.lo + t.lo * e.hi));
  const double scale = std::bit_cast<double>(static_cast<std::uint64_t>((ni >> 5) + 1023) << 52);
  return {product.hi * scale, product.lo * scale};
}

double LogOfFloatPlain(float x) {
  constexpr std::uint32_t kOffset = std::bit_cast<std::uint32_t>(kLogReducedLow);
  std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  int scaled = 0;
  if ((bits >> 23) == 0) {  // subnormal: exactly into the normal range
    bits = std::bit_cast<std::uint32_t>(x * 0x1p23f);
    scaled = 23;
  }
  const std::uint32_t offset = bits - kOffset;
  const int k = (static_cast<std::int32_t>(offset) >> 23) - scaled;
  // The top seven fraction bits of the offset choose one of the 128 entries; a subnormal's scaling
  // is taken back out of k above.
  const LogTableEntry& t = kLogTable[(offset >> 16) & 127];
  const float z = std::bit_cast<float>(bits - (offset & 0xFF800000u));
  const double r = static_cast<double>(z) * t.c - 1.0;
  const double r2 = r * r;
  const double q0 = -0.5 + r * kLogThird;
  const double q1 = -0.25 + r * kLogFifth;
  const double q2 = kLogMinusSixth + r * kLogSeventh;
  const double q = q0 + r2 * (q1 + r2 * (q2 + r2 * kLogMinusEighth));
  const double p = r + r2 * q;
  const auto kk = static_cast<double>(k);
  const DoubleDouble head = TwoSum(kk * kLn2High, t.minusLogHigh);
  return head.hi + (((kk * kLn2Low + t.minusLogLow) + head.lo) + p);
}

}  // namespace sampling
