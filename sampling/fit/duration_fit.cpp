#include "sampling/fit/duration_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "fit_arithmetic.h"
#include "normal_functions.h"
#include "profile_likelihood.h"
#include "shapiro_wilk.h"

namespace sampling {
namespace {

using fit::Exp;
using fit::Log;
using fit::Sqrt;

constexpr double kLn2 = 0.6931471805599453;
// The grid on which interior maxima are looked for: d = x(1) - shift from the range
// times 2^-40 (or far enough below x(1) that the shift differs from it) to the range
// times 2^24 (beyond, the lognormal is a normal to within the grid's resolution), in
// steps of a factor sqrt 2.
constexpr double kGridStep = 0.5 * kLn2;
constexpr int kGoldenSteps = 64;
constexpr double kFlatTolerance = 1e-9;
constexpr int kBisectionSteps = 60;
// The walk from the estimate to the ends of its interval.
constexpr double kIntervalStep = 0.25 * kLn2;
constexpr double kHalfChiSquare = 0.5 * kShiftIntervalChiSquare;
// Half the normal 97.5% quantile: the median's interval spans this many sqrt(n) ranks.
constexpr double kMedianRankHalfWidth = 0.5 * 1.959963984540054;

struct LogRange {
  double low;
  double high;
};

// ln d at the ends of the search: the shift stays below x(1) at the low end.
LogRange SearchRange(std::span<const double> sorted) {
  const double range = sorted.back() - sorted.front();
  const double magnitude = std::abs(sorted.front());
  const double low = std::max(range * 0x1p-40, magnitude * 0x1p-40);
  const double high = range * 0x1p24 + magnitude * 0x1p4;
  return {Log(low), Log(high)};
}

double Median(std::span<const double> sorted) {
  const std::size_t n = sorted.size();
  if (n % 2 == 1) return sorted[n / 2];
  return 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
}

// The distribution-free 95% interval of the median: the order statistics of ranks
// n/2 -+ 0.98 sqrt n (the normal approximation of the binomial), within the sample.
void MedianInterval(std::span<const double> sorted, DurationFit& fit) {
  const auto n = static_cast<double>(sorted.size());
  const double halfWidth = kMedianRankHalfWidth * Sqrt(n);
  const double lowRank = std::floor(0.5 * n - halfWidth);
  const double highRank = std::ceil(0.5 * n + 1.0 + halfWidth);
  const auto low = static_cast<std::size_t>(std::max(lowRank, 1.0));
  const auto high = static_cast<std::size_t>(std::min(highRank, n));
  fit.medianLow = sorted[low - 1];
  fit.medianHigh = sorted[high - 1];
}

double ShiftFromD(double minimum, double d) {
  const double shift = minimum - d;
  return shift < minimum ? shift : std::nextafter(minimum, -fit::kInfinity);
}

// The highest strict local maximum of lp(ln d) inside the search range, refined by a
// golden-section search in its grid bracket: ln d, or none.
std::optional<double> InteriorMaximum(fit::ProfileLikelihood& profile, LogRange range) {
  std::vector<double> t;
  std::vector<double> lp;
  for (int k = 0;; ++k) {
    const double tk = range.low + kGridStep * k;
    if (tk > range.high) break;
    t.push_back(tk);
    lp.push_back(profile.LogLikelihoodAt(Exp(tk)));
  }
  // Far out, lp flattens towards the normal distribution's log-likelihood, where
  // rounding alone makes bumps: a maximum must rise clearly above that limit.
  if (lp.size() < 3) return std::nullopt;
  const double limit = lp.back() + kFlatTolerance * (1.0 + std::abs(lp.back()));
  std::optional<std::size_t> best;
  for (std::size_t k = 1; k + 1 < lp.size(); ++k) {
    if (lp[k] > lp[k - 1] && lp[k] > lp[k + 1] && lp[k] > limit && (!best || lp[k] > lp[*best]))
      best = k;
  }
  if (!best) return std::nullopt;
  constexpr double kInverseGolden = 0.6180339887498949;
  double a = t[*best - 1];
  double b = t[*best + 1];
  double c = b - kInverseGolden * (b - a);
  double e = a + kInverseGolden * (b - a);
  double fc = profile.LogLikelihoodAt(Exp(c));
  double fe = profile.LogLikelihoodAt(Exp(e));
  for (int i = 0; i < kGoldenSteps; ++i) {
    if (fc >= fe) {
      b = e;
      e = c;
      fe = fc;
      c = b - kInverseGolden * (b - a);
      fc = profile.LogLikelihoodAt(Exp(c));
    } else {
      a = c;
      c = e;
      fc = fe;
      e = a + kInverseGolden * (b - a);
      fe = profile.LogLikelihoodAt(Exp(e));
    }
  }
  const double found = fc >= fe ? c : e;
  return std::max(found, t[*best - 1]);
}

// Where lp(ln d) crosses target between inside (lp above) and outside (lp below).
double Crossing(fit::ProfileLikelihood& profile, double inside, double outside, double target) {
  for (int i = 0; i < kBisectionSteps; ++i) {
    const double middle = 0.5 * (inside + outside);
    if (profile.LogLikelihoodAt(Exp(middle)) >= target) {
      inside = middle;
    } else {
      outside = middle;
    }
  }
  return 0.5 * (inside + outside);
}

// The connected part around the estimate of {shift : 2 (lp(estimate) - lp(shift)) <=
// 3.841}: walked from the estimate in steps of ln d, then bisected.
void ShiftInterval(fit::ProfileLikelihood& profile, std::span<const double> sorted, LogRange range,
                   double estimateLogD, DurationFit& fit) {
  const double minimum = sorted.front();
  const double target = profile.LogLikelihoodAt(Exp(estimateLogD)) - kHalfChiSquare;
  fit.hasShiftInterval = true;
  // Larger d, smaller shifts: open when lp stays above the target to the range's end.
  fit.shiftLow = {-fit::kInfinity, true};
  for (double t = estimateLogD;;) {
    const double next = t + kIntervalStep;
    if (next > range.high) break;
    if (profile.LogLikelihoodAt(Exp(next)) < target) {
      fit.shiftLow = {ShiftFromD(minimum, Exp(Crossing(profile, t, next, target))), false};
      break;
    }
    t = next;
  }
  // Smaller d, towards x(1): open at lp's local minimum, where lp turns to grow.
  double previous = profile.LogLikelihoodAt(Exp(estimateLogD));
  for (double t = estimateLogD;;) {
    const double next = t - kIntervalStep;
    const double lp = next < range.low ? fit::kInfinity : profile.LogLikelihoodAt(Exp(next));
    if (lp < target) {
      fit.shiftHigh = {ShiftFromD(minimum, Exp(Crossing(profile, t, next, target))), false};
      break;
    }
    if (lp > previous) {
      fit.shiftHigh = {ShiftFromD(minimum, Exp(t)), true};
      break;
    }
    previous = lp;
    t = next;
  }
}

// Sets mu and sigma of ln(x - shift) for a shift below x(1), and the Shapiro-Wilk test
// of those logarithms (location-free: the offsets L_i do).
void EstimatesAtShift(fit::ProfileLikelihood& profile, std::span<const double> sorted, double shift,
                      DurationFit& fit) {
  const fit::ProfileLikelihood::Point point = profile.At(sorted.front() - shift);
  fit.shift = shift;
  fit.mu = point.mu;
  fit.sigma = point.sigma;
  fit.shapiroWilkP = fit::ShapiroWilk(profile.Offsets()).pValue;
}

bool TwoParameter(std::span<const double> sorted, DurationFit& fit) {
  if (!(sorted.front() > 0.0)) {
    fit.notes |= kNoteNotPositive;
    return false;
  }
  std::vector<double> logs(sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) logs[i] = Log(sorted[i]);
  const double mean = fit::Mean(logs);
  fit.method = FitMethod::kTwoParameter;
  fit.shift = 0.0;
  fit.mu = mean;
  fit.sigma = Sqrt(fit::MomentsAbout(logs, mean).m2);
  fit.shapiroWilkP = fit::ShapiroWilk(logs).pValue;
  fit.hasShiftInterval = false;
  return true;
}

// (1 - exp(sigma e1 - sigma^2/2)) / sqrt(exp(sigma^2) - 1), which falls from -e1 at 0
// to 0: the moment equations' (mean - x(1)) / sd as a function of sigma.
double MomentRatio(double sigma, double e1) {
  return -fit::ExpMinusOne(sigma * e1 - 0.5 * sigma * sigma) /
         Sqrt(fit::ExpMinusOne(sigma * sigma));
}

// Cohen and Whitten's modified moments: the shift, or none without a solution.
std::optional<double> MomentShift(std::span<const double> sorted, double mean, double sd,
                                  double& sigma) {
  const double e1 = fit::ExpectedNormalMinimum(static_cast<std::int64_t>(sorted.size()));
  const double ratio = (mean - sorted.front()) / sd;
  double low = Log(1e-6);
  double high = Log(20.0);
  if (!(ratio < MomentRatio(Exp(low), e1)) || !(ratio > MomentRatio(Exp(high), e1)))
    return std::nullopt;
  for (int i = 0; i < kBisectionSteps; ++i) {
    const double middle = 0.5 * (low + high);
    if (MomentRatio(Exp(middle), e1) > ratio) {
      low = middle;
    } else {
      high = middle;
    }
  }
  sigma = Exp(0.5 * (low + high));
  const double shift = mean - sd / Sqrt(fit::ExpMinusOne(sigma * sigma));
  return shift < sorted.front() ? shift : std::nextafter(sorted.front(), -fit::kInfinity);
}

}  // namespace

std::string_view FitMethodName(FitMethod method) {
  switch (method) {
    case FitMethod::kAuto:
      return "auto";
    case FitMethod::kLocalMl:
      return "local-ml";
    case FitMethod::kMoments:
      return "moments";
    case FitMethod::kTwoParameter:
      return "two-parameter";
  }
  return "auto";
}

std::optional<FitMethod> ParseFitMethod(std::string_view text) {
  for (const FitMethod method :
       {FitMethod::kAuto, FitMethod::kLocalMl, FitMethod::kMoments, FitMethod::kTwoParameter}) {
    if (text == FitMethodName(method)) return method;
  }
  return std::nullopt;
}

std::string FitNoteText(unsigned notes) {
  static constexpr std::array<std::pair<unsigned, std::string_view>, 8> kTexts = {{
      {kNoteTooFew, "fewer than 3 observations: not fitted"},
      {kNoteNotPositive, "a duration <= 0 and no shifted fit: not fitted"},
      {kNoteFewObservations, "fewer than 30 observations: the shift is unreliable"},
      {kNoteAllEqual, "all observations equal"},
      {kNoteLowSkewness, "skewness <= 0.35: no shift"},
      {kNoteNoInteriorMaximum, "no interior maximum of the profile likelihood"},
      {kNoteNoMomentSolution, "the moment equations have no solution"},
      {kNoteFallback, "two-parameter fallback taken"},
  }};
  std::string text;
  for (const auto& [note, noteText] : kTexts) {
    if ((notes & note) == 0) continue;
    if (!text.empty()) text += "; ";
    text += noteText;
  }
  return text;
}

DurationFit FitDurations(std::span<double> durations, FitMethod method) {
  DurationFit fit;
  fit.n = durations.size();
  fit.shapiroWilkP = fit::kNaN;
  if (durations.empty()) {
    fit.notes |= kNoteTooFew;
    return fit;
  }
  std::sort(durations.begin(), durations.end());
  const std::span<const double> sorted = durations;
  const double mean = fit::Mean(sorted);
  const fit::CentralMoments moments = fit::MomentsAbout(sorted, mean);
  const auto n = static_cast<double>(sorted.size());
  fit.minimum = sorted.front();
  fit.median = Median(sorted);
  fit.mean = mean;
  fit.sd = sorted.size() > 1 ? Sqrt(moments.m2 * (n / (n - 1.0))) : 0.0;
  fit.skewness = moments.m2 > 0.0 ? moments.m3 / (moments.m2 * Sqrt(moments.m2)) : 0.0;
  MedianInterval(sorted, fit);
  if (sorted.size() < kMinimumFitSize) {
    fit.notes |= kNoteTooFew;
    return fit;
  }
  if (sorted.size() < kReliableShiftSize) fit.notes |= kNoteFewObservations;
  if (!(sorted.back() > sorted.front())) {
    fit.notes |= kNoteAllEqual;
    fit.fitted = TwoParameter(sorted, fit);
    return fit;
  }
  const auto fallBack = [&](unsigned why) {
    fit.notes |= why;
    fit.fitted = TwoParameter(sorted, fit);
    return fit;
  };
  if (method == FitMethod::kTwoParameter) return fallBack(kNoteNone);
  if (method == FitMethod::kAuto && fit.skewness <= kShiftSkewnessThreshold)
    return fallBack(kNoteLowSkewness);
  fit::ProfileLikelihood profile(sorted);
  const LogRange range = SearchRange(sorted);
  if (method == FitMethod::kMoments) {
    double sigma = 0.0;
    const std::optional<double> shift = MomentShift(sorted, mean, fit.sd, sigma);
    if (!shift) return fallBack(kNoteNoMomentSolution | kNoteFallback);
    fit.method = FitMethod::kMoments;
    const double logD = Log(sorted.front() - *shift);
    if (logD >= range.low && logD <= range.high) ShiftInterval(profile, sorted, range, logD, fit);
    EstimatesAtShift(profile, sorted, *shift, fit);
    // The moment estimator's own mu and sigma, which its shift came with.
    fit.sigma = sigma;
    fit.mu = Log(mean - *shift) - 0.5 * sigma * sigma;
    fit.fitted = true;
    return fit;
  }
  const std::optional<double> logD = InteriorMaximum(profile, range);
  if (!logD) return fallBack(kNoteNoInteriorMaximum | kNoteFallback);
  fit.method = FitMethod::kLocalMl;
  const double shift = ShiftFromD(sorted.front(), Exp(*logD));
  ShiftInterval(profile, sorted, range, Log(sorted.front() - shift), fit);
  EstimatesAtShift(profile, sorted, shift, fit);
  fit.fitted = true;
  return fit;
}

}  // namespace sampling
