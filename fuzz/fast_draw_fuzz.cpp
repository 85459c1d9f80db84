// The fast draw path against the definition: whenever the fast steps decide, they
// decide as the defining ones do, bit for bit, and a whole draw leaves the same value
// and the same random state. Inputs are steered to the rounding boundaries, where an
// error bound that is too small would show.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "draw_fast_lanes.h"
#include "draw_fast_one_by_one.h"
#include "fuzz_check.h"
#include "oracles/one_at_a_time_draw.h"
#include "sampling/block_draw/block_draw.h"
#include "sampling/draw/draw_by_tiers.h"
#include "sampling/draw/draw_fast.h"
#include "sampling/draw/draw_precise.h"
#include "sampling/draw/random_stream.h"
#include "sampling/numerics/correctly_rounded.h"
#include "sampling/numerics/double_kernels.h"
#include "sampling/numerics/extended_float.h"
#include "sampling/rows/row_feasibility.h"
#include "sampling/vectors/lane_targets.h"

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
  // u and s as RandomPolarPair forms them from the states of two uniforms.
  sampling::RandomStream stream(in.Take<std::uint32_t>());
  float u = 0.0f;
  float s = 0.0f;
  if (!RandomPolarPair(stream, u, s) || !(s > 0.0f)) return;
  float z = 0.0f;
  if (sampling::TryPolarDeviateFast(u, s, z)) {
    const float expected = sampling::PolarDeviateDefined(u, s);
    FUZZ_CHECK(std::memcmp(&z, &expected, sizeof z) == 0);
  }
}

// The double-double exp within its bound of the correctly rounded one (itself within
// 2^-64): |hi + lo - e| <= (2^-63 + 2^-64) e, decided in the wide arithmetic.
void CheckExp(Bytes& in) {
  const double aHigh = static_cast<double>(in.Take<std::int32_t>()) * 0x1p-21;  // +-1024
  // Bits from 2^9 down to 2^-51: the sum is exact in the wide format.
  const double aLow = static_cast<double>(in.Take<std::int8_t>()) * 0x1p-51;
  if (!(std::fabs(aHigh) <= 600.0)) return;
  const sampling::DoubleDouble x = sampling::ExpDoubleDouble(aHigh, aLow);
  using namespace sampling;
  const Extended a = AddExtended(ExtendedFromDouble(aHigh), ExtendedFromDouble(aLow));
  const Extended e = ExpCorrectlyRounded(a);
  // hi - e is exact (Sterbenz: both are within a factor 2 of each other); adding lo
  // rounds once more, by 2^-64 of the gap at most.
  Extended gap =
      AddExtended(SubtractExtended(ExtendedFromDouble(x.hi), e), ExtendedFromDouble(x.lo));
  gap.negative = false;
  const Extended allowed = MultiplyExtended(e, ExtendedFromDouble(0x1p-63 + 0x1p-64));
  FUZZ_CHECK(!LessExtended(allowed, gap));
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
  const double tiny = static_cast<double>(in.Take<std::int16_t>()) * 0x1p-50;
  if (mode & 1) {
    // The lognormal part next to the cap: ln(2^31 - 1) = 21.487562596892643.
    mu = 21.487562596892643 - sigma * static_cast<double>(z) + tiny;
    maxDuration = 1e300;
  } else if (mode & 2) {
    // shift + x next to the maximum, a few ulps either way.
    double d = 0.0;
    if (sampling::DrawStepDefined({mu, sigma, shift, 1e300}, z, d) != sampling::DrawStep::kKeep)
      return;
    for (int i = 0; i < std::abs(ulps); ++i) d = std::nextafter(d, ulps < 0 ? -INFINITY : INFINITY);
    maxDuration = d;
  } else if (mode & 4) {
    mu = in.Take<double>();  // anything at all
    shift = in.Take<double>();
    maxDuration = in.Take<double>();
    if (!std::isfinite(mu) || !std::isfinite(shift) || !std::isfinite(maxDuration)) return;
  }
  double extended = 0.0;
  const sampling::DrawStep definition =
      sampling::DrawStepDefined({mu, sigma, shift, maxDuration}, z, extended);
  // The double-double path and the precise one, each where it decides.
  for (const auto path : {sampling::TryDrawStepFast, sampling::TryDrawStepPrecise}) {
    double value = 0.0;
    const sampling::DrawStep step = path({mu, sigma, shift, maxDuration}, z, value);
    if (step == sampling::DrawStep::kUndecided) continue;
    FUZZ_CHECK(step == definition);
    if (step == sampling::DrawStep::kKeep) FUZZ_CHECK(Bits(value) == Bits(extended));
  }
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
    const double fast = RandomSurgeryDurationByTiers(fastStream, mu, sigma, shift, maxDuration);
    const double extended =
        sampling::RandomSurgeryDurationDefined(exactStream, mu, sigma, shift, maxDuration);
    FUZZ_CHECK(Bits(fast) == Bits(extended));
    FUZZ_CHECK(fastStream == exactStream);
  }
}

