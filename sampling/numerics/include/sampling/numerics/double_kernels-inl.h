// The double and double-double kernels as templates over Highway's descriptor D, once
// per vector target: the block draw runs them in full vectors, and the plain forms
// (double_kernels.h, the draw's scalar steps) are the same templates in one lane of the
// baseline target. Their bounds are derived in double_kernels.h.

// Included once per target: the guard flips with Highway's target toggle.
#if defined(SAMPLING_NUMERICS_DOUBLE_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SAMPLING_NUMERICS_DOUBLE_KERNELS_INL_H_
#undef SAMPLING_NUMERICS_DOUBLE_KERNELS_INL_H_
#else
#define SAMPLING_NUMERICS_DOUBLE_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "sampling/numerics/double_kernels.h"

#ifndef SAMPLING_NUMERICS_KERNEL_TABLES
#define SAMPLING_NUMERICS_KERNEL_TABLES
namespace sampling::detail {

// A table's column as one array, for gathers by index.
template <std::size_t Size, class Entry, class Column>
constexpr auto ColumnOf(const Entry (&table)[Size], Column column) {
  struct Values {
    double value[Size];
  } values{};
  for (std::size_t i = 0; i < Size; ++i) values.value[i] = table[i].*column;
  return values;
}

inline constexpr auto kExp2High = ColumnOf(kExp2Table, &DoubleDouble::hi);
inline constexpr auto kExp2Low = ColumnOf(kExp2Table, &DoubleDouble::lo);

}  // namespace sampling::detail
#endif

HWY_BEFORE_NAMESPACE();
namespace sampling {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// One double in the lanes' form: the plain steps are the kernels in this tag.
using OneLane = hn::CappedTag<double, 1>;

#define SAMPLING_FORM_INLINE HWY_INLINE
#include "sampling/numerics/exact_sum_forms.h"  // TwoSum, FastTwoSum, the split product
#undef SAMPLING_FORM_INLINE

template <class D>
HWY_INLINE hn::Vec<D> VeltkampHigh(D d, hn::Vec<D> a) {
  return VeltkampHighBy(a, hn::Set(d, kVeltkampSplitter));
}

// a * b exactly as hi + lo.
template <class D>
HWY_INLINE TwoParts<hn::Vec<D>> TwoProduct(D d, hn::Vec<D> a, hn::Vec<D> b) {
#if HWY_NATIVE_FMA
  // The rest a b - p is a double, and one fused operation gives it exactly: the same
  // bits as the split.
  (void)d;
  const hn::Vec<D> p = hn::Mul(a, b);
  return {p, hn::MulSub(a, b, p)};
#else
  return TwoProductBySplit(a, b, hn::Set(d, kVeltkampSplitter));
#endif
}

// x86 before AVX-512 has no instruction between 64-bit integer lanes and doubles:
// Highway builds each of several, where an exact bit trick takes two.
inline constexpr bool kEmulatedInt64Conversion =
    HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_SSSE3;

// exp(aHigh + aLow) for |aHigh| <= 600 and |aLow| <= 2^-52 |aHigh|, within
// kExpDoubleDoubleError relative.
template <class D>
HWY_INLINE TwoParts<hn::Vec<D>> ExpDoubleDouble(D d, hn::Vec<D> aHigh, hn::Vec<D> aLow) {
  using V = hn::Vec<D>;
  const hn::RebindToSigned<D> di;
  // n = nearest integer to a * 32/ln2, by the 1.5 * 2^52 shift (|n| < 2^15).
  const V shifter = hn::Set(d, kIntegerShifter);
  const V shifted = aHigh * hn::Set(d, kInverseLn2Part) + shifter;
  const V n = shifted - shifter;
  // aHigh - n * part1 is exact: the product is, and Sterbenz's lemma holds for n != 0.
  const TwoParts<V> head =
      TwoSum(aHigh - n * hn::Set(d, kLn2Part1), hn::Neg(n * hn::Set(d, kLn2Part2)));
  const TwoParts<V> r = TwoSum(head.hi, head.lo + (aLow - n * hn::Set(d, kLn2Part3)));
  // exp(r) - 1 - r, Taylor to r^8, with r.lo's first-order term.
  const V x = r.hi;
  V p = hn::Set(d, kInverseFactorial8);
  p = p * x + hn::Set(d, kInverseFactorial7);
  p = p * x + hn::Set(d, kInverseFactorial6);
  p = p * x + hn::Set(d, kInverseFactorial5);
  p = p * x + hn::Set(d, kInverseFactorial4);
  p = p * x + hn::Set(d, kInverseFactorial3);
  p = p * x + hn::Set(d, 0.5);
  p = p * x * x + x * r.lo;
  TwoParts<V> e = FastTwoSum(hn::Set(d, 1.0), r.hi);  // |r| < 1
  e = FastTwoSum(e.hi, e.lo + (r.lo + p));
  // n as an integer. Where the conversion is emulated: shifted = 1.5 * 2^52 + n lies in
  // the shifter's binade, of spacing 1, so their bits differ by n.
  const auto ni = [&] {
    if constexpr (kEmulatedInt64Conversion) {
      return hn::Sub(hn::BitCast(di, shifted),
                     hn::Set(di, std::bit_cast<std::int64_t>(kIntegerShifter)));
    } else {
      return hn::ConvertTo(di, n);
    }
  }();
  const auto index = hn::And(ni, hn::Set(di, 31));
  const V tHigh = hn::GatherIndex(d, detail::kExp2High.value, index);
  const V tLow = hn::GatherIndex(d, detail::kExp2Low.value, index);
  TwoParts<V> product = TwoProduct(d, tHigh, e.hi);
  product = FastTwoSum(product.hi, product.lo + (tHigh * e.lo + tLow * e.hi));
  // 2^k with k = floor(n / 32), |k| < 1024: exact scaling of both parts. Only the low 12
  // bits of k + 1023 stay, which a logical shift of n gives as the arithmetic one (which
  // AVX2 lacks for 64-bit lanes) does.
  const hn::RebindToUnsigned<D> du;
  const V scale = hn::BitCast(
      d, hn::ShiftLeft<52>(hn::Add(hn::ShiftRight<5>(hn::BitCast(du, ni)), hn::Set(du, 1023u))));
  return {product.hi * scale, product.lo * scale};
}

}  // namespace HWY_NAMESPACE
}  // namespace sampling
HWY_AFTER_NAMESPACE();

#endif  // per-target guard
