// Highway's run-time choice of instruction set, without its library: the x86 targets
// this CPU and its operating system support, each with every feature Highway compiles
// that target for, from CPUID and from XGETBV (whether the system saves the vector
// registers on a task switch). Small enough to carry, and it spares the programs a
// library whose loading costs a few milliseconds.
#include <cpuid.h>
#include <hwy/targets.h>

#include <cstdint>

namespace hwy {
namespace {

bool Bit(unsigned word, int bit) { return ((word >> bit) & 1u) != 0; }

// The register state the operating system saves: XCR0.
std::uint64_t SavedState() {
  unsigned low = 0;
  unsigned high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (std::uint64_t{high} << 32) | low;
}

}  // namespace

int64_t SupportedTargets() {
  int64_t targets = HWY_SCALAR | HWY_EMU128;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return targets;
  const unsigned c1 = c;
  unsigned b7 = 0;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) b7 = b;
  const bool ssse3 = Bit(c1, 0) && Bit(c1, 9);
  const bool sse4 =
      ssse3 && Bit(c1, 19) && Bit(c1, 20) && Bit(c1, 1) && Bit(c1, 25);  // + PCLMUL, AES
  const bool saves = Bit(c1, 27);  // OSXSAVE: XGETBV may be asked
  const std::uint64_t state = saves ? SavedState() : 0;
  const bool ymm = (state & 0x6) == 0x6;    // SSE and AVX state
  const bool zmm = (state & 0xE6) == 0xE6;  // and the AVX-512 state
  // AVX, FMA, F16C; AVX2, BMI1, BMI2.
  const bool avx2 = sse4 && ymm && Bit(c1, 28) && Bit(c1, 12) && Bit(c1, 29) && Bit(b7, 5) &&
                    Bit(b7, 3) && Bit(b7, 8);
  // AVX-512 F, DQ, BW, VL.
  const bool avx3 = avx2 && zmm && Bit(b7, 16) && Bit(b7, 17) && Bit(b7, 30) && Bit(b7, 31);
  if (ssse3) targets |= HWY_SSSE3;
  if (sse4) targets |= HWY_SSE4;
  if (avx2) targets |= HWY_AVX2;
  if (avx3) targets |= HWY_AVX3;
  return targets;
}

ChosenTarget& GetChosenTarget() {
  static ChosenTarget chosen;
  return chosen;
}

}  // namespace hwy
