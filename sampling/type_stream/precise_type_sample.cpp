#include "precise_type_sample.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>

#include "sampling/numerics/double_kernels.h"
#include "sampling/numerics/extended_float.h"
#include "wide_ball.h"
#include "wide_functions.h"

namespace sampling {
namespace {

using wide_ball::Ball;
using wide_ball::BallFromDouble;
using wide_ball::BallFromInteger;
using wide_ball::Big;
using wide_ball::CertainlyNegative;
using wide_ball::CertainlyPositive;
using wide_ball::Mag;
using wide_ball::MagAdd;
using wide_ball::MagLess;
using wide_ball::MagMul;
using wide_ball::MagPow2;
using wide_ball::MagScale2;
using wide_ball::Point;
using wide_ball::RoundToDouble;
using wide_ball::Scale2;
using wide_ball::UpperMagnitude;

// The next double up and down (finite, non-NaN arguments).
double NextUp(double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  if (d == 0.0) return std::bit_cast<double>(std::uint64_t{1});
  return std::bit_cast<double>(d > 0 ? bits + 1 : bits - 1);
}
double NextDown(double d) { return -NextUp(-d); }

// 1/s for a finite s > 0: s = 2^e s', Newton's steps y <- y (2 - s' y) from the double
// quotient, then 1/s' = y / (1 - d) with d = 1 - s' y, which is y + y d within 2 |y| d^2
// for |d| <= 1/2.
template <int N>
Ball<N> Reciprocal(double s) {
  const Ball<N> sBall = BallFromDouble<N>(s);
  const std::int64_t e = sBall.mid.Log2();
  const Ball<N> scaled = Scale2(sBall, -e);  // exact, in [1, 2)
  const Ball<N> one = BallFromInteger<N>(1);
  const Ball<N> two = BallFromInteger<N>(2);
  Ball<N> y = BallFromDouble<N>(1.0 / RoundToDouble(scaled.mid));
  for (std::int64_t bits = 50; bits < wide_ball::kGoal<N>; bits *= 2) {
    y = Point(y * (two - scaled * y));
  }
  const Ball<N> d = one - scaled * y;
  const Mag dMax = UpperMagnitude(d);
  Ball<N> result = y + y * d;
  if (MagLess(dMax, MagPow2(-1))) {
    result.rad = MagAdd(result.rad, MagScale2(MagMul(UpperMagnitude(y), MagMul(dMax, dMax)), 1));
  } else {
    result.rad = MagAdd(result.rad, MagPow2(4));
  }
  return Scale2(result, -e);
}

}  // namespace

// What a row's samples share, at one precision: F and 1 - F, each with its own relative
// accuracy, and t = (ln c - mu) / s.
template <int N>
struct RowBalls {
  wide_ball::Ball<N> t;
  wide_ball::Ball<N> kept;    // F
  wide_ball::Ball<N> excess;  // 1 - F
  bool usable = false;
};

namespace {

template <int N>
Ball<N> CBall(const TypeStreamRow& row) {
  return BallFromDouble<N>(row.cHigh) + BallFromDouble<N>(row.cLow);
}

template <int N>
RowBalls<N> ComputeRow(const TypeStreamRow& row) {
  RowBalls<N> r;
  const Ball<N> lnc = wide_ball::Log(CBall<N>(row));
  r.t = (lnc - BallFromDouble<N>(row.mu)) * Reciprocal<N>(row.sigma);
  const Ball<N> one = BallFromInteger<N>(1);
  if (CertainlyPositive(r.t - BallFromInteger<N>(40))) {
    // 1 - F = Phi(-t) < phi(40) / 40 < 2^-1160, however wide t's ball.
    r.excess.rad = MagPow2(-1150);
    r.kept = one - r.excess;
    r.usable = true;
    return r;
  }
  if (CertainlyNegative(r.t + BallFromInteger<N>(40))) return r;  // F < 1e-300
  if (!MagLess(r.t.rad, MagPow2(-4))) return r;
  if (!r.t.mid.negative) {
    r.excess = wide_ball::Phi(-r.t).value;
    r.kept = one - r.excess;
  } else {
    r.kept = wide_ball::Phi(r.t).value;
    r.excess = one - r.kept;
  }
  r.usable = true;
  return r;
}

constexpr int kUndecided = -1;

template <int N>
int TryVerdict(const TypeStreamRow& row, bool last) {
  if (row.sigma == 0.0) {
    if (row.mu == 0.0) {  // exp(mu) = 1 exactly
      const bool above = row.cHigh < 1.0 || (row.cHigh == 1.0 && row.cLow <= 0.0);
      return static_cast<int>(above ? TypeRowVerdict::kPointAbove : TypeRowVerdict::kSampleable);
    }
    if (row.mu > 22.0) return static_cast<int>(TypeRowVerdict::kPointAbove);    // > 2^31
    if (row.mu < -746.0) return static_cast<int>(TypeRowVerdict::kSampleable);  // < 2^-1076
    const Ball<N> d = wide_ball::Exp(BallFromDouble<N>(row.mu)) - CBall<N>(row);
    if (CertainlyNegative(d)) return static_cast<int>(TypeRowVerdict::kSampleable);
    if (CertainlyPositive(d)) return static_cast<int>(TypeRowVerdict::kPointAbove);
    if (!last) return kUndecided;
    return static_cast<int>(d.mid.negative ? TypeRowVerdict::kSampleable
                                           : TypeRowVerdict::kPointAbove);
  }
  const RowBalls<N> r = ComputeRow<N>(row);
  if (CertainlyPositive(r.t)) return static_cast<int>(TypeRowVerdict::kSampleable);
  if (CertainlyNegative(r.t + BallFromInteger<N>(40))) {
    return static_cast<int>(TypeRowVerdict::kChanceTooSmall);
  }
  if (!r.usable) {
    if (!last) return kUndecided;
    return static_cast<int>(r.t.mid.negative ? TypeRowVerdict::kChanceTooSmall
                                             : TypeRowVerdict::kSampleable);
  }
  const Ball<N> d = r.kept - wide_ball::DivideSmall(BallFromInteger<N>(1), 1000000);
  if (CertainlyPositive(d)) return static_cast<int>(TypeRowVerdict::kSampleable);
  if (CertainlyNegative(d)) return static_cast<int>(TypeRowVerdict::kChanceTooSmall);
  if (!last) return kUndecided;
  return static_cast<int>(d.mid.negative ? TypeRowVerdict::kChanceTooSmall
                                         : TypeRowVerdict::kSampleable);
}

// The rounding of y to double when every point of the ball rounds alike: y lies strictly
// between the midpoints around the double nearest its midpoint (or is that midpoint's
// exact value).
template <int N>
bool DecideRounding(const Ball<N>& y, bool last, double& out) {
  const double d = RoundToDouble(y.mid);
  const double kMax = 0x1.fffffffffffffp1023;
  if (!(d >= -kMax && d <= kMax)) return false;
  if (y.rad.m == 0 || last) {
    out = d;
    return true;
  }
  if (d == kMax || d == -kMax) return false;
  const Ball<N> center = BallFromDouble<N>(d);
  const Ball<N> below = Scale2(center + BallFromDouble<N>(NextDown(d)), -1);
  const Ball<N> above = Scale2(center + BallFromDouble<N>(NextUp(d)), -1);
  if (!CertainlyPositive(y - below) || !CertainlyNegative(y - above)) return false;
  out = d;
  return true;
}

// Steps of Newton's iteration to the level's bits from a start with 28 correct bits
// (the rational guess) or 50 (the fast path's double); too few only costs a level.
template <int N>
constexpr int kGoalBits = 64 * N + 8;
constexpr int StepsFrom(int bits, int goal) {
  int steps = 0;
  for (; bits < goal; bits *= 2) ++steps;
  return steps;
}

template <int N>
bool TrySample(const TypeStreamRow& row, PreciseRowFigures& figures, std::uint64_t word,
               double zHint, bool last, double& out) {
  const Ball<N> one = BallFromInteger<N>(1);
  Ball<N> x;
  if (row.sigma == 0.0) {
    if (row.mu == 0.0) return DecideRounding(BallFromDouble<N>(row.shift) + one, last, out);
    x = BallFromDouble<N>(row.mu);
  } else {
    const RowBalls<N>& r = figures.At<N>();
    if (!r.usable) return false;
    const Ball<N> u = BallFromInteger<N>(2 * (word >> 11) + 1, -54);  // exact
    const Ball<N> p = u * r.kept;
    Ball<N> z;
    const Ball<N> pLessHalf = p - BallFromInteger<N>(1, -1);
    if (pLessHalf.mid.negative || pLessHalf.mid.IsZero()) {
      const bool hinted = zHint <= 0.0 && zHint > -11.0;
      z = wide_ball::PhiInverse(p, hinted ? zHint : PhiInverseGuess(RoundToDouble(p.mid)),
                                StepsFrom(hinted ? 50 : 28, kGoalBits<N>));
    } else {
      // 1 - uF = (1 - u) + u (1 - F), each part with its own relative accuracy.
      const Ball<N> q = (one - u) + u * r.excess;
      const bool hinted = zHint >= 0.0 && zHint < 11.0;
      z = -wide_ball::PhiInverse(q, hinted ? -zHint : PhiInverseGuess(RoundToDouble(q.mid)),
                                 StepsFrom(hinted ? 50 : 28, kGoalBits<N>));
    }
    if (!MagLess(z.rad, MagPow2(-4))) return false;
    x = BallFromDouble<N>(row.mu) + BallFromDouble<N>(row.sigma) * z;
  }
  // exp(x) < e^-746 < 2^-1076: below half the spacing of doubles anywhere.
  if (CertainlyNegative(x + BallFromInteger<N>(746))) {
    out = row.shift == 0.0 ? 0.0 : row.shift;
    return true;
  }
  if (!CertainlyNegative(x - BallFromInteger<N>(64))) return false;  // x <= ln c < 22
  return DecideRounding(BallFromDouble<N>(row.shift) + wide_ball::Exp(x), last, out);
}

// Acklam's rational approximations of PhiInverse, with the double kernels' logarithm and
// the wide type's square root.
constexpr double kCentral[6] = {-3.969683028665376e+01, 2.209460984245205e+02,
                                -2.759285104469687e+02, 1.383577518672690e+02,
                                -3.066479806614716e+01, 2.506628277459239e+00};
constexpr double kCentralDenominator[5] = {-5.447609879822406e+01, 1.615858368580409e+02,
                                           -1.556989798598866e+02, 6.680131188771972e+01,
                                           -1.328068155288572e+01};
constexpr double kTail[6] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                             -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
constexpr double kTailDenominator[4] = {7.784695709041462e-03, 3.224671290700398e-01,
                                        2.445134137142996e+00, 3.754408661907416e+00};

double LowerTailGuess(double p) {
  const double q = ExtendedToDouble(SqrtExtended(ExtendedFromDouble(-2.0 * LogDouble(p))));
  double num = kTail[0];
  for (int i = 1; i < 6; ++i) num = num * q + kTail[i];
  double den = kTailDenominator[0];
  for (int i = 1; i < 4; ++i) den = den * q + kTailDenominator[i];
  den = den * q + 1.0;
  return num / den;
}

}  // namespace

double PhiInverseGuess(double p) {
  constexpr double kLow = 0.02425;
  if (p < kLow) return LowerTailGuess(p);
  if (p > 1.0 - kLow) return -LowerTailGuess(1.0 - p);
  const double q = p - 0.5;
  const double r = q * q;
  double num = kCentral[0];
  for (int i = 1; i < 6; ++i) num = num * r + kCentral[i];
  double den = kCentralDenominator[0];
  for (int i = 1; i < 5; ++i) den = den * r + kCentralDenominator[i];
  den = den * r + 1.0;
  return num * q / den;
}

TypeRowVerdict PreciseTypeRowVerdict(const TypeStreamRow& row) {
  int v = TryVerdict<3>(row, false);
  if (v == kUndecided) v = TryVerdict<5>(row, false);
  if (v == kUndecided) v = TryVerdict<9>(row, false);
  if (v == kUndecided) v = TryVerdict<17>(row, true);
  return static_cast<TypeRowVerdict>(v);
}

double PreciseTypeStreamSample(const TypeStreamRow& row, std::uint64_t word, double zHint) {
  PreciseRowFigures figures(row);
  return figures.Sample(word, zHint);
}

// Each level's figures, computed when a sample first asks for them.
struct PreciseRowFigures::Levels {
  std::optional<RowBalls<3>> level3;
  std::optional<RowBalls<5>> level5;
  std::optional<RowBalls<9>> level9;
  std::optional<RowBalls<17>> level17;
};

PreciseRowFigures::PreciseRowFigures(const TypeStreamRow& row) : row_(row) {}

PreciseRowFigures::~PreciseRowFigures() = default;

template <int N>
const RowBalls<N>& PreciseRowFigures::At() {
  if (!levels_) levels_ = std::make_unique<Levels>();
  auto& level = [this]() -> std::optional<RowBalls<N>>& {
    if constexpr (N == 3) return levels_->level3;
    if constexpr (N == 5) return levels_->level5;
    if constexpr (N == 9) return levels_->level9;
    if constexpr (N == 17) return levels_->level17;
  }();
  if (!level) level = ComputeRow<N>(row_);
  return *level;
}

double PreciseRowFigures::Sample(std::uint64_t word, double zHint) {
  const TypeStreamRow& row = row_;
  double out = 0.0;
  if (TrySample<3>(row, *this, word, zHint, false, out) ||
      TrySample<5>(row, *this, word, zHint, false, out) ||
      TrySample<9>(row, *this, word, zHint, false, out) ||
      TrySample<17>(row, *this, word, zHint, true, out)) {
    return out;
  }
  // Not reached for sampleable rows: the last level always answers unless its balls are
  // useless, where the double nearest the row's point is the best left.
  return row.shift;
}

}  // namespace sampling
