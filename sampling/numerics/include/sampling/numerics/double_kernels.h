#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace sampling {

// Double and double-double kernels of our own, with their error bounds beside them,
// so that no result depends on a C library's exp or log.

// Forces inlining where a kernel sits on the draw's hot path.
#if defined(__GNUC__) || defined(__clang__)
#define SAMPLING_ALWAYS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define SAMPLING_ALWAYS_INLINE __forceinline
#else
#define SAMPLING_ALWAYS_INLINE inline
#endif

// A value and its rest, for plain doubles (DoubleDouble) and for vector lanes alike.
template <class V>
struct TwoParts {
  V hi;
  V lo;
};
using DoubleDouble = TwoParts<double>;

// exp(a) for |a| <= 600 as x = 2^k * T[j] * (1 + r + p(r)), a = (32k + j) ln2/32 + r,
// |r| <= ln2/64 + 2^-40. Its relative error: p's Taylor tail beyond r^8 below 2^-76,
// p evaluated in double (|p| < 2^-14) within 2^-65, r's error from a's split and ln2/32
// in three parts below 2^-72, the double-double steps below 2^-100: 2^-64 in all, and
// callers allow twice that.
inline constexpr double kExpDoubleDoubleError = 0x1p-63;

#define SAMPLING_FORM_INLINE inline
#include "sampling/numerics/exact_sum_forms.h"  // TwoSum, FastTwoSum, the split product
#undef SAMPLING_FORM_INLINE

// Veltkamp's splitter, 2^27 + 1.
inline constexpr double kVeltkampSplitter = 134217729.0;

SAMPLING_ALWAYS_INLINE double VeltkampHigh(double a) {
  return VeltkampHighBy(a, kVeltkampSplitter);
}

// a * b exactly as hi + lo by Veltkamp's split (no fused multiply-add on the baseline).
inline DoubleDouble TwoProduct(double a, double b) {
  return TwoProductBySplit(a, b, kVeltkampSplitter);
}

// 2^(j/32) as hi + lo: hi the double nearest, lo the double nearest to the rest, both
// from 300-bit MPFR arithmetic (bench/exp_table.py).
inline constexpr DoubleDouble kExp2Table[32] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
};

// ln2/32 = kLn2Part1 + kLn2Part2 + kLn2Part3 within 2^-127; the first two have 32
// significant bits, so n * part is exact for |n| < 2^21.
inline constexpr double kLn2Part1 = 0x1.62e42ff000000p-6;
inline constexpr double kLn2Part2 = -0x1.718432a200000p-40;
inline constexpr double kLn2Part3 = 0x1.3c7673007e5edp-74;
inline constexpr double kInverseLn2Part = 0x1.71547652b82fep+5;  // 32 / ln2, rounded

// ln2 = kLn2High + kLn2Low within 2^-85 relative; kLn2High has 32 significant bits, so
// k * kLn2High is exact for |k| < 2^21.
inline constexpr double kLn2High = 0x1.62e42fee00000p-1;
inline constexpr double kLn2Low = 0x1.a39ef35793c76p-33;

// Adding and removing 1.5 * 2^52 rounds a double below 2^51 in magnitude to an integer.
inline constexpr double kIntegerShifter = 0x1.8p52;

// 1/k!, the double nearest, for exp's Taylor steps.
inline constexpr double kInverseFactorial3 = 0x1.5555555555555p-3;
inline constexpr double kInverseFactorial4 = 0x1.5555555555555p-5;
inline constexpr double kInverseFactorial5 = 0x1.1111111111111p-7;
inline constexpr double kInverseFactorial6 = 0x1.6c16c16c16c17p-10;
inline constexpr double kInverseFactorial7 = 0x1.a01a01a01a01ap-13;
inline constexpr double kInverseFactorial8 = 0x1.a01a01a01a01ap-16;

// exp(aHigh + aLow) for |aHigh| <= 600 and |aLow| <= 2^-52 |aHigh|, within 2^-63
// relative (the bound is derived above): ExpDoubleDouble of double_kernels-inl.h in
// one lane.
DoubleDouble ExpDoubleDouble(double aHigh, double aLow);

// ln x for finite x > 0 (subnormals too), within 2^-50.5 relative: see double_kernels.cpp.
double LogDouble(double x);

}  // namespace sampling
