#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fast_type_kernels.h"
#include "precise_type_sample.h"
#include "sampling/numerics/double_kernels.h"
#include "sampling/type_stream/type_stream.h"
#include "type_stream_lanes.h"

namespace sampling {
namespace {

constexpr double kCap = 2147483647.0;
// 10^-6 as the double nearest and the double nearest the rest.
constexpr DoubleDouble kMillionth = {0x1.0c6f7a0b5ed8dp-20, 0x1.b5a63f9a49c2cp-75};
// ln sqrt(2 pi), the same way.
constexpr DoubleDouble kLogSqrtTwoPi = {0x1.d67f1c864beb5p-1, -0x1.65b5a1b7ff5dfp-55};

bool Finite(double v) { return v - v == 0.0; }

// The largest double below maximum (finite or +infinity).
double Below(double maximum) {
  if (maximum == 0.0) return -std::bit_cast<double>(std::uint64_t{1});
  const auto bits = std::bit_cast<std::uint64_t>(maximum);
  return std::bit_cast<double>(maximum > 0 ? bits - 1 : bits + 1);
}

SAMPLING_ALWAYS_INLINE double KeepBelowMaximum(double sample, double maximum) {
  return sample < maximum ? sample : Below(maximum);
}

// a * b for double-doubles, within 2^-103 |a b|.
SAMPLING_ALWAYS_INLINE DoubleDouble Multiply(DoubleDouble a, DoubleDouble b) {
  DoubleDouble p = TwoProduct(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return FastTwoSum(p.hi, p.lo);
}

// The double nearest y = yHigh + yLow (normalised) when every real within error of it
// rounds alike: the exact value then lies strictly between the midpoints around yHigh.
// The spacing below |yHigh| is never wider than the one above it, so half of it serves
// on either side (a power of two, the only place they differ, is rarely a sample).
SAMPLING_ALWAYS_INLINE bool DecideRoundingFast(DoubleDouble y, double error, double& out) {
  const double a = Magnitude(y.hi);
  if (!(a >= 0x1p-960 && a <= 0x1p1000)) return false;
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const double half = 0.5 * (a - std::bit_cast<double>(bits - 1));
  // The sum rounds by at most 2^-52 of itself: the factor keeps the test on the safe side.
  if (!((Magnitude(y.lo) + error) * (1.0 + 0x1p-40) < half)) return false;
  out = y.hi;
  return true;
}

// The double nearest shift + exp(x) for x = x.hi + x.lo within xError: exp within its
// bound, the sum within 2^-103 of its operands.
SAMPLING_ALWAYS_INLINE bool FinalStepFast(double shift, DoubleDouble x, double xError,
                                          double& out) {
  if (x.hi < -650.0) {
    // exp(x) < e^-746 < 2^-1076: below half the spacing of doubles anywhere; exp(x) <
    // e^-649 < 2^-936: below half the spacing at |shift| >= 2^-800.
    if (x.hi + xError < -746.0 || (x.hi + xError < -649.0 && Magnitude(shift) >= 0x1p-800)) {
      out = shift == 0.0 ? 0.0 : shift;
      return true;
    }
    return false;
  }
  if (!(x.hi <= 30.0 && xError <= 0x1p-30)) return false;
  const DoubleDouble e = ExpAccurate(x.hi, x.lo);
  const DoubleDouble sum = TwoSum(shift, e.hi);
  const DoubleDouble y = FastTwoSum(sum.hi, sum.lo + e.lo);
  const double error =
      e.hi * (kExpAccurateError + xError * 1.01) * 1.01 + (Magnitude(shift) + e.hi) * 0x1p-103;
  return DecideRoundingFast(y, error, out);
}

// The fast figures of a row with sigma > 0: t = (ln c - mu) / s, F and 1 - F with bounds
// on their errors, and whether F < 1e-6 is certain either way (verdict) or not
// (kUndecided).
constexpr int kUndecided = -1;

struct FastRow {
  DoubleDouble kept;
  double keptError = 0.0;
  DoubleDouble excess;
  double excessError = 0.0;
  int verdict = kUndecided;
  bool usable = false;
  // t past the table of Phi: 1 - F is still to come from Mills' ratio (FinishUpperTail),
  // whose slow chain of divisions rows then take together.
  bool tailPending = false;
  DoubleDouble t;
  double tError = 0.0;
};

// The denominator v = t + 1/(t + 2/(t + ...)) of Laplace's continued fraction for the
// Mills ratio R(t) = 1/v from depth 40, evaluated upward, for each of n values of t: four
// at a time, so that their divisions overlap (each value's steps are the same operations
// as alone).
void MillsDenominators(const double* t, double* v, std::size_t n) {
  constexpr std::size_t kWays = 4;
  for (std::size_t at = 0; at < n; at += kWays) {
    double tt[kWays];
    double vv[kWays];
    for (std::size_t j = 0; j < kWays; ++j) tt[j] = t[at + j < n ? at + j : at];
    for (std::size_t j = 0; j < kWays; ++j) vv[j] = tt[j];
    for (int k = 40; k >= 1; --k) {
      for (std::size_t j = 0; j < kWays; ++j) vv[j] = tt[j] + static_cast<double>(k) / vv[j];
    }
    for (std::size_t j = 0; j < kWays && at + j < n; ++j) v[at + j] = vv[j];
  }
}

// 1 - F = Phi(-t) for t > 10.15: phi(t) R(t), Laplace's continued fraction for the Mills
// ratio R(t) = 1/v (MillsDenominators; its truncation far below 2^-60 for t > 10), with
// one rounding of 2^-53 per level that the positive fractions do not amplify: within
// 2^-46 with phi's 2^-63; past t = 36 it is below 2^-941 and v is not used.
void UpperTail(DoubleDouble t, double v, DoubleDouble& excess, double& error) {
  if (t.hi > 36.0) {
    excess = {0.0, 0.0};
    error = 0x1p-930;
    return;
  }
  const DoubleDouble square = TwoProduct(t.hi, t.hi);
  const DoubleDouble half = {0.5 * square.hi, 0.5 * square.lo + t.hi * t.lo};
  const DoubleDouble exponent = TwoSum(-half.hi, -kLogSqrtTwoPi.hi);
  const DoubleDouble density =
      ExpAccurate(exponent.hi, exponent.lo + (-half.lo - kLogSqrtTwoPi.lo));
  excess = {density.hi / v, 0.0};
  error = excess.hi * 0x1p-46;
}

// F = 1 - excess for t > 0, where F > 1/2 - 2^-30.
void KeptFromExcess(FastRow& f) {
  f.kept = TwoSum(1.0, -f.excess.hi);
  f.kept = FastTwoSum(f.kept.hi, f.kept.lo - f.excess.lo);
  f.keptError = f.excessError + 0x1p-104;
  f.verdict = static_cast<int>(TypeRowVerdict::kSampleable);
}

// The rest of FastFromDeviation for a pending tail, v = MillsDenominators of f.t.hi.
void FinishUpperTail(FastRow& f, double v) {
  UpperTail(f.t, v, f.excess, f.excessError);
  f.excessError += f.excess.hi * f.tError * (f.t.hi + 0.25) * 1.02;
  KeptFromExcess(f);
  f.usable = true;
  f.tailPending = false;
}

// The fast figures of a row (sigma > 0) in stages, which the rows of a group take one
// stage at a time so that their long chains overlap: whether the row is in their range
// (FastInRange), t = (ln c - mu) / s from y0 = LogDouble(c), ln c within 2^-46
// (RowDeviation, in vector lanes for a group), then F and 1 - F (FastFromDeviation).
bool FastInRange(const TypeStreamRow& row) {
  return row.cHigh >= 0x1p-900 && row.sigma >= 0x1p-1000 && row.sigma <= 0x1p900 &&
         Magnitude(row.mu) <= 0x1p900;
}

struct RowDeviationFigures {
  DoubleDouble t;
  double tError = 0.0;
};

SAMPLING_ALWAYS_INLINE RowDeviationFigures RowDeviation(const TypeStreamRow& row, double y0) {
  // ln c = y0 + ln(1 + d), d = c exp(-y0) - 1 with y0 within 2^-46 of ln c: d is within
  // 2^-71.9 (exp's bound and the product's roundings), ln(1 + d) = d - d^2/2 within 2^-130.
  const DoubleDouble e = ExpAccurate(-y0, 0.0);
  DoubleDouble product = TwoProduct(row.cHigh, e.hi);
  product.lo += row.cHigh * e.lo + row.cLow * e.hi;
  const double d = (product.hi - 1.0) + product.lo;  // the first difference is exact
  DoubleDouble lnc = TwoSum(y0, d);
  lnc = FastTwoSum(lnc.hi, lnc.lo - 0.5 * d * d);
  const double lncError = 0x1.6a09e667f3bcdp-72;  // 2^-71.5
  // t = (ln c - mu) / s in double-double.
  DoubleDouble numerator = TwoSum(lnc.hi, -row.mu);
  numerator = FastTwoSum(numerator.hi, numerator.lo + lnc.lo);
  const double numeratorError = lncError + (Magnitude(lnc.hi) + Magnitude(row.mu)) * 0x1p-103;
  const double tHigh = numerator.hi / row.sigma;
  DoubleDouble t = {tHigh, 0.0};
  double tError = 0x1p1000;
  if (Finite(tHigh) && Magnitude(tHigh) < 0x1p60) {
    const DoubleDouble back = TwoProduct(tHigh, row.sigma);
    const double tLow = (((numerator.hi - back.hi) - back.lo) + numerator.lo) / row.sigma;
    t = FastTwoSum(tHigh, tLow);
    tError = numeratorError / row.sigma * 1.001 + Magnitude(t.hi) * 0x1p-100;
  } else if (Magnitude(numerator.hi) > 2.0 * numeratorError) {
    t.hi = numerator.hi > 0 ? 1e300 : -1e300;  // |t| > 2^59 whatever its error
    tError = 0.0;
  }
  return {t, tError};
}

SAMPLING_ALWAYS_INLINE FastRow FastFromDeviation(DoubleDouble t, double tError) {
  FastRow f;
  if (t.hi - tError > 36.0) {  // 1 - F < 2^-941
    f.excess = {0.0, 0.0};
    f.excessError = 0x1p-930;
    f.kept = {1.0, 0.0};
    f.keptError = 0x1p-930;
    f.verdict = static_cast<int>(TypeRowVerdict::kSampleable);
    f.usable = true;
    return f;
  }
  if (t.hi + tError < -10.0) {  // F < Phi(-10) < 1e-23
    f.verdict = static_cast<int>(TypeRowVerdict::kChanceTooSmall);
    return f;
  }
  if (!(tError <= 0x1p-6 && Magnitude(t.hi) * tError <= 0x1p-6)) return f;
  // Phi on t +- tError moves by at most phi(t) tError e^(|t| tError) < 1.02 phi(t) tError;
  // past 10, 1 - F = Q(t) moves by a factor within e^(tError (t + 1/t)) (Mills' ratio).
  if (t.hi > 0.0) {
    if (t.hi > kPhiTableLast / kPhiTableStep) {
      f.tailPending = true;
      f.t = t;
      f.tError = tError;
      return f;
    }
    LowerPhi at;
    if (!LowerPhiFast(-t.hi, -t.lo, at)) return f;
    f.excess = at.cdf;
    f.excessError = at.error + at.density * tError * 1.02;
    KeptFromExcess(f);
  } else {
    LowerPhi at;
    if (!LowerPhiFast(t.hi, t.lo, at)) return f;
    f.kept = at.cdf;
    f.keptError = at.error + at.density * tError * 1.02;
    f.excess = TwoSum(1.0, -f.kept.hi);
    f.excess = FastTwoSum(f.excess.hi, f.excess.lo - f.kept.lo);
    f.excessError = f.keptError + 0x1p-104;
    const double difference = (f.kept.hi - kMillionth.hi) + (f.kept.lo - kMillionth.lo);
    const double margin = f.keptError * 1.01 + f.kept.hi * 0x1p-100;
    if (difference > margin) f.verdict = static_cast<int>(TypeRowVerdict::kSampleable);
    if (difference < -margin) f.verdict = static_cast<int>(TypeRowVerdict::kChanceTooSmall);
  }
  f.usable = true;
  return f;
}

// The point of a row with sigma = 0: whether exp(mu) < c is certain, and the sample.
int PointVerdictFast(const TypeStreamRow& row) {
  if (row.mu == 0.0) return kUndecided;  // exactly 1: the precise path compares exactly
  if (row.mu > 22.0) return static_cast<int>(TypeRowVerdict::kPointAbove);
  if (row.mu < -746.0) return static_cast<int>(TypeRowVerdict::kSampleable);
  if (row.mu < -650.0) return kUndecided;
  const DoubleDouble e = ExpAccurate(row.mu, 0.0);
  const double difference = (e.hi - row.cHigh) + (e.lo - row.cLow);
  const double margin = e.hi * kExpAccurateError * 1.01 + (e.hi + row.cHigh) * 0x1p-100;
  if (difference > margin) return static_cast<int>(TypeRowVerdict::kPointAbove);
  if (difference < -margin) return static_cast<int>(TypeRowVerdict::kSampleable);
  return kUndecided;
}

// One sample of a row with sigma > 0 and usable fast figures, in stages. The lanes
// (type_stream_lanes.cpp) repeat them for a vector of samples at once.
struct FastSample {
  DoubleDouble target;  // uF, or 1 - uF in the upper half
  double targetError;
  bool upper;
  bool decided;
  double start;
  LowerPhi at;
  double result = 0.0;
  double zHint = kNoHint;  // PhiInverse(uF) within 2^-50, once known
};

SAMPLING_ALWAYS_INLINE void TargetStage(const TypeStreamRow& row, std::uint64_t word,
                                        FastSample& s) {
  // u = (2m + 1) / 2^54 = m 2^-53 + 2^-54 exactly.
  const DoubleDouble u =
      TwoSum(static_cast<double>(static_cast<std::int64_t>(word >> 11)) * 0x1p-53, 0x1p-54);
  const DoubleDouble product = Multiply(u, {row.keptChanceHigh, row.keptChanceLow});
  s.upper = product.hi > 0.5;
  if (!s.upper) {
    s.target = product;
    s.targetError = u.hi * row.keptChanceError + product.hi * 0x1p-103;
    return;
  }
  // 1 - uF = (1 - u) + u (1 - F); 1 - u.hi is exact (u > 1/2).
  const DoubleDouble rest = TwoSum(1.0 - u.hi, -u.lo);
  const DoubleDouble part = Multiply(u, {row.excessHigh, row.excessLow});
  const DoubleDouble sum = TwoSum(rest.hi, part.hi);
  s.target = FastTwoSum(sum.hi, sum.lo + (rest.lo + part.lo));
  s.targetError = u.hi * row.excessError + s.target.hi * 0x1p-103;
}

SAMPLING_ALWAYS_INLINE void StartStage(FastSample& s) { s.start = LowerInverseStart(s.target.hi); }

SAMPLING_ALWAYS_INLINE void PhiStage(FastSample& s) {
  s.decided = LowerPhiFast(s.start, 0.0, s.at);
}

SAMPLING_ALWAYS_INLINE void FinalStage(const TypeStreamRow& row, FastSample& s) {
  LowerInverse inverse;
  if (!s.decided || !LowerInverseStep(s.target, s.targetError, s.start, s.at, inverse)) {
    s.decided = false;
    return;
  }
  const DoubleDouble z = s.upper ? DoubleDouble{-inverse.w.hi, -inverse.w.lo} : inverse.w;
  s.zHint = z.hi;
  // x = mu + s z within s zError and 2^-103 of its parts.
  DoubleDouble scaled = TwoProduct(row.sigma, z.hi);
  scaled.lo += row.sigma * z.lo;
  const DoubleDouble sum = TwoSum(row.mu, scaled.hi);
  const DoubleDouble x = FastTwoSum(sum.hi, sum.lo + scaled.lo);
  const double xError =
      row.sigma * inverse.error + (Magnitude(row.mu) + Magnitude(scaled.hi)) * 0x1p-103;
  s.decided = FinalStepFast(row.shift, x, xError, s.result);
}

SAMPLING_ALWAYS_INLINE bool SampleFast(const TypeStreamRow& row, std::uint64_t word, double& out,
                                       double& zHint) {
  FastSample s;
  TargetStage(row, word, s);
  StartStage(s);
  PhiStage(s);
  FinalStage(row, s);
  out = s.result;
  zHint = s.zHint;
  return s.decided;
}

}  // namespace

namespace {

// PrepareTypeStreamRow up to the fast figures: true with the verdict when the row is
// decided without them, else false (sigma > 0) with the row's numbers set.
bool StartRow(double mu, double sigma, double shift, double maxDuration, TypeStreamRow& row,
              TypeRowVerdict& verdict) {
  row = TypeStreamRow{};
  // Numbers as parsed are finite; anything else has no room to sample in.
  if (!Finite(mu) || !Finite(sigma) || !Finite(shift) || maxDuration != maxDuration) {
    verdict = TypeRowVerdict::kNoRoom;
    return true;
  }
  row.mu = mu;
  row.sigma = sigma < 0 ? -sigma : sigma;
  row.shift = shift;
  row.maxDuration = maxDuration;
  // maximum - shift exactly as high + low (Knuth's sum); high has its sign.
  const DoubleDouble room = TwoSum(maxDuration, -shift);
  if (!(room.hi > 0.0)) {
    verdict = TypeRowVerdict::kNoRoom;
    return true;
  }
  if (room.hi > kCap || (room.hi == kCap && room.lo > 0.0)) {
    row.cHigh = kCap;
  } else {
    row.cHigh = room.hi;
    row.cLow = room.lo;
  }
  if (row.sigma == 0.0) {
    int point = PointVerdictFast(row);
    if (point == kUndecided) point = static_cast<int>(PreciseTypeRowVerdict(row));
    if (point == static_cast<int>(TypeRowVerdict::kSampleable)) {
      double sample = 0.0;
      if (!FinalStepFast(shift, {mu, 0.0}, 0.0, sample)) sample = PreciseTypeStreamSample(row, 0);
      row.pointSample = KeepBelowMaximum(sample, maxDuration);
    }
    verdict = static_cast<TypeRowVerdict>(point);
    return true;
  }
  return false;
}

TypeRowVerdict FinishRow(const FastRow& f, TypeStreamRow& row) {
  if (f.usable) {
    row.fast = true;
    row.keptChanceHigh = f.kept.hi;
    row.keptChanceLow = f.kept.lo;
    row.keptChanceError = f.keptError;
    row.excessHigh = f.excess.hi;
    row.excessLow = f.excess.lo;
    row.excessError = f.excessError;
  }
  if (f.verdict != kUndecided) return static_cast<TypeRowVerdict>(f.verdict);
  return PreciseTypeRowVerdict(row);
}

}  // namespace

void TypeRowDeviationOne(double cHigh, double cLow, double mu, double sigma, double& tHigh,
                         double& tLow, double& tError) {
  TypeStreamRow row;
  row.cHigh = cHigh;
  row.cLow = cLow;
  row.mu = mu;
  row.sigma = sigma;
  const RowDeviationFigures deviation = RowDeviation(row, LogDouble(cHigh));
  tHigh = deviation.t.hi;
  tLow = deviation.t.lo;
  tError = deviation.tError;
}

TypeRowVerdict PrepareTypeStreamRow(double mu, double sigma, double shift, double maxDuration,
                                    TypeStreamRow& row) {
  FastRow f;
  TypeRowVerdict verdict = TypeRowVerdict::kNoRoom;
  if (StartRow(mu, sigma, shift, maxDuration, row, verdict)) return verdict;
  if (FastInRange(row)) {
    const RowDeviationFigures deviation = RowDeviation(row, LogDouble(row.cHigh));
    f = FastFromDeviation(deviation.t, deviation.tError);
  }
  if (f.tailPending) {
    double v = 0.0;
    MillsDenominators(&f.t.hi, &v, 1);
    FinishUpperTail(f, v);
  }
  return FinishRow(f, row);
}

void PrepareTypeStreamRows(const TypeRowNumbers* numbers, std::size_t n, double maxDuration,
                           TypeStreamRow* rows, TypeRowVerdict* verdicts) {
  // In groups, a stage at a time, the rows' deviations in vector lanes; the rows whose
  // tails are pending take their divisions together.
  constexpr std::size_t kGroup = 16;
  FastRow fast[kGroup];
  bool started[kGroup];
  std::size_t inRange[kGroup];
  double cHigh[kGroup];
  double cLow[kGroup];
  double mu[kGroup];
  double sigma[kGroup];
  double tHigh[kGroup];
  double tLow[kGroup];
  double tError[kGroup];
  std::size_t pending[kGroup];
  double t[kGroup];
  double v[kGroup];
  for (std::size_t at = 0; at < n; at += kGroup) {
    const std::size_t size = n - at < kGroup ? n - at : kGroup;
    TypeStreamRow* const group = rows + at;
    std::size_t ranged = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const TypeRowNumbers& row = numbers[at + i];
      fast[i] = FastRow{};
      started[i] = !StartRow(row.mu, row.sigma, row.shift, maxDuration, group[i], verdicts[at + i]);
      if (started[i] && FastInRange(group[i])) inRange[ranged++] = i;
    }
    for (std::size_t k = 0; k < ranged; ++k) {
      const TypeStreamRow& row = group[inRange[k]];
      cHigh[k] = row.cHigh;
      cLow[k] = row.cLow;
      mu[k] = row.mu;
      sigma[k] = row.sigma;
    }
    TypeRowDeviationsFast({cHigh, cLow, mu, sigma, tHigh, tLow, tError},
                          static_cast<std::int32_t>(ranged));
    for (std::size_t k = 0; k < ranged; ++k) {
      fast[inRange[k]] = FastFromDeviation({tHigh[k], tLow[k]}, tError[k]);
    }
    std::size_t tails = 0;
    for (std::size_t k = 0; k < ranged; ++k) {
      const std::size_t i = inRange[k];
      if (fast[i].tailPending) {
        pending[tails] = i;
        t[tails] = fast[i].t.hi;
        ++tails;
      }
    }
    MillsDenominators(t, v, tails);
    for (std::size_t j = 0; j < tails; ++j) FinishUpperTail(fast[pending[j]], v[j]);
    for (std::size_t i = 0; i < size; ++i) {
      if (started[i]) verdicts[at + i] = FinishRow(fast[i], group[i]);
    }
  }
}

double TypeStreamSample(const TypeStreamRow& row, std::uint64_t word) {
  if (row.sigma == 0.0) return row.pointSample;
  double sample = 0.0;
  double zHint = kNoHint;
  if (!row.fast || !SampleFast(row, word, sample, zHint)) {
    sample = PreciseTypeStreamSample(row, word, zHint);
  }
  return KeepBelowMaximum(sample, row.maxDuration);
}

bool TypeStreamSampleFastOne(const TypeStreamRow& row, std::uint64_t word, double& sample,
                             double& zHint) {
  zHint = kNoHint;
  return SampleFast(row, word, sample, zHint);
}

bool TypeStreamSampleFast(const TypeStreamRow& row, std::uint64_t word, double& sample) {
  if (row.sigma == 0.0) {
    sample = row.pointSample;
    return true;
  }
  double zHint = kNoHint;
  if (!row.fast || !SampleFast(row, word, sample, zHint)) return false;
  sample = KeepBelowMaximum(sample, row.maxDuration);
  return true;
}

void DrawTypeStreamSamples(const TypeStreamRow& row, std::uint64_t seed, std::uint32_t replication,
                           std::uint64_t typeKey, std::uint64_t first, std::int32_t count,
                           double* out) {
  constexpr std::int32_t kBlock = 1024;
  std::uint64_t words[kBlock];
  double zHint[kBlock];
  PreciseRowFigures precise(row);
  for (std::int32_t done = 0; done < count; done += kBlock) {
    const std::int32_t n = count - done < kBlock ? count - done : kBlock;
    double* values = out + done;
    if (row.sigma == 0.0) {
      for (std::int32_t i = 0; i < n; ++i) values[i] = row.pointSample;
      continue;
    }
    TypeStreamWords(seed, replication, typeKey, first + static_cast<std::uint64_t>(done), n, words);
    if (!row.fast) {
      for (std::int32_t i = 0; i < n; ++i) {
        values[i] = KeepBelowMaximum(precise.Sample(words[i], kNoHint), row.maxDuration);
      }
      continue;
    }
    // The lanes' fast path, then the precise path where it left a sample undecided.
    TypeStreamSamplesFast(row, words, n, values, zHint);
    for (std::int32_t i = 0; i < n; ++i) {
      const double sample = values[i] == values[i] ? values[i] : precise.Sample(words[i], zHint[i]);
      values[i] = KeepBelowMaximum(sample, row.maxDuration);
    }
  }
}

namespace {

// Samples of rows that share lanes (SharesLanes), gathered until the batch is full and
// then drawn together: the fast path for all, the precise one where it left a sample.
class LaneBatch {
 public:
  static constexpr std::int32_t kSamples = 256;

