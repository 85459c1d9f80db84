#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sampling {

// How the three parameters of a type's shifted lognormal are estimated.
enum class FitMethod {
  kAuto,          // local-ml when the durations are skewed (g1 > 0.35), else two-parameter
  kLocalMl,       // the shift at the highest interior maximum of the profile likelihood
  kMoments,       // Cohen and Whitten's modified moment estimator
  kTwoParameter,  // shift 0
};

// "auto", "local-ml", "moments", "two-parameter".
std::string_view FitMethodName(FitMethod method);
std::optional<FitMethod> ParseFitMethod(std::string_view text);

// Below this many observations a type is not fitted; below kReliableShiftSize it is,
// with a warning.
inline constexpr std::size_t kMinimumFitSize = 3;
inline constexpr std::size_t kReliableShiftSize = 30;
// Skewness at or below which auto takes the two-parameter lognormal (May et al.).
inline constexpr double kShiftSkewnessThreshold = 0.35;
// 2 (lp(estimate) - lp(shift)) at most this for a shift inside its 95% interval.
inline constexpr double kShiftIntervalChiSquare = 3.841;

// Why a fit is as it is; several may hold.
enum FitNote : unsigned {
  kNoteNone = 0,
  kNoteFewObservations = 1u << 0,    // fewer than kReliableShiftSize
  kNoteLowSkewness = 1u << 1,        // auto: skewness <= 0.35, two-parameter taken
  kNoteNoInteriorMaximum = 1u << 2,  // the profile likelihood has no interior maximum
  kNoteNoMomentSolution = 1u << 3,   // the moment equations have no solution
  kNoteFallback = 1u << 4,           // the method asked for gave way to two-parameter
  kNoteTooFew = 1u << 5,             // fewer than kMinimumFitSize: not fitted
  kNoteNotPositive = 1u << 6,        // a duration <= 0 rules out the two-parameter fit
  kNoteAllEqual = 1u << 7,           // every observation the same: sigma 0
};

// One end of an interval; open when it reaches minus infinity or, for the shift's upper
// end, the profile likelihood's local minimum below the smallest observation.
struct IntervalEnd {
  double value = 0.0;
  bool open = false;
};

// The estimates and the report's figures for one type's durations.
struct DurationFit {
  bool fitted = false;
  std::size_t n = 0;
  FitMethod method = FitMethod::kTwoParameter;  // the one the estimates come from
  double mu = 0.0;
  double sigma = 0.0;
  double shift = 0.0;
  // The durations' figures: central moments with divisor n, sd with divisor n - 1.
  double minimum = 0.0;
  double median = 0.0;
  double mean = 0.0;
  double sd = 0.0;
  double skewness = 0.0;
  // The shift's 95% profile-likelihood interval; none for the two-parameter fit.
  bool hasShiftInterval = false;
  IntervalEnd shiftLow;
  IntervalEnd shiftHigh;
  // The median duration's distribution-free 95% interval: two order statistics.
  double medianLow = 0.0;
  double medianHigh = 0.0;
  // The Shapiro-Wilk p-value of ln(x - shift); NaN above 5000 observations or unfitted.
  double shapiroWilkP = 0.0;
  unsigned notes = kNoteNone;
};

// Fits the durations (any order; NaN and infinities are not allowed) with method.
// durations is sorted in place: the caller's buffer is the only copy of the data.
DurationFit FitDurations(std::span<double> durations, FitMethod method);

// The profile log-likelihood of the ascending durations at shift < sorted[0]: the
// lognormal log-likelihood of x - shift with mu and sigma at their maximum for it.
double ProfileLogLikelihood(std::span<const double> sorted, double shift);

// The notes as the report writes them, joined with "; "; empty for none.
std::string FitNoteText(unsigned notes);

}  // namespace sampling
