#pragma once

#include <bit>
#include <cstdint>

#include "sampling/numerics/wide_integer.h"

namespace sampling {

// A binary floating-point number with a 64-bit significand and a 15-bit exponent
// range (normal exponents -16382 to 16383, subnormals down to 2^-16445), the wide
// type in which every draw is defined. Every operation here is an IEEE operation
// rounded to nearest, ties to even, computed with integers only, so that the result
// is the same on every CPU, compiler and C library.
struct Extended {
  enum class Kind : std::uint8_t { kFinite, kInfinity, kNaN };

  static constexpr int kMinExponent = -16382;
  static constexpr int kMaxExponent = 16383;

  Kind kind = Kind::kFinite;
  bool negative = false;
  // value = significand * 2^(exponent - 63); bit 63 is set for normal values, clear
  // for subnormals (whose exponent is kMinExponent) and zero.
  std::int32_t exponent = kMinExponent;
  std::uint64_t significand = 0;

  bool IsFinite() const { return kind == Kind::kFinite; }
  bool IsNaN() const { return kind == Kind::kNaN; }
  bool IsZero() const { return kind == Kind::kFinite && significand == 0; }
};

// Rounds (high + low / 2^64) * 2^(exponent - 63) to an Extended: any bits in high and
// low, low's bit 0 may carry the sticky bit of what lies below it.
inline Extended RoundToExtended(bool negative, std::int64_t exponent, std::uint64_t high,
                                std::uint64_t low);

inline Extended ExtendedFromDouble(double value);
inline Extended ExtendedFromFloat(float value);
Extended ExtendedFromInteger(std::int64_t value);
double ExtendedToDouble(const Extended& value);
float ExtendedToFloat(const Extended& value);

Extended Negate(Extended value);
inline Extended AddExtended(const Extended& a, const Extended& b);
Extended SubtractExtended(const Extended& a, const Extended& b);
inline Extended MultiplyExtended(const Extended& a, const Extended& b);
Extended DivideExtended(const Extended& a, const Extended& b);
Extended SqrtExtended(const Extended& a);

// a < b as IEEE compares: false when either is NaN; -0 equals +0.
bool LessExtended(const Extended& a, const Extended& b);
// Bit-for-bit identity (the same value, sign of zero and kind).
bool SameExtended(const Extended& a, const Extended& b);

// The operations on the draw's fast path, inline.

namespace detail {

inline Extended Special(Extended::Kind kind, bool negative) {
  Extended e;
  e.kind = kind;
  e.negative = negative;
  return e;
}

inline Extended Zero(bool negative) {
  Extended e;
  e.negative = negative;
  return e;
}

// Shifts (high, low) right by `bits`, folding what falls out into low's bit 0.
inline void ShiftRightSticky(std::uint64_t& high, std::uint64_t& low, std::int64_t bits) {
  if (bits <= 0) return;
  if (bits >= 128) {
    low = (high | low) != 0 ? 1 : 0;
    high = 0;
    return;
  }
  if (bits >= 64) {
    const int b = static_cast<int>(bits - 64);
    const std::uint64_t lost = low | (b > 0 ? high << (64 - b) : 0);
    low = (b > 0 ? high >> b : high) | (lost != 0 ? 1 : 0);
    high = 0;
    return;
  }
  const int b = static_cast<int>(bits);
  const std::uint64_t lost = low << (64 - b);
  low = (low >> b) | (high << (64 - b)) | (lost != 0 ? 1 : 0);
  high >>= b;
}

// The unsigned significand and unbiased binary exponent of an IEEE number held in
// `bits`, with `fraction` fraction bits and an exponent bias of `bias`: value =
// significand * 2^(exponent - 63), normalised.
inline Extended Unpack(std::uint64_t bits, int fraction, int exponentBits, int bias) {
  const bool negative = (bits >> (fraction + exponentBits)) & 1u;
  const auto biased = static_cast<int>((bits >> fraction) & ((1u << exponentBits) - 1));
  const std::uint64_t mantissa = bits & ((std::uint64_t{1} << fraction) - 1);
  if (biased == (1 << exponentBits) - 1) {
    return Special(mantissa == 0 ? Extended::Kind::kInfinity : Extended::Kind::kNaN, negative);
  }
  if (biased == 0 && mantissa == 0) return Zero(negative);
  if (biased != 0) {  // normal: the hidden bit moves to bit 63
    Extended e;
    e.negative = negative;
    e.exponent = biased - bias;
    e.significand = (mantissa | (std::uint64_t{1} << fraction)) << (63 - fraction);
    return e;
  }
  // A subnormal has the exponent of the least normal binade; it is exact in the wide
  // format, which normalises it.
  return RoundToExtended(negative, 1 - bias - fraction + 63, mantissa, 0);
}

// |a| compared with |b| for finite values.
inline int CompareMagnitude(const Extended& a, const Extended& b) {
  if (a.significand == 0 || b.significand == 0) {
    return (a.significand != 0) - (b.significand != 0);
  }
  // Normal values compare by exponent first; subnormals share the least exponent and
  // have no bit 63, so the significand decides.
  if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
  if (a.significand != b.significand) return a.significand < b.significand ? -1 : 1;
  return 0;
}

// high rounded to nearest, ties to even, by the 64 bits of low below it: high has bit
// 63 set, or the exponent is the least one (a subnormal). Past the largest exponent
// the result is infinity.
inline Extended RoundAligned(bool negative, std::int64_t exponent, std::uint64_t high,
                             std::uint64_t low) {
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  if (low > kHalf || (low == kHalf && (high & 1u))) {
    ++high;
    if (high == 0) {
      high = kHalf;
      ++exponent;
    }
  }
  if (exponent > Extended::kMaxExponent) return Special(Extended::Kind::kInfinity, negative);
  Extended e;
  e.negative = negative;
  e.exponent = static_cast<std::int32_t>(exponent);
  e.significand = high;
  return e;
}

// RoundToExtended for every case: normalisation, subnormals, overflow.
Extended RoundToExtendedGeneral(bool negative, std::int64_t exponent, std::uint64_t high,
                                std::uint64_t low);

}  // namespace detail

// The common case inline: high already has one of its top two bits set and the result
// is far from the ends of the range.
inline Extended RoundToExtended(bool negative, std::int64_t exponent, std::uint64_t high,
                                std::uint64_t low) {
  if ((high >> 62) == 0 || exponent <= Extended::kMinExponent + 1 ||
      exponent >= Extended::kMaxExponent) {
    return detail::RoundToExtendedGeneral(negative, exponent, high, low);
  }
  if (!(high >> 63)) {
    high = (high << 1) | (low >> 63);
    low <<= 1;
    --exponent;
  }
  return detail::RoundAligned(negative, exponent, high, low);
}

inline Extended ExtendedFromDouble(double value) {
  return detail::Unpack(std::bit_cast<std::uint64_t>(value), 52, 11, 1023);
}

inline Extended ExtendedFromFloat(float value) {
  return detail::Unpack(std::bit_cast<std::uint32_t>(value), 23, 8, 127);
}

inline Extended AddExtended(const Extended& a, const Extended& b) {
  if (a.IsNaN() || b.IsNaN()) return detail::Special(Extended::Kind::kNaN, false);
  if (a.kind == Extended::Kind::kInfinity) {
    if (b.kind == Extended::Kind::kInfinity && a.negative != b.negative) {
      return detail::Special(Extended::Kind::kNaN, false);
    }
    return a;
  }
  if (b.kind == Extended::Kind::kInfinity) return b;
  if (a.significand == 0 && b.significand == 0) return detail::Zero(a.negative && b.negative);
  if (a.significand == 0) return b;
  if (b.significand == 0) return a;
  const bool aLarger = detail::CompareMagnitude(a, b) >= 0;
  const Extended& big = aLarger ? a : b;
  const Extended& small = aLarger ? b : a;
  // The larger operand fills the high word; the smaller, aligned to it, both words.
  const std::uint64_t bigHigh = big.significand;
  std::uint64_t smallHigh = small.significand, smallLow = 0;
  detail::ShiftRightSticky(smallHigh, smallLow, std::int64_t{big.exponent} - small.exponent);
  if (big.negative == small.negative) {
    std::uint64_t low = smallLow;
    std::uint64_t high = bigHigh + smallHigh;
    std::int64_t exponent = big.exponent;
    if (high < bigHigh) {  // carry out of the top: one more bit
      const std::uint64_t lost = low & 1u;
      low = (low >> 1) | (high << 63) | lost;
      high = (high >> 1) | (std::uint64_t{1} << 63);
      ++exponent;
    }
    return RoundToExtended(big.negative, exponent, high, low);
  }
  const std::uint64_t low = 0 - smallLow;
  const std::uint64_t high = bigHigh - smallHigh - (smallLow != 0);
  if (high == 0 && low == 0) return detail::Zero(false);
  return RoundToExtended(big.negative, big.exponent, high, low);
}

inline Extended SubtractExtended(const Extended& a, const Extended& b) {
  return AddExtended(a, Negate(b));
}

inline Extended MultiplyExtended(const Extended& a, const Extended& b) {
  const bool negative = a.negative != b.negative;
  if (a.IsNaN() || b.IsNaN()) return detail::Special(Extended::Kind::kNaN, false);
  if (a.kind == Extended::Kind::kInfinity || b.kind == Extended::Kind::kInfinity) {
    if (a.IsZero() || b.IsZero()) return detail::Special(Extended::Kind::kNaN, false);
    return detail::Special(Extended::Kind::kInfinity, negative);
  }
  if (a.significand == 0 || b.significand == 0) return detail::Zero(negative);
  std::uint64_t high = 0;
  const std::uint64_t low = MultiplyWide(a.significand, b.significand, high);
  // (high + low / 2^64) * 2^(ea + eb - 62).
  return RoundToExtended(negative, std::int64_t{a.exponent} + b.exponent + 1, high, low);
}

}  // namespace sampling
