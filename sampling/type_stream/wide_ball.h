#pragma once

#include <bit>
#include <cstdint>

#include "sampling/numerics/wide_integer.h"

namespace sampling::wide_ball {

// Ball arithmetic for the type stream's precise path: a value is a midpoint of N words
// (binary floating point with a 64N-bit significand and a 64-bit exponent) and a
// radius that bounds its distance from the exact real number. Every operation
// truncates its midpoint and adds what it dropped to the radius; radii round up. All
// integer arithmetic: the same bits on every platform.

// An upper bound m 2^e on a non-negative quantity; m < 2^62.
struct Mag {
  std::uint64_t m = 0;
  std::int64_t e = 0;
};

inline Mag MagPow2(std::int64_t k) { return {1, k}; }

// m 2^e, rounded up to fewer than 63 bits.
inline Mag MagMake(std::uint64_t m, std::int64_t e) {
  if (m >= (std::uint64_t{1} << 62)) {
    const int drop = 64 - std::countl_zero(m) - 62;
    const bool lost = (m & ((std::uint64_t{1} << drop) - 1)) != 0;
    m = (m >> drop) + (lost ? 1 : 0);
    e += drop;
  }
  return {m, e};
}

// The same bound with m in [2^61, 2^62), or zero.
inline Mag MagNormal(Mag a) {
  if (a.m == 0) return a;
  const int shift = std::countl_zero(a.m) - 2;
  if (shift > 0) return {a.m << shift, a.e - shift};
  return MagMake(a.m, a.e);
}

inline Mag MagAdd(Mag a, Mag b) {
  if (a.m == 0) return b;
  if (b.m == 0) return a;
  a = MagNormal(a);
  b = MagNormal(b);
  if (a.e < b.e) {
    const Mag t = a;
    a = b;
    b = t;
  }
  const std::int64_t d = a.e - b.e;
  const std::uint64_t bShifted =
      d >= 62 ? 1 : (b.m >> d) + ((b.m & ((std::uint64_t{1} << d) - 1)) != 0 ? 1 : 0);
  return MagMake(a.m + bShifted, a.e);
}

inline Mag MagMul(Mag a, Mag b) {
  if (a.m == 0 || b.m == 0) return {};
  std::uint64_t hi = 0;
  const std::uint64_t lo = MultiplyWide(a.m, b.m, hi);
  if (hi == 0) return MagMake(lo, a.e + b.e);
  const int drop = 64 - std::countl_zero(hi);  // bits of hi
  const bool lost = (lo & ((std::uint64_t{1} << drop) - 1)) != 0;
  const std::uint64_t m = (lo >> drop) | (hi << (64 - drop));
  return MagMake(m + (lost ? 1 : 0), a.e + b.e + drop);
}

inline Mag MagScale2(Mag a, std::int64_t k) { return {a.m, a.e + k}; }

// a < b.
inline bool MagLess(Mag a, Mag b) {
  if (b.m == 0) return false;
  if (a.m == 0) return true;
  a = MagNormal(a);
  b = MagNormal(b);
  return a.e != b.e ? a.e < b.e : a.m < b.m;
}

// floor(log2 a) for a != 0.
inline std::int64_t MagLog2(Mag a) { return a.e + 63 - std::countl_zero(a.m); }

template <int N>
struct Big {
  static constexpr int kBits = 64 * N;
  bool negative = false;
  // value = m 2^exponent, bit 64N - 1 of m set unless m is zero.
  std::int64_t exponent = 0;
  WideInteger<N> m;

