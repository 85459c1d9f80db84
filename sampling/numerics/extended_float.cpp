#include "sampling/numerics/extended_float.h"

#include <bit>

#include "sampling/numerics/wide_integer.h"

namespace sampling {
namespace {

using detail::CompareMagnitude;
using detail::Special;
using detail::Zero;

// value rounded to an IEEE format with `precision` significand bits and least normal
// exponent `minExponent` (the exponent of the leading bit), as its bit pattern.
std::uint64_t Pack(const Extended& value, int precision, int minExponent, int maxExponent,
                   int exponentBits) {
  const int fraction = precision - 1;
  const std::uint64_t sign = std::uint64_t{value.negative} << (fraction + exponentBits);
  const std::uint64_t allOnes = (std::uint64_t{1} << exponentBits) - 1;
  if (value.kind == Extended::Kind::kNaN) {
    return sign | (allOnes << fraction) | (std::uint64_t{1} << (fraction - 1));
  }
  if (value.kind == Extended::Kind::kInfinity) return sign | (allOnes << fraction);
  if (value.significand == 0) return sign;
  const int leading = 63 - std::countl_zero(value.significand);
  // Exponent of the leading bit, and how many of the significand's bits to drop.
  const std::int64_t lead = std::int64_t{value.exponent} - 63 + leading;
  std::int64_t drop = leading + 1 - precision;
  if (lead < minExponent) drop += minExponent - lead;
  std::uint64_t kept = 0;
  if (drop <= 0) {
    kept = value.significand << (-drop);
  } else if (drop <= 64) {
    kept = drop == 64 ? 0 : value.significand >> drop;
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    const std::uint64_t rest =
        drop == 64 ? value.significand : value.significand & ((half << 1) - 1);
    if (rest > half || (rest == half && (kept & 1u))) ++kept;
  }
  // kept * 2^(lead - leading + drop) with kept below 2^precision, or exactly 2^precision
  // after rounding up.
  std::int64_t exponent = lead - leading + drop + fraction;  // of kept's top bit position
  if (kept >> precision) {
    kept >>= 1;
    ++exponent;
  }
  if (kept == 0) return sign;
  if (!(kept >> fraction)) return sign | kept;  // subnormal
  if (exponent > maxExponent) return sign | (allOnes << fraction);
  const auto biased = static_cast<std::uint64_t>(exponent - minExponent + 1);
  return sign | (biased << fraction) | (kept & ((std::uint64_t{1} << fraction) - 1));
}

}  // namespace

namespace detail {

Extended RoundToExtendedGeneral(bool negative, std::int64_t exponent, std::uint64_t high,
                                std::uint64_t low) {
  if (high == 0 && low == 0) return Zero(negative);
  // Normalise so that bit 63 of high is set.
  const int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low);
  if (shift >= 64) {
    high = low << (shift - 64);
    low = 0;
  } else if (shift > 0) {
    high = (high << shift) | (low >> (64 - shift));
    low <<= shift;
  }
  exponent -= shift;
  if (exponent < Extended::kMinExponent) {
    ShiftRightSticky(high, low, Extended::kMinExponent - exponent);
    exponent = Extended::kMinExponent;
  }
  return RoundAligned(negative, exponent, high, low);
}

}  // namespace detail

Extended ExtendedFromInteger(std::int64_t value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  return RoundToExtended(negative, 63, magnitude, 0);
}

double ExtendedToDouble(const Extended& value) {
  return std::bit_cast<double>(Pack(value, 53, -1022, 1023, 11));
}

float ExtendedToFloat(const Extended& value) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(Pack(value, 24, -126, 127, 8)));
}

Extended Negate(Extended value) {
  value.negative = !value.negative;
  return value;
}

