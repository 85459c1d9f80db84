#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace sampling {

// Unsigned integer arithmetic on 64-bit words: the exact paths of the extended
// arithmetic need products and quotients wider than 64 bits. The engine needs a
// compiler with unsigned __int128 (gcc and clang have it on every 64-bit target).

// a * b as hi * 2^64 + lo.
inline std::uint64_t MultiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t& hi) {
  __extension__ using Wide = unsigned __int128;
  const Wide p = static_cast<Wide>(a) * b;
  hi = static_cast<std::uint64_t>(p >> 64);
  return static_cast<std::uint64_t>(p);
}

// A fixed-width unsigned integer of N words, least significant word first.
template <int N>
struct WideInteger {
  std::array<std::uint64_t, N> word{};

  bool IsZero() const {
    for (std::uint64_t w : word)
      if (w != 0) return false;
    return true;
  }
  // Position of the highest set bit; -1 for zero.
  int HighestBit() const {
    for (int i = N - 1; i >= 0; --i)
      if (word[i] != 0) return 64 * i + 63 - std::countl_zero(word[i]);
    return -1;
  }
  bool Bit(int position) const {
    return position >= 0 && position < 64 * N && ((word[position / 64] >> (position % 64)) & 1u);
  }
  // Whether any bit below position is set.
  bool AnyBelow(int position) const {
    if (position <= 0) return false;
    const int full = position / 64;
    for (int i = 0; i < full && i < N; ++i)
      if (word[i] != 0) return true;
    const int rest = position % 64;
    return full < N && rest > 0 && (word[full] & ((std::uint64_t{1} << rest) - 1)) != 0;
  }
};

template <int N>
int Compare(const WideInteger<N>& a, const WideInteger<N>& b) {
  for (int i = N - 1; i >= 0; --i) {
    if (a.word[i] != b.word[i]) return a.word[i] < b.word[i] ? -1 : 1;
  }
  return 0;
}

// a + b, modulo 2^(64N).
template <int N>
WideInteger<N> Add(const WideInteger<N>& a, const WideInteger<N>& b) {
  WideInteger<N> sum;
  std::uint64_t carry = 0;
  for (int i = 0; i < N; ++i) {
    const std::uint64_t s = a.word[i] + b.word[i];
    const std::uint64_t c1 = s < a.word[i];
    sum.word[i] = s + carry;
    carry = c1 | (sum.word[i] < s);
  }
  return sum;
}

// a - b for a >= b.
template <int N>
WideInteger<N> Subtract(const WideInteger<N>& a, const WideInteger<N>& b) {
  WideInteger<N> difference;
  std::uint64_t borrow = 0;
  for (int i = 0; i < N; ++i) {
    const std::uint64_t d = a.word[i] - b.word[i];
    const std::uint64_t b1 = a.word[i] < b.word[i];
    difference.word[i] = d - borrow;
    borrow = b1 | (d < borrow);
  }
  return difference;
}

// a * b truncated to N words, shifted right by `shiftWords` words first: the middle of
// the full 2N-word product.
template <int N>
WideInteger<N> MultiplyShifted(const WideInteger<N>& a, const WideInteger<N>& b, int shiftWords) {
  std::array<std::uint64_t, 2 * N + 1> product{};
  for (int i = 0; i < N; ++i) {
    if (a.word[i] == 0) continue;
    std::uint64_t carry = 0;
    for (int j = 0; j < N; ++j) {
      std::uint64_t hi = 0;
      const std::uint64_t lo = MultiplyWide(a.word[i], b.word[j], hi);
      std::uint64_t s = product[i + j] + lo;
      hi += s < lo;
      s += carry;
      hi += s < carry;
      product[i + j] = s;
      carry = hi;
    }
    for (int k = i + N; carry != 0 && k < 2 * N + 1; ++k) {
      product[k] += carry;
      carry = product[k] < carry;
    }
  }
  WideInteger<N> result;
  for (int i = 0; i < N; ++i) result.word[i] = product[i + shiftWords];
  return result;
}

// a * m for m < 2^32, modulo 2^(64N).
template <int N>
WideInteger<N> MultiplySmall(const WideInteger<N>& a, std::uint64_t m) {
  WideInteger<N> result;
  std::uint64_t carry = 0;
  for (int i = 0; i < N; ++i) {
    std::uint64_t hi = 0;
    const std::uint64_t lo = MultiplyWide(a.word[i], m, hi);
    result.word[i] = lo + carry;
    carry = hi + (result.word[i] < lo);
  }
  return result;
}

// a / d rounded down, for 0 < d < 2^32, by 32-bit halves so that no wider type is needed.
template <int N>
WideInteger<N> DivideSmall(const WideInteger<N>& a, std::uint64_t d) {
  WideInteger<N> result;
  std::uint64_t remainder = 0;
  for (int i = N - 1; i >= 0; --i) {
    const std::uint64_t high = (remainder << 32) | (a.word[i] >> 32);
    const std::uint64_t qHigh = high / d;
    remainder = high % d;
    const std::uint64_t low = (remainder << 32) | (a.word[i] & 0xFFFFFFFFu);
    const std::uint64_t qLow = low / d;
    remainder = low % d;
    result.word[i] = (qHigh << 32) | qLow;
  }
  return result;
}

// a >> bits (bits >= 0).
template <int N>
WideInteger<N> ShiftRight(const WideInteger<N>& a, int bits) {
  WideInteger<N> result;
  const int words = bits / 64, rest = bits % 64;
  for (int i = 0; i + words < N; ++i) {
    std::uint64_t w = a.word[i + words] >> rest;
    if (rest > 0 && i + words + 1 < N) w |= a.word[i + words + 1] << (64 - rest);
    result.word[i] = w;
  }
  return result;
}

// a << bits (bits >= 0), modulo 2^(64N).
template <int N>
WideInteger<N> ShiftLeft(const WideInteger<N>& a, int bits) {
  WideInteger<N> result;
  const int words = bits / 64, rest = bits % 64;
  for (int i = N - 1; i >= words; --i) {
    std::uint64_t w = a.word[i - words] << rest;
    if (rest > 0 && i - words - 1 >= 0) w |= a.word[i - words - 1] >> (64 - rest);
    result.word[i] = w;
  }
  return result;
}

}  // namespace sampling