// a = mu + sigma z in doubles, exactly the Extended operations' result whenever it
// decides: a - high is exact in Extended when it is as small as low (Sterbenz).
// Operands with short significands and close exponents steer it onto ties.
void CheckExponent(Bytes& in) {
  const std::uint8_t shape = in.Take<std::uint8_t>();
  double mu = std::ldexp(static_cast<double>(in.Take<std::int64_t>() >> (shape & 63)),
                         in.Take<std::int8_t>() - 63 + (shape & 63));
  double sigma =
      std::ldexp(static_cast<double>(in.Take<std::int64_t>() >> 11), in.Take<std::int8_t>() - 52);
  float z =
      std::ldexp(static_cast<float>(in.Take<std::int32_t>() >> 8), in.Take<std::int8_t>() / 4 - 23);
  if (shape & 64) mu = in.Take<double>();  // anything at all
  if (shape & 128) {
    sigma = in.Take<double>();
    z = in.Take<float>();
  }
  double high = 0.0;
  double low = 0.0;
  if (!sampling::TryExponentFast(mu, sigma, z, high, low)) return;
  using namespace sampling;
  const Extended a = AddExtended(ExtendedFromDouble(mu),
                                 MultiplyExtended(ExtendedFromDouble(sigma), ExtendedFromFloat(z)));
  FUZZ_CHECK(SameExtended(SubtractExtended(a, ExtendedFromDouble(high)), ExtendedFromDouble(low)));
  FUZZ_CHECK(std::fabs(low) <= std::fabs(high) * 0x1p-53);
}

// LogOfFloat within 2^-51.3 of the exact ln, the correctly rounded one within 2^-64:
// |fast - ln| <= 0x1.a8p-52 |ln| in Extended (the difference is exact by Sterbenz).
void CheckLogOfFloat(Bytes& in) {
  const float x = in.Take<float>();
  if (!(x > 0.0f) || !std::isfinite(x) || x == 1.0f) return;
  using namespace sampling;
  const Extended exact = LogCorrectlyRounded(ExtendedFromFloat(x));
  Extended gap = SubtractExtended(ExtendedFromDouble(LogOfFloat(x)), exact);
  gap.negative = false;
  Extended allowed = MultiplyExtended(exact, ExtendedFromDouble(0x1.a8p-52));
  allowed.negative = false;
  FUZZ_CHECK(!LessExtended(allowed, gap));
}

// Makes the block draw's stages run on the vector target the input picks.
void PickLaneTarget(Bytes& in) {
  const std::vector<std::string> targets = sampling::AvailableLaneTargets();
  sampling::UseLaneTarget(targets[in.Take<std::uint8_t>() % targets.size()]);
}

// The lanes' steps on a vector of deviates: each step they decide, decided as the
// definition decides it. Rows as in CheckDrawStep: next to the cap, next to the
// maximum, or anything.
void CheckLaneSteps(Bytes& in) {
  PickLaneTarget(in);
  const std::uint8_t mode = in.Take<std::uint8_t>();
  double mu = in.Take<std::int16_t>() * 0x1p-11;           // +-16
  const double sigma = in.Take<std::int16_t>() * 0x1p-13;  // +-4
  double shift = in.Take<std::int16_t>() * 0x1p-4;         // +-2048
  double maxDuration = in.Take<std::uint16_t>() * 0x1p-4;
  constexpr std::int32_t kCount = 21;
  float z[kCount];
  for (float& deviate : z) deviate = static_cast<float>(in.Take<std::int16_t>()) * 0x1p-12f;
  if (mode & 1) {
    mu = 21.487562596892643 - sigma * static_cast<double>(z[0]) +
         static_cast<double>(in.Take<std::int16_t>()) * 0x1p-50;
    maxDuration = 1e300;
  } else if (mode & 2) {
    double d = 0.0;
    if (sampling::DrawStepDefined({mu, sigma, shift, 1e300}, z[0], d) != sampling::DrawStep::kKeep)
      return;
    const int ulps = in.Take<std::int8_t>() % 16;
    for (int i = 0; i < std::abs(ulps); ++i) d = std::nextafter(d, ulps < 0 ? -INFINITY : INFINITY);
    maxDuration = d;
  } else if (mode & 4) {
    mu = in.Take<double>();
    shift = in.Take<double>();
    maxDuration = in.Take<double>();
    if (!std::isfinite(mu) || !std::isfinite(shift) || !std::isfinite(maxDuration)) return;
  }
  double candidate[kCount];
  std::int32_t undecided[kCount];
  const std::int32_t left =
      sampling::TryDrawStepsFast({mu, sigma, shift, maxDuration}, z, candidate, kCount, undecided);
  std::int32_t listed = 0;
  for (std::int32_t k = 0; k < kCount; ++k) {
    if (std::isnan(candidate[k])) FUZZ_CHECK(listed < left && undecided[listed++] == k);
  }
  FUZZ_CHECK(listed == left);
  for (std::int32_t k = 0; k < kCount; ++k) {
    if (std::isnan(candidate[k])) continue;
    double extended = 0.0;
    const sampling::DrawStep step =
        sampling::DrawStepDefined({mu, sigma, shift, maxDuration}, z[k], extended);
    if (step == sampling::DrawStep::kKeep) {
      FUZZ_CHECK(Bits(candidate[k]) == Bits(extended));
    } else {
      FUZZ_CHECK(candidate[k] == sampling::kRedrawCandidate);
    }
  }
}