Extended DivideExtended(const Extended& a, const Extended& b) {
  const bool negative = a.negative != b.negative;
  if (a.IsNaN() || b.IsNaN()) return Special(Extended::Kind::kNaN, false);
  if (a.kind == Extended::Kind::kInfinity) {
    return b.kind == Extended::Kind::kInfinity ? Special(Extended::Kind::kNaN, false)
                                               : Special(Extended::Kind::kInfinity, negative);
  }
  if (b.kind == Extended::Kind::kInfinity) return Zero(negative);
  if (b.significand == 0) {
    return a.significand == 0 ? Special(Extended::Kind::kNaN, false)
                              : Special(Extended::Kind::kInfinity, negative);
  }
  if (a.significand == 0) return Zero(negative);
  // Normalise both significands (subnormals) into [2^63, 2^64).
  const int shiftA = std::countl_zero(a.significand);
  const int shiftB = std::countl_zero(b.significand);
  const std::uint64_t dividend = a.significand << shiftA;
  const std::uint64_t divisor = b.significand << shiftB;
  const std::int64_t exponent =
      (std::int64_t{a.exponent} - shiftA) - (std::int64_t{b.exponent} - shiftB);
  // 67 quotient bits of dividend / divisor (a value in (1/2, 2)), then the remainder as
  // the sticky bit.
  WideInteger<2> quotient;
  std::uint64_t remainder = dividend;
  bool carry = false;
  if (remainder >= divisor) {
    remainder -= divisor;
    quotient.word[0] = 1;
  }
  for (int i = 0; i < 66; ++i) {
    carry = (remainder >> 63) != 0;
    remainder <<= 1;
    quotient = ShiftLeft(quotient, 1);
    if (carry || remainder >= divisor) {
      remainder -= divisor;
      quotient.word[0] |= 1;
    }
  }
  quotient.word[0] |= remainder != 0 ? 1 : 0;
  // quotient * 2^-66 * 2^exponent = (high + low / 2^64) * 2^(e - 63) with e = exponent + 61.
  return RoundToExtended(negative, exponent + 61, quotient.word[1], quotient.word[0]);
}

Extended SqrtExtended(const Extended& a) {
  if (a.IsNaN()) return a;
  if (a.significand == 0 && a.IsFinite()) return a;  // +-0
  if (a.negative) return Special(Extended::Kind::kNaN, false);
  if (a.kind == Extended::Kind::kInfinity) return a;
  const int shift = std::countl_zero(a.significand);
  // a = m * 2^e with m normalised. The root of m * 2^j, j of 68 or 69 so that e - j is
  // even, has 66 or more bits: 64, a rounding bit and one for the sticky bit.
  std::int64_t e = std::int64_t{a.exponent} - shift - 63;  // a = m * 2^e
  const std::uint64_t m = a.significand << shift;
  int j = 68;
  if (((e - j) & 1) != 0) ++j;
  WideInteger<3> radicand;
  radicand.word[0] = m;
  radicand = ShiftLeft(radicand, j);  // m * 2^j < 2^133
  // Bit by bit: root = floor(sqrt(radicand)), remainder radicand - root^2.
  WideInteger<3> root;
  WideInteger<3> remainder;
  for (int bit = 132; bit >= 0; bit -= 2) {
    remainder = ShiftLeft(remainder, 2);
    remainder.word[0] |= (radicand.Bit(bit + 1) ? 2u : 0u) | (radicand.Bit(bit) ? 1u : 0u);
    WideInteger<3> trial = ShiftLeft(root, 2);
    trial.word[0] |= 1;
    root = ShiftLeft(root, 1);
    if (Compare(remainder, trial) >= 0) {
      remainder = Subtract(remainder, trial);
      root.word[0] |= 1;
    }
  }
  // root * 2^((e - j) / 2), root below 2^67: as (high + low / 2^64) * 2^(E - 63) with
  // high:low = root, E = (e - j) / 2 + 127.
  std::uint64_t low = root.word[0] | (remainder.IsZero() ? 0 : 1);
  return RoundToExtended(false, (e - j) / 2 + 127, root.word[1], low);
}

bool LessExtended(const Extended& a, const Extended& b) {
  if (a.IsNaN() || b.IsNaN()) return false;
  const bool aInf = a.kind == Extended::Kind::kInfinity;
  const bool bInf = b.kind == Extended::Kind::kInfinity;
  if (aInf || bInf) {
    if (aInf && bInf) return a.negative && !b.negative;
    if (aInf) return a.negative;
    return !b.negative;
  }
  if (a.IsZero() && b.IsZero()) return false;
  if (a.negative != b.negative) return a.negative;
  const int c = CompareMagnitude(a, b);
  return a.negative ? c > 0 : c < 0;
}

bool SameExtended(const Extended& a, const Extended& b) {
  if (a.kind != b.kind) return false;
  if (a.IsNaN()) return true;
  return a.negative == b.negative &&
         (a.kind == Extended::Kind::kInfinity ||
          (a.exponent == b.exponent && a.significand == b.significand) ||
          (a.significand == 0 && b.significand == 0));
}

}  // namespace sampling
