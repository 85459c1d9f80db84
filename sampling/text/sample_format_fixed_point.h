#pragma once

// The sample text of the common magnitudes, 1 <= x < 10^7, in 64-bit fixed point and
// without a division or a digit loop: inline for WriteSample; the block writer shares
// its rounding rule.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "sampling/numerics/double_kernels.h"  // SAMPLING_ALWAYS_INLINE

namespace sampling {
namespace detail {

// GCC's 128-bit integer, as in the general path: one 64 x 64 -> 128 multiplication.
__extension__ typedef unsigned __int128 FixedPointProduct;

// The 8 decimal digits of v < 10^8 as byte values 0..9 in one word, the first digit in
// the lowest byte, computed in the word's lanes: v = 10^4 a + b into 32-bit lanes, each
// into 16-bit lanes of its two 2-digit halves (x / 100 = x * 10486 >> 20 for
// x < 43699), each into bytes (x / 10 = x * 103 >> 10 for x < 179). No lane's product
// overflows it.
SAMPLING_ALWAYS_INLINE std::uint64_t EightDigitValues(std::uint32_t v) {
  const std::uint64_t fours = (v / 10000u) | (std::uint64_t{v % 10000u} << 32);
  const std::uint64_t hundreds = ((fours * 10486u) >> 20) & 0x0000007F0000007Fu;
  const std::uint64_t pairs = hundreds | ((fours - hundreds * 100u) << 16);
  const std::uint64_t tens = ((pairs * 103u) >> 10) & 0x000F000F000F000Fu;
  return tens | ((pairs - tens * 10u) << 8);
}

inline constexpr std::uint64_t kAsciiZeros = 0x3030303030303030u;

// Stores the word's bytes lowest first, whatever the machine's byte order.
SAMPLING_ALWAYS_INLINE void StoreBytes(char* out, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, 8);
  } else {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(word >> (8 * i) & 0xFFu);
  }
}

// Where the first 18 significant digits of x = ip + F / 2^64 end when ip has D digits:
// at decimal 10 + j, j = 8 - D. With U = floor(F 10^10 / 2^64) and T = F 10^10 mod 2^64,
// those digits past the tenth decimal are r = round-half-even(T 10^j / 2^64) (U 10^j is
// even, so it does not change the tie), and the tenth decimal rounds up, half away from
// zero, when r >= 5 10^(j-1): when T 10^j / 2^64 > 5 10^(j-1) - 1/2 (a tie there goes
// to the even 5 10^(j-1) only for j >= 2). That bound times 2^64 / 10^j is
// 2^63 - 2^63 / 10^j, never an integer (10^j has the factor 5), so T never equals it
// and both cases read: T >= 2^63 - floor(2^63 / 10^j).
inline constexpr auto kRoundUpFrom = [] {
  std::array<std::uint64_t, 8> t{};
  std::uint64_t pow10 = 1;
  for (std::size_t j = 1; j < t.size(); ++j) {
    pow10 *= 10;
    t[j] = (std::uint64_t{1} << 63) - (std::uint64_t{1} << 63) / pow10;
  }
  return t;
}();

// The text of the magnitude with these bits, written at out, when 1 <= x < 10^7: the
// integer digits, ".", 10 decimals; out has room for 19 bytes. nullptr, with nothing
// written, for any other x and when rounding carries out of the last 8 decimals (only
// with 99999999 there): those take the general path.
SAMPLING_ALWAYS_INLINE char* WriteOneToTenMillion(char* out, std::uint64_t bits) {
  constexpr std::uint64_t kOne = std::bit_cast<std::uint64_t>(1.0);
  constexpr std::uint64_t kTenMillion = std::bit_cast<std::uint64_t>(1e7);
  if (bits - kOne >= kTenMillion - kOne) return nullptr;
  // x = m / 2^shift with 29 <= shift <= 52: ip = floor(x) < 10^7, F = x's fraction * 2^64.
  const int shift = 1075 - static_cast<int>(bits >> 52);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const auto ip = static_cast<std::uint32_t>(m >> shift);
  const std::uint64_t fraction = m << (64 - shift);
  // U = 10^8 firstTwo + lastEight from two exact steps, F 100 and then its fraction 10^8.
  const FixedPointProduct hundredths = FixedPointProduct{fraction} * 100u;
  const auto firstTwo = static_cast<std::uint32_t>(hundredths >> 64);
  const FixedPointProduct rest =
      FixedPointProduct{static_cast<std::uint64_t>(hundredths)} * 100000000u;
  auto lastEight = static_cast<std::uint32_t>(rest >> 64);
  const auto tail = static_cast<std::uint64_t>(rest);
  const std::uint64_t ipDigits = EightDigitValues(ip);
  // ip >= 1 has j leading zero bytes in its 8-digit word, 1 <= j <= 7; the top bit
  // set changes no count and tells the compiler the word is not zero.
  const int leadingZeros = std::countr_zero(ipDigits | std::uint64_t{1} << 63) >> 3;
  // Rounding up would carry out of the last 8 decimals only from 99999999: rare enough
  // for the general path, and checked before the rounding so that it stays branch-free.
  if (lastEight == 99999999u) return nullptr;
  lastEight +=
      static_cast<std::uint32_t>(tail >= kRoundUpFrom[static_cast<std::size_t>(leadingZeros)]);
  StoreBytes(out, (ipDigits + kAsciiZeros) >> (8 * leadingZeros));
  out += 8 - leadingZeros;
  const std::uint32_t tens = (firstTwo * 103u) >> 10;
  const std::uint64_t point =
      '.' | std::uint64_t{tens + '0'} << 8 | std::uint64_t{firstTwo - tens * 10u + '0'} << 16;
  StoreBytes(out, point);
  StoreBytes(out + 3, EightDigitValues(lastEight) + kAsciiZeros);
  return out + 11;
}

}  // namespace detail
}  // namespace sampling
