// The recovery study of the fit: for known parameters, 500 samples drawn with the
// engine's own draw (one stream from a fixed seed), each fitted by the local profile-
// likelihood maximum and by auto. Prints a Markdown table per case: the shift's 95%
// interval's coverage with its binomial band, the shares of open intervals and of
// fallbacks, and the estimates' mean bias.
//   fit_recovery [--replications N] [--check]
// --check exits 1 unless the coverage lies within 92-98% for n >= 200 and sigma >= 0.3.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sampling/block_draw/block_draw.h"
#include "sampling/draw/random_stream.h"
#include "sampling/fit/duration_fit.h"

namespace {

struct Case {
  const char* what;
  double mu, sigma, shift;
};

// The distribution's shape relative to its shift depends on sigma alone (mu scales it):
// sigma and n decide how well the shift can be found; the shifts of 10 and 200 minutes
// put the data near zero and far from it, which tests the arithmetic.
constexpr Case kCases[] = {
    {"small sigma, shift 10", 3.0, 0.15, 10.0},  {"sigma 0.3, shift 10", 3.0, 0.3, 10.0},
    {"sigma 0.3, shift 200", 2.5, 0.3, 200.0},   {"large sigma, shift 10", 3.0, 0.8, 10.0},
    {"large sigma, shift 200", 2.5, 0.8, 200.0},
};
constexpr int kSizes[] = {20, 50, 200, 1000};

struct Tally {
  int withInterval = 0;
  int covered = 0;
  int open = 0;
  int fallbacks = 0;      // local-ml gave way to two-parameter
  int autoFallbacks = 0;  // auto took two-parameter
  double shiftBias = 0, muBias = 0, sigmaBias = 0;
  int estimates = 0;
};

double SquareRoot(double x) {  // Newton's, for the band only
  double r = x > 1 ? x : 1;
  for (int i = 0; i < 100; ++i) r = 0.5 * (r + x / r);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int replications = 500;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--replications") == 0 && i + 1 < argc) {
      replications = std::stoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else {
      std::fprintf(stderr, "usage: fit_recovery [--replications N] [--check]\n");
      return 2;
    }
  }
  sampling::RandomStream stream(20261217);
  bool ok = true;
  std::printf(
      "| case | mu | sigma | shift | n | coverage | 95%% band | open | fallback (local-ml) | "
      "two-parameter (auto) | bias shift | bias mu | bias sigma |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Case& c : kCases) {
    for (const int n : kSizes) {
      Tally t;
      std::vector<double> x(static_cast<std::size_t>(n));
      for (int r = 0; r < replications; ++r) {
        sampling::DrawDurations(stream, {c.mu, c.sigma, c.shift, 1e300}, n, x.data());
        std::vector<double> copy = x;
        const sampling::DurationFit autoFit =
            sampling::FitDurations(copy, sampling::FitMethod::kAuto);
        t.autoFallbacks += autoFit.fitted && autoFit.method == sampling::FitMethod::kTwoParameter;
        const sampling::DurationFit fit = sampling::FitDurations(x, sampling::FitMethod::kLocalMl);
        if (!fit.fitted || fit.method != sampling::FitMethod::kLocalMl) {
          ++t.fallbacks;
          continue;
        }
        ++t.estimates;
        t.shiftBias += fit.shift - c.shift;
        t.muBias += fit.mu - c.mu;
        t.sigmaBias += fit.sigma - c.sigma;
        ++t.withInterval;
        t.open += fit.shiftLow.open || fit.shiftHigh.open;
        // An open lower end reaches minus infinity; an open upper end stops at lp's
        // local minimum, whose place the fit keeps.
        const bool aboveLow = fit.shiftLow.open || fit.shiftLow.value <= c.shift;
        t.covered += aboveLow && c.shift <= fit.shiftHigh.value;
      }
      const double k = t.withInterval > 0 ? t.withInterval : 1;
      const double coverage = t.covered / k;
      const double band = 1.959963984540054 * SquareRoot(coverage * (1 - coverage) / k);
      const double e = t.estimates > 0 ? t.estimates : 1;
      std::printf(
          "| %s | %g | %g | %g | %d | %.1f%% | %.1f-%.1f%% | %.1f%% | %.1f%% | %.1f%% | %.3g | "
          "%.3g | %.3g |\n",
          c.what, c.mu, c.sigma, c.shift, n, 100 * coverage, 100 * (coverage - band),
          100 * (coverage + band), 100.0 * t.open / k, 100.0 * t.fallbacks / replications,
          100.0 * t.autoFallbacks / replications, t.shiftBias / e, t.muBias / e, t.sigmaBias / e);
      std::fflush(stdout);
      if (n >= 200 && c.sigma >= 0.3 && (coverage < 0.92 || coverage > 0.98)) ok = false;
    }
  }
  if (check && !ok) {
    std::fprintf(stderr,
                 "fit_recovery: a coverage for n >= 200 and sigma >= 0.3 is outside 92-98%%\n");
    return 1;
  }
  return 0;
}
