// draw_check [DRAWS]: compares the fast draw path with the x87 definition draw by draw.
// 1. Deviates: every polar pair of the stream through TryPolarDeviateFast and through
//    PolarDeviate; counts the pairs the fast path leaves to the extended one.
// 2. Durations: RandomSurgeryDurationFast against RandomSurgeryDuration over a grid of
//    rows (wide and narrow sigma, tight and loose maxima, large shifts, near the cap),
//    each draw from the same state: same bits, same state afterwards.
// 3. Steps: for every deviate of the grid's rows, TryDrawStepFast against
//    DrawStepExtended (same outcome, same value where decided); counts the undecided
//    steps and reports the largest distance seen between ExpDoubleDouble and expl,
//    against the 2^-60 + 2^-63 that the fast path allows for it.
// Exit status 1 on the first difference.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sampling/fast_draw.h"
#include "sampling/random_stream.h"
#include "sampling/row_feasibility.h"

namespace {


struct Row {
  double mu, sigma, shift, maxDuration;
};

std::vector<Row> Grid() {
  std::vector<Row> rows;
  const double mus[] = {-3.0, 0.5, 3.0, 4.1, 5.2, 9.0, 14.0, 21.4};
  const double sigmas[] = {0.0, 1e-3, 0.15, 0.5, 0.8, 1.7, 3.5};
  const double shifts[] = {0.0, 12.5, 45.0, -30.0, 1e6, 3e12};
  for (double mu : mus) {
    for (double sigma : sigmas) {
      for (double shift : shifts) {
        // Loose, then tight around the median, then just below the cap of 2^31 - 1.
        const double median = shift + std::exp(mu);
        const double maxima[] = {1e300, median + 0.5 * (std::fabs(median) + 1.0),
                                 shift + 2147483646.0};
        for (double maxDuration : maxima) {
          if (sampling::CanSampleRow(mu, sigma, shift, maxDuration) &&
              sampling::KeepChance(mu, sigma, shift, maxDuration) > 1e-3) {
            rows.push_back({mu, sigma, shift, maxDuration});
          }
        }
      }
    }
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const long long draws = argc > 1 ? std::atoll(argv[1]) : 100000000;

  long long pairs = 0;
  long long undecided = 0;
  sampling::RandomStream stream;
  for (long long i = 0; i < draws; ++i) {
    float u = 0.0f;
    float s = 0.0f;
    if (!stream.RandomPolarPair(u, s)) continue;
    ++pairs;
    float z = 0.0f;
    if (!sampling::TryPolarDeviateFast(u, s, z)) {
      ++undecided;
    } else if (std::bit_cast<std::uint32_t>(z) !=
               std::bit_cast<std::uint32_t>(sampling::PolarDeviate(u, s))) {
      std::printf("deviate differs: u %a s %a fast %a\n", u, s, z);
      return 1;
    }
  }
  std::printf("deviates: %lld, left to the extended path: %lld (%.3g)\n", pairs, undecided,
              static_cast<double>(undecided) / static_cast<double>(pairs));

  const std::vector<Row> rows = Grid();
  stream = sampling::RandomStream();
  const long long perRow = draws / static_cast<long long>(rows.size()) + 1;
  long long compared = 0;
  for (const Row& row : rows) {
    for (long long i = 0; i < perRow; ++i) {
      const std::uint32_t before = stream.State();
      sampling::RandomStream exact = stream;
      const double expected = sampling::RandomSurgeryDurationExact(exact, row.mu, row.sigma,
                                                                   row.shift, row.maxDuration);
      const double actual =
          stream.RandomSurgeryDuration(row.mu, row.sigma, row.shift, row.maxDuration);
      if (stream != exact ||
          std::bit_cast<std::uint64_t>(actual) != std::bit_cast<std::uint64_t>(expected)) {
        std::printf("draw differs: mu %a sigma %a shift %a max %a state %u\n", row.mu, row.sigma,
                    row.shift, row.maxDuration, before);
        return 1;
      }
      ++compared;
    }
  }
  std::printf("durations: %lld draws over %zu rows, all identical\n", compared, rows.size());

  long long steps = 0;
  long long undecidedSteps = 0;
  long double largestExpError = 0.0L;
  stream = sampling::RandomStream();
  for (const Row& row : rows) {
    for (long long i = 0; i < perRow; ++i) {
      const float z = stream.RandomNormal();
      const long double a =
          static_cast<long double>(row.mu) + static_cast<long double>(row.sigma) * z;
      if (fabsl(a) <= 600.0L) {
        const sampling::DoubleDouble x = sampling::ExpDoubleDouble(a);
        const long double reference = expl(a);
        const long double error =
            fabsl((static_cast<long double>(x.hi) + x.lo - reference) / reference);
        if (error > largestExpError) largestExpError = error;
      }
      double fast = 0.0;
      double extended = 0.0;
      const sampling::DrawStep step =
          sampling::TryDrawStepFast(row.mu, row.sigma, row.shift, row.maxDuration, z, fast);
      const sampling::DrawStep definition =
          sampling::DrawStepExact(row.mu, row.sigma, row.shift, row.maxDuration, z, extended);
      ++steps;
      if (step == sampling::DrawStep::kUndecided) {
        ++undecidedSteps;
      } else if (step != definition ||
                 (step == sampling::DrawStep::kKeep &&
                  std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(extended))) {
        std::printf("step differs: mu %a sigma %a shift %a max %a z %a\n", row.mu, row.sigma,
                    row.shift, row.maxDuration, static_cast<double>(z));
        return 1;
      }
    }
  }
  std::printf(
      "steps: %lld, left to the extended path: %lld (%.3g); largest |exp_dd / expl - 1|"
      " seen: 2^%.1f (allowed 2^%.1f)\n",
      steps, undecidedSteps, static_cast<double>(undecidedSteps) / static_cast<double>(steps),
      std::log2(static_cast<double>(largestExpError)), std::log2(0x1p-60 + 0x1p-63));
  return 0;
}