  bool IsZero() const { return m.word[N - 1] == 0; }
  // floor(log2 |value|) for a non-zero value.
  std::int64_t Log2() const { return exponent + kBits - 1; }
};

template <int N, int M>
WideInteger<N> Resize(const WideInteger<M>& a) {
  WideInteger<N> r;
  for (int i = 0; i < N && i < M; ++i) r.word[i] = a.word[i];
  return r;
}

// w 2^e (w of M words) truncated to N words; what is dropped goes into err.
template <int N, int M>
Big<N> Pack(bool negative, const WideInteger<M>& w, std::int64_t e, Mag& err) {
  Big<N> r;
  const int top = w.HighestBit();
  if (top < 0) return r;
  r.negative = negative;
  const int shift = top - (64 * N - 1);
  if (shift > 0) {
    if (w.AnyBelow(shift)) err = MagAdd(err, MagPow2(e + shift));
    r.m = Resize<N>(ShiftRight(w, shift));
  } else {
    constexpr int K = M > N ? M : N;
    r.m = Resize<N>(ShiftLeft(Resize<K>(w), -shift));
  }
  r.exponent = e + shift;
  return r;
}

template <int N>
Big<N> BigFromDouble(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const auto biased = static_cast<std::int64_t>((bits >> 52) & 0x7FF);
  std::uint64_t mant = bits & ((std::uint64_t{1} << 52) - 1);
  std::int64_t e = biased - 1075;
  if (biased == 0) {
    e = -1074;
  } else {
    mant |= std::uint64_t{1} << 52;
  }
  WideInteger<1> w;
  w.word[0] = mant;
  Mag unused;
  return Pack<N>((bits >> 63) != 0, w, e, unused);
}

template <int N>
Big<N> BigFromInteger(std::uint64_t v, std::int64_t e = 0) {
  WideInteger<1> w;
  w.word[0] = v;
  Mag unused;
  return Pack<N>(false, w, e, unused);
}

// |a| compared with |b|.
template <int N>
int CompareMagnitude(const Big<N>& a, const Big<N>& b) {
  if (a.IsZero() || b.IsZero()) return (!a.IsZero()) - (!b.IsZero());
  if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
  return Compare(a.m, b.m);
}

// An upper and a lower bound on |a|.
template <int N>
Mag MagOf(const Big<N>& a) {
  if (a.IsZero()) return {};
  return MagMake((a.m.word[N - 1] >> 2) + 1, a.exponent + 64 * N - 62);
}
template <int N>
Mag MagBelow(const Big<N>& a) {
  if (a.IsZero()) return {};
  return {a.m.word[N - 1] >> 2, a.exponent + 64 * N - 62};
}

// a + b: the smaller operand is truncated to two words below the larger one's last,
// then the sum truncated to N words.
template <int N>
Big<N> AddBig(const Big<N>& a, const Big<N>& b, Mag& err) {
  if (b.IsZero()) return a;
  if (a.IsZero()) return b;
  const bool aLarger = CompareMagnitude(a, b) >= 0;
  const Big<N>& big = aLarger ? a : b;
  const Big<N>& small = aLarger ? b : a;
  WideInteger<N + 2> wb, ws;
  for (int i = 0; i < N; ++i) {
    wb.word[i + 1] = big.m.word[i];
    ws.word[i + 1] = small.m.word[i];
  }
  const std::int64_t d = big.exponent - small.exponent;
  if (d >= 64 * (N + 2)) {
    err = MagAdd(err, MagPow2(big.exponent - 64));
    ws = WideInteger<N + 2>{};
  } else if (d > 0) {
    if (ws.AnyBelow(static_cast<int>(d))) err = MagAdd(err, MagPow2(big.exponent - 64));
    ws = ShiftRight(ws, static_cast<int>(d));
  }
  const WideInteger<N + 2> w = big.negative == small.negative ? Add(wb, ws) : Subtract(wb, ws);
  return Pack<N>(big.negative, w, big.exponent - 64, err);
}

template <int N>
Big<N> NegateBig(Big<N> a) {
  if (!a.IsZero()) a.negative = !a.negative;
  return a;
}

template <int N>
WideInteger<2 * N> MultiplyFull(const WideInteger<N>& a, const WideInteger<N>& b) {
  WideInteger<2 * N> p;
  for (int i = 0; i < N; ++i) {
    if (a.word[i] == 0) continue;
    std::uint64_t carry = 0;
    for (int j = 0; j < N; ++j) {
      std::uint64_t hi = 0;
      const std::uint64_t lo = MultiplyWide(a.word[i], b.word[j], hi);
      std::uint64_t s = p.word[i + j] + lo;
      hi += s < lo;
      s += carry;
      hi += s < carry;
      p.word[i + j] = s;
      carry = hi;
    }
    p.word[i + N] = carry;
  }
  return p;
}

template <int N>
Big<N> MultiplyBig(const Big<N>& a, const Big<N>& b, Mag& err) {
  if (a.IsZero() || b.IsZero()) return {};
  return Pack<N>(a.negative != b.negative, MultiplyFull(a.m, b.m), a.exponent + b.exponent, err);
}

// a * k and a / k for 0 < k < 2^32.
template <int N>
Big<N> MultiplySmallBig(const Big<N>& a, std::uint64_t k, Mag& err) {
  if (a.IsZero()) return {};
  return Pack<N>(a.negative, MultiplySmall(Resize<N + 1>(a.m), k), a.exponent, err);
}
template <int N>
Big<N> DivideSmallBig(const Big<N>& a, std::uint64_t k, Mag& err) {
  if (a.IsZero()) return {};
  WideInteger<N + 1> w;
  for (int i = 0; i < N; ++i) w.word[i + 1] = a.m.word[i];
  // The quotient's last bit is 2^(exponent - 64); its truncation is below that.
  err = MagAdd(err, MagPow2(a.exponent - 64));
  return Pack<N>(a.negative, DivideSmall(w, k), a.exponent - 64, err);
}

// a rounded to the nearest double, ties to even, subnormals included; past the range
// an infinity.
template <int N>
double RoundToDouble(const Big<N>& a) {
  if (a.IsZero()) return 0.0;
  const std::int64_t top = a.Log2();
  if (top > 1023)
    return a.negative ? -std::bit_cast<double>(0x7FF0000000000000u)
                      : std::bit_cast<double>(0x7FF0000000000000u);
  // The last kept bit: 2^(top - 52) for normal results, 2^-1074 below.
  const std::int64_t last = top >= -1022 ? top - 52 : -1074;
  const std::int64_t drop = last - a.exponent;  // bits of m below the last kept
  std::uint64_t q = 0;
  if (drop <= 64 * N) {
    const int dr = static_cast<int>(drop);
    q = ShiftRight(a.m, dr).word[0];
    const bool half = a.m.Bit(dr - 1);
    const bool sticky = a.m.AnyBelow(dr - 1);
    if (half && (sticky || (q & 1u))) ++q;
  }
  std::uint64_t bits = 0;
  if (last == -1074 && q < (std::uint64_t{1} << 52)) {
    bits = q;
  } else {
    std::int64_t e = last;
    if (q == (std::uint64_t{1} << 53)) {
      q >>= 1;
      ++e;
    }
    const std::int64_t biased = e + 1075;
    if (biased >= 2047) {
      bits = 0x7FF0000000000000u;
    } else {
      bits = (static_cast<std::uint64_t>(biased) << 52) | (q & ((std::uint64_t{1} << 52) - 1));
    }
  }
  if (a.negative) bits |= std::uint64_t{1} << 63;
  return std::bit_cast<double>(bits);
}

template <int N>
struct Ball {
  Big<N> mid;
  Mag rad;
};

template <int N>
Ball<N> BallFromDouble(double v) {
  return {BigFromDouble<N>(v), {}};
}

template <int N>
Ball<N> BallFromInteger(std::uint64_t v, std::int64_t e = 0) {
  return {BigFromInteger<N>(v, e), {}};
}

template <int N>
Ball<N> operator+(const Ball<N>& a, const Ball<N>& b) {
  Mag err = MagAdd(a.rad, b.rad);
  const Big<N> mid = AddBig(a.mid, b.mid, err);
  return {mid, err};
}

template <int N>
Ball<N> operator-(const Ball<N>& a) {
  return {NegateBig(a.mid), a.rad};
}

template <int N>
Ball<N> operator-(const Ball<N>& a, const Ball<N>& b) {
  return a + (-b);
}

template <int N>
Ball<N> operator*(const Ball<N>& a, const Ball<N>& b) {
  Mag err = MagAdd(MagAdd(MagMul(MagOf(a.mid), b.rad), MagMul(MagOf(b.mid), a.rad)),
                   MagMul(a.rad, b.rad));
  const Big<N> mid = MultiplyBig(a.mid, b.mid, err);
  return {mid, err};
}

template <int N>
Ball<N> MultiplySmall(const Ball<N>& a, std::uint64_t k) {
  Mag err = MagMul(a.rad, MagMake(k, 0));
  const Big<N> mid = MultiplySmallBig(a.mid, k, err);
  return {mid, err};
}

template <int N>
Ball<N> DivideSmall(const Ball<N>& a, std::uint64_t k) {
  // rad / k <= rad / 2^floor(log2 k).
  Mag err = MagScale2(a.rad, -(63 - std::countl_zero(k)));
  const Big<N> mid = DivideSmallBig(a.mid, k, err);
  return {mid, err};
}

template <int N>
Ball<N> Scale2(Ball<N> a, std::int64_t k) {
  if (!a.mid.IsZero()) a.mid.exponent += k;
  a.rad = MagScale2(a.rad, k);
  return a;
}

// An upper bound on |x| for every x in the ball.
template <int N>
Mag UpperMagnitude(const Ball<N>& a) {
  return MagAdd(MagOf(a.mid), a.rad);
}

// Whether every x in the ball is > 0, and < 0.
template <int N>
bool CertainlyPositive(const Ball<N>& a) {
  return !a.mid.IsZero() && !a.mid.negative && MagLess(a.rad, MagBelow(a.mid));
}
template <int N>
bool CertainlyNegative(const Ball<N>& a) {
  return !a.mid.IsZero() && a.mid.negative && MagLess(a.rad, MagBelow(a.mid));
}

template <int N>
Ball<N> Point(const Ball<N>& a) {
  return {a.mid, {}};
}

}  // namespace sampling::wide_ball
