#pragma once

#include <cstdint>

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
Extended RoundToExtended(bool negative, std::int64_t exponent, std::uint64_t high,
                         std::uint64_t low);

Extended ExtendedFromDouble(double value);
Extended ExtendedFromFloat(float value);
Extended ExtendedFromInteger(std::int64_t value);
double ExtendedToDouble(const Extended& value);
float ExtendedToFloat(const Extended& value);

Extended Negate(Extended value);
Extended AddExtended(const Extended& a, const Extended& b);
Extended SubtractExtended(const Extended& a, const Extended& b);
Extended MultiplyExtended(const Extended& a, const Extended& b);
Extended DivideExtended(const Extended& a, const Extended& b);
Extended SqrtExtended(const Extended& a);

// a < b as IEEE compares: false when either is NaN; -0 equals +0.
bool LessExtended(const Extended& a, const Extended& b);
// Bit-for-bit identity (the same value, sign of zero and kind).
bool SameExtended(const Extended& a, const Extended& b);

}  // namespace sampling