  LaneBatch(std::uint64_t seed, std::uint32_t replication)
      : seed_(seed), replication_(replication) {}

  bool Fits(std::int32_t count) const { return size_ + count <= kSamples; }

  void Add(const TypeStreamDraw& draw) {
    TypeStreamWords(seed_, replication_, draw.typeKey, draw.first, draw.count, words_ + size_);
    for (std::int32_t i = 0; i < draw.count; ++i) SetFigures(size_ + i, *draw.row);
    members_[memberCount_++] = {&draw, size_};
    size_ += draw.count;
  }

  void Draw() {
    if (size_ == 0) return;
    // The last vector's lanes past the samples take the last row's figures.
    const TypeStreamRow& last = *members_[memberCount_ - 1].draw->row;
    for (std::int32_t k = size_; k < size_ + kLaneRowsPadding; ++k) {
      SetFigures(k, last);
      words_[k] = 0;
    }
    const TypeStreamLaneRows rows{keptChanceHigh_,
                                  keptChanceLow_,
                                  keptChanceError_,
                                  excessHigh_,
                                  excessLow_,
                                  excessError_,
                                  mu_,
                                  sigma_,
                                  shift_};
    TypeStreamSamplesFastOfRows(rows, words_, size_, sample_, zHint_);
    for (std::int32_t m = 0; m < memberCount_; ++m) {
      const TypeStreamDraw& draw = *members_[m].draw;
      const TypeStreamRow& row = *draw.row;
      const std::int32_t at = members_[m].at;
      std::optional<PreciseRowFigures> precise;
      for (std::int32_t i = 0; i < draw.count; ++i) {
        double sample = sample_[at + i];
        if (sample != sample) {
          if (!precise) precise.emplace(row);
          sample = precise->Sample(words_[at + i], zHint_[at + i]);
        }
        draw.out[i] = KeepBelowMaximum(sample, row.maxDuration);
      }
    }
    size_ = 0;
    memberCount_ = 0;
  }