// The lanes' polar pairs from any state, as one try at a time makes them.
void CheckLanePairs(Bytes& in) {
  PickLaneTarget(in);
  const std::uint32_t state = in.Take<std::uint32_t>();
  const std::int32_t count = in.Take<std::uint8_t>() % 64 + 1;
  float u[64 + sampling::kLaneSlack], s[64 + sampling::kLaneSlack];
  std::uint32_t after[64 + sampling::kLaneSlack];
  const std::int32_t written = sampling::AcceptedPolarPairs(state, count, u, s, after);
  FUZZ_CHECK(written >= count && written <= count + sampling::kLaneSlack);
  float uOne[64 + sampling::kLaneSlack], sOne[64 + sampling::kLaneSlack];
  std::uint32_t afterOne[64 + sampling::kLaneSlack];
  sampling::AcceptedPolarPairsOneByOne(state, written, uOne, sOne, afterOne);
  FUZZ_CHECK(std::memcmp(u, uOne, sizeof(float) * static_cast<std::size_t>(written)) == 0);
  FUZZ_CHECK(std::memcmp(s, sOne, sizeof(float) * static_cast<std::size_t>(written)) == 0);
  FUZZ_CHECK(
      std::memcmp(after, afterOne, sizeof(std::uint32_t) * static_cast<std::size_t>(written)) == 0);
}

// A block of durations drawn ahead against the same count drawn one at a time by the
// definition: the same values and the same state after them.
void CheckBlockDraw(Bytes& in) {
  PickLaneTarget(in);
  const std::uint32_t state = in.Take<std::uint32_t>();
  const double mu = in.Take<std::int16_t>() * 0x1p-12;      // +-8
  const double sigma = in.Take<std::uint16_t>() * 0x1p-15;  // 0 to 2
  const double shift = in.Take<std::int16_t>() * 0x1p-6;    // +-512
  const double maxDuration = in.Take<std::uint16_t>() * 0x1p-5;
  const std::int32_t count = in.Take<std::uint8_t>() % 40;
  if (sampling::KeepChance(mu, sigma, shift, maxDuration) < 1e-2 ||
      !sampling::CanSampleRow(mu, sigma, shift, maxDuration))
    return;
  sampling::RandomStream blockStream(state);
  sampling::RandomStream exactStream = blockStream;
  double values[40];
  sampling::DrawDurations(blockStream, {mu, sigma, shift, maxDuration}, count, values);
  for (std::int32_t i = 0; i < count; ++i) {
    const double expected =
        sampling::RandomSurgeryDurationDefined(exactStream, mu, sigma, shift, maxDuration);
    FUZZ_CHECK(Bits(values[i]) == Bits(expected));
  }
  FUZZ_CHECK(blockStream == exactStream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  Bytes in(data + 1, size - 1);
  switch (data[0] % 9) {
    case 0:
      CheckPolarDeviate(in);
      break;
    case 1:
      CheckExp(in);
      break;
    case 2:
      CheckDrawStep(in);
      break;
    case 4:
      CheckExponent(in);
      break;
    case 5:
      CheckLogOfFloat(in);
      break;
    case 6:
      CheckBlockDraw(in);
      break;
    case 7:
      CheckLaneSteps(in);
      break;
    case 8:
      CheckLanePairs(in);
      break;
    default:
      CheckWholeDraws(in);
      break;
  }
  return 0;
}
