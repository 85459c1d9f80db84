#include <bit>
#include <cstdint>

#include "precise_type_sample.h"
#include "sampling/numerics/double_kernels.h"
#include "sampling/type_stream/type_stream.h"

namespace sampling {
namespace {

constexpr double kCap = 2147483647.0;

bool Finite(double v) { return v - v == 0.0; }

// The largest double below maximum (finite or +infinity).
double Below(double maximum) {
  if (maximum == 0.0) return -std::bit_cast<double>(std::uint64_t{1});
  const auto bits = std::bit_cast<std::uint64_t>(maximum);
  return std::bit_cast<double>(maximum > 0 ? bits - 1 : bits + 1);
}

double KeepBelowMaximum(double sample, double maximum) {
  return sample < maximum ? sample : Below(maximum);
}

}  // namespace

TypeRowVerdict PrepareTypeStreamRow(double mu, double sigma, double shift, double maxDuration,
                                    TypeStreamRow& row) {
  row = TypeStreamRow{};
  // Numbers as parsed are finite; anything else has no room to sample in.
  if (!Finite(mu) || !Finite(sigma) || !Finite(shift) || maxDuration != maxDuration) {
    return TypeRowVerdict::kNoRoom;
  }
  row.mu = mu;
  row.sigma = sigma < 0 ? -sigma : sigma;
  row.shift = shift;
  row.maxDuration = maxDuration;
  // maximum - shift exactly as high + low (Knuth's sum); high has its sign.
  const DoubleDouble room = TwoSum(maxDuration, -shift);
  if (!(room.hi > 0.0)) return TypeRowVerdict::kNoRoom;
  if (room.hi > kCap || (room.hi == kCap && room.lo > 0.0)) {
    row.cHigh = kCap;
  } else {
    row.cHigh = room.hi;
    row.cLow = room.lo;
  }
  const TypeRowVerdict verdict = PreciseTypeRowVerdict(row);
  if (verdict == TypeRowVerdict::kSampleable && row.sigma == 0.0) {
    row.pointSample = KeepBelowMaximum(PreciseTypeStreamSample(row, 0), maxDuration);
  }
  return verdict;
}

double TypeStreamSample(const TypeStreamRow& row, std::uint64_t word) {
  if (row.sigma == 0.0) return row.pointSample;
  return KeepBelowMaximum(PreciseTypeStreamSample(row, word), row.maxDuration);
}

}  // namespace sampling