 private:
  void SetFigures(std::int32_t k, const TypeStreamRow& row) {
    keptChanceHigh_[k] = row.keptChanceHigh;
    keptChanceLow_[k] = row.keptChanceLow;
    keptChanceError_[k] = row.keptChanceError;
    excessHigh_[k] = row.excessHigh;
    excessLow_[k] = row.excessLow;
    excessError_[k] = row.excessError;
    mu_[k] = row.mu;
    sigma_[k] = row.sigma;
    shift_[k] = row.shift;
  }

  struct Member {
    const TypeStreamDraw* draw;
    std::int32_t at;  // its first sample in the batch
  };
  static constexpr std::int32_t kRoom = kSamples + kLaneRowsPadding;

  const std::uint64_t seed_;
  const std::uint32_t replication_;
  std::int32_t size_ = 0;
  std::int32_t memberCount_ = 0;
  Member members_[kSamples];
  std::uint64_t words_[kRoom];
  double keptChanceHigh_[kRoom];
  double keptChanceLow_[kRoom];
  double keptChanceError_[kRoom];
  double excessHigh_[kRoom];
  double excessLow_[kRoom];
  double excessError_[kRoom];
  double mu_[kRoom];
  double sigma_[kRoom];
  double shift_[kRoom];
  double sample_[kRoom];
  double zHint_[kRoom];
};

}  // namespace

void DrawTypeStreamSamplesOfRows(const TypeStreamDraw* draws, std::size_t n, std::uint64_t seed,
                                 std::uint32_t replication) {
  // Rows of more samples fill most of their vectors alone.
  constexpr std::int32_t kSharedUpTo = LaneBatch::kSamples / 4;
  LaneBatch batch(seed, replication);
  for (std::size_t d = 0; d < n; ++d) {
    const TypeStreamDraw& draw = draws[d];
    if (draw.count <= 0) continue;
    if (draw.count > kSharedUpTo || !SharesLanes(*draw.row)) {
      DrawTypeStreamSamples(*draw.row, seed, replication, draw.typeKey, draw.first, draw.count,
                            draw.out);
      continue;
    }
    if (!batch.Fits(draw.count)) batch.Draw();
    batch.Add(draw);
  }
  batch.Draw();
}

}  // namespace sampling
