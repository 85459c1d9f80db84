// The fast draw path against the x87 definition: whenever the fast steps decide, they
// decide as the extended ones do, bit for bit, and a whole draw leaves the same value
// and the same random state. Inputs are steered to the rounding boundaries, where an
// error bound that is too small would show.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "sampling/fast_draw.h"
#include "sampling/random_stream.h"
#include "sampling/row_feasibility.h"

namespace {

// Reads the input front to back; zeros once it runs out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <typename T>
  T Take() {
    T value{};
    const std::size_t n = std::min(sizeof value, size_ - pos_);
    std::memcpy(&value, data_ + pos_, n);
    pos_ += n;
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void CheckPolarDeviate(Bytes& in) {
  // u and s as RandomPolarPair forms them from two uniforms in [-1, 1).
  const auto u = static_cast<float>(static_cast<long double>(in.Take<std::int32_t>()) * 0x1p-31L);
  const long double v = static_cast<long double>(in.Take<std::int32_t>()) * 0x1p-31L;
  const long double uWide = u;
  const auto s = static_cast<float>(uWide * uWide + v * v);
  if (!(s > 0.0f && s < 1.0f)) return;
  float z = 0.0f;
  if (sampling::TryPolarDeviateFast(u, s, z)) {
    const float expected = sampling::PolarDeviate(u, s);
    FUZZ_CHECK(std::memcmp(&z, &expected, sizeof z) == 0);
  }
}

void CheckExp(Bytes& in) {
  const long double a = static_cast<long double>(in.Take<std::int32_t>()) * 0x1p-21L;  // +-1024
  if (!(fabsl(a) <= 600.0L)) return;
  const sampling::DoubleDouble x = sampling::ExpDoubleDouble(a);
  const long double exact = expl(a);
  const long double sum = static_cast<long double>(x.hi) + static_cast<long double>(x.lo);
  FUZZ_CHECK(fabsl(sum - exact) <= exact * 0x1p-60L);
}

// One step with parameters that put the draw next to the maximum or the cap.
void CheckDrawStep(Bytes& in) {
  const std::uint8_t mode = in.Take<std::uint8_t>();
  const float z = static_cast<float>(in.Take<std::int16_t>()) * 0x1p-12f;  // +-8
  double mu = in.Take<std::int16_t>() * 0x1p-11;                           // +-16
  const double sigma = in.Take<std::int16_t>() * 0x1p-13;                  // +-4
  double shift = in.Take<std::int16_t>() * 0x1p-4;                         // +-2048
  double maxDuration = in.Take<std::uint16_t>() * 0x1p-4;
  const int ulps = in.Take<std::int8_t>() % 16;
  const long double tiny = static_cast<long double>(in.Take<std::int16_t>()) * 0x1p-62L;
  if (mode & 1) {
    // The lognormal part next to the cap.
    mu = static_cast<double>(logl(sampling::kLogNormalCap) - static_cast<long double>(sigma) * z +
                             tiny);
    maxDuration = 1e300;
  } else if (mode & 2) {
    // shift + x next to the maximum, a few ulps either way.
    const long double x = expl(static_cast<long double>(mu) + static_cast<long double>(sigma) * z);
    double d = static_cast<double>(static_cast<long double>(shift) + x);
    for (int i = 0; i < std::abs(ulps); ++i) d = std::nextafter(d, ulps < 0 ? -INFINITY : INFINITY);
    maxDuration = d;
  } else if (mode & 4) {
    mu = in.Take<double>();  // anything at all
    shift = in.Take<double>();
    maxDuration = in.Take<double>();
    if (!std::isfinite(mu) || !std::isfinite(shift) || !std::isfinite(maxDuration)) return;
  }
  double fast = 0.0;
  double extended = 0.0;
  const sampling::DrawStep step = sampling::TryDrawStepFast(mu, sigma, shift, maxDuration, z, fast);
  if (step == sampling::DrawStep::kUndecided) return;
  FUZZ_CHECK(step == sampling::DrawStepExact(mu, sigma, shift, maxDuration, z, extended));
  if (step == sampling::DrawStep::kKeep) FUZZ_CHECK(Bits(fast) == Bits(extended));
}

// Whole draws from the same state: the same values and the same state after them.
void CheckWholeDraws(Bytes& in) {
  const std::uint32_t state = in.Take<std::uint32_t>();
  const double mu = in.Take<std::int16_t>() * 0x1p-12;      // +-8
  const double sigma = in.Take<std::uint16_t>() * 0x1p-15;  // 0 to 2
  const double shift = in.Take<std::int16_t>() * 0x1p-6;    // +-512
  const double maxDuration = in.Take<std::uint16_t>() * 0x1p-5;
  // Keep the loops short: at least one draw in a thousand kept.
  if (sampling::KeepChance(mu, sigma, shift, maxDuration) < 1e-3 ||
      !sampling::CanSampleRow(mu, sigma, shift, maxDuration))
    return;
  for (int i = 0; i < 3; ++i) {
    sampling::RandomStream fastStream(state + static_cast<std::uint32_t>(i));
    sampling::RandomStream exactStream = fastStream;
    const double fast = fastStream.RandomSurgeryDuration(mu, sigma, shift, maxDuration);
    const double extended =
        sampling::RandomSurgeryDurationExact(exactStream, mu, sigma, shift, maxDuration);
    FUZZ_CHECK(Bits(fast) == Bits(extended));
    FUZZ_CHECK(fastStream == exactStream);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  Bytes in(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      CheckPolarDeviate(in);
      break;
    case 1:
      CheckExp(in);
      break;
    case 2:
      CheckDrawStep(in);
      break;
    default:
      CheckWholeDraws(in);
      break;
  }
  return 0;
}
