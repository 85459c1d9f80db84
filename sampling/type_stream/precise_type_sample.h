#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "sampling/type_stream/type_stream.h"

namespace sampling {

// The precise path: ball arithmetic at 192, 320, 576 and 1088 bits, each level asked only
// when the one before could not decide. At the last level an undecided comparison takes
// the midpoint's side and an undecided rounding the midpoint's rounding.

inline constexpr double kNoHint = std::numeric_limits<double>::quiet_NaN();

// The verdict of a row whose c = cHigh + cLow (exactly, already known positive and below
// 2^31 - 1, or capped there) and |sigma| = sigma.
TypeRowVerdict PreciseTypeRowVerdict(const TypeStreamRow& row);

template <int N>
struct RowBalls;

// The precise path for the samples of one row: what they share (t, F and 1 - F at each
// level) is computed once, when a sample first needs it (the memory too). Not for use by
// two threads; the row must outlive it.
class PreciseRowFigures {
 public:
  explicit PreciseRowFigures(const TypeStreamRow& row);
  ~PreciseRowFigures();
  PreciseRowFigures(const PreciseRowFigures&) = delete;
  PreciseRowFigures& operator=(const PreciseRowFigures&) = delete;

  // PreciseTypeStreamSample(row, word, zHint).
  double Sample(std::uint64_t word, double zHint);
  // The figures at the level of N 64-bit words.
  template <int N>
  const RowBalls<N>& At();

 private:
  struct Levels;
  const TypeStreamRow& row_;
  std::unique_ptr<Levels> levels_;
};

// The sample that word gives: the double nearest shift + exp(mu + sigma PhiInverse(u F)),
// before the rule for samples not below the maximum. zHint, when not NaN, is
// PhiInverse(u F) within about 2^-50 (the fast path's), for Newton's steps to start from.
double PreciseTypeStreamSample(const TypeStreamRow& row, std::uint64_t word,
                               double zHint = kNoHint);

// The fast path alone: the sample (after the maximum's rule) when its bound decides it.
bool TypeStreamSampleFast(const TypeStreamRow& row, std::uint64_t word, double& sample);

// The scalar fast path of a row with sigma > 0 and fast figures, one word: the sample
// before the maximum's rule when its bound decides it, and zHint, PhiInverse(u F) for the
// precise path (kNoHint when the fast path got no such figure).
bool TypeStreamSampleFastOne(const TypeStreamRow& row, std::uint64_t word, double& sample,
                             double& zHint);

// The deviation of a row in the fast figures' range: t = (ln c - mu) / s as tHigh + tLow
// within tError, c = cHigh + cLow.
void TypeRowDeviationOne(double cHigh, double cLow, double mu, double sigma, double& tHigh,
                         double& tLow, double& tError);

// A first approximation of PhiInverse(p) for 0 < p < 1 (about 1e-9 relative, Acklam's
// rational forms), for the Newton steps to start from.
double PhiInverseGuess(double p);

}  // namespace sampling
