// draw_check [DRAWS [EVERY]]: the fast draw path draw by draw, against the definition
// and against version 1.0's x87 digits.
// 1. Deviates: every polar pair of the stream through TryPolarDeviateFast; counts the
//    pairs it leaves to the defining PolarDeviateDefined, and the deviates that differ from
//    1.0's x87 ones (each of those, and 1 in EVERY of the others, checked against the
//    definition).
// 2. Steps: every deviate of a grid of rows (wide and narrow sigma, tight and loose
//    maxima, large shifts, near the cap) through TryDrawStepFast; counts the undecided
//    steps, and the kept values and outcomes that differ from 1.0's, checking those
//    and 1 in EVERY of the others against DrawStepDefined; every undecided step also
//    through TryDrawStepPrecise, against DrawStepDefined, counting the ones it leaves.
// 3. Exponents: for every step of 2., a = mu + sigma z in doubles (TryExponentFast)
//    against the Extended operations; counts the ones left to those.
// 4. Blocks: the grid's rows drawn by DrawDurations, blocks of every length up to
//    kDrawBlock, against the one-at-a-time fast draws: values and stream states, on
//    every vector target the machine has.
// Exit status 1 when the fast path disagrees with the definition.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "oracles/one_at_a_time_draw.h"
#include "sampling/block_draw/block_draw.h"
#include "sampling/draw/draw_by_tiers.h"
#include "sampling/draw/draw_fast.h"
#include "sampling/draw/draw_precise.h"
#include "sampling/draw/random_stream.h"
#include "sampling/numerics/extended_float.h"
#include "sampling/rows/row_feasibility.h"
#include "sampling/vectors/lane_targets.h"
#include "x87_definition.h"

namespace {

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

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
        const double median = shift + std::exp(mu);  // only to place the maxima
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
  // 1 in this many of everything is also taken the defining way and compared.
  const long long sampleEvery = argc > 2 ? std::atoll(argv[2]) : 1000;
  int shown = 0;

  // 1. Deviates.
  long long pairs = 0, undecided = 0, x87Differs = 0;
  sampling::RandomStream stream;
  for (long long i = 0; i < draws; ++i) {
    float u = 0.0f;
    float s = 0.0f;
    if (!RandomPolarPair(stream, u, s)) continue;
    ++pairs;
    float z = 0.0f;
    const bool decided = sampling::TryPolarDeviateFast(u, s, z);
    if (!decided) {
      ++undecided;
      z = sampling::PolarDeviateDefined(u, s);
    } else if (pairs % sampleEvery == 0 && Bits(z) != Bits(sampling::PolarDeviateDefined(u, s))) {
      std::printf("deviate differs from the definition: u %a s %a fast %a\n", u, s, z);
      return 1;
    }
    const float old = x87::PolarDeviateDefined(u, s);
    if (Bits(old) != Bits(z) && !(z != z && old != old)) {
      ++x87Differs;
      if (Bits(z) != Bits(sampling::PolarDeviateDefined(u, s))) {
        std::printf("deviate differs from the definition: u %a s %a fast %a\n", u, s, z);
        return 1;
      }
      if (shown++ < 5) std::printf("  deviate u %a s %a: 1.0 gave %a, now %a\n", u, s, old, z);
    }
  }
  std::printf("deviates: %lld, left to the defining path: %lld (%.3g), other than 1.0: %lld\n",
              pairs, undecided, static_cast<double>(undecided) / static_cast<double>(pairs),
              x87Differs);

  // 2. Steps: every deviate of the grid's rows through the fast step, against 1.0's
  // x87 step and, where they differ or 1 in sampleEvery, the definition.
  const std::vector<Row> rows = Grid();
  const long long perRow = draws / static_cast<long long>(rows.size()) + 1;
  long long steps = 0, undecidedSteps = 0, undecidedPrecise = 0, kept = 0, keptDiffer = 0,
            outcomeDiffer = 0;
  long long exponentsLeft = 0;
  stream = sampling::RandomStream();
  for (const Row& row : rows) {
    for (long long i = 0; i < perRow; ++i) {
      const float z = RandomNormalByTiers(stream);
      double aHigh = 0.0;
      double aLow = 0.0;
      if (sampling::TryExponentFast(row.mu, row.sigma, z, aHigh, aLow)) {
        using namespace sampling;
        const Extended a =
            AddExtended(ExtendedFromDouble(row.mu),
                        MultiplyExtended(ExtendedFromDouble(row.sigma), ExtendedFromFloat(z)));
        // a - aHigh is exact when it is as small as aLow (Sterbenz).
        if (!SameExtended(SubtractExtended(a, ExtendedFromDouble(aHigh)),
                          ExtendedFromDouble(aLow))) {
          std::printf("exponent differs: mu %a sigma %a z %a: %a + %a\n", row.mu, row.sigma,
                      static_cast<double>(z), aHigh, aLow);
          return 1;
        }
      } else {
        ++exponentsLeft;
      }
      double fast = 0.0;
      sampling::DrawStep step =
          sampling::TryDrawStepFast({row.mu, row.sigma, row.shift, row.maxDuration}, z, fast);
      ++steps;
      bool checked = false;
      if (step == sampling::DrawStep::kUndecided) {
        // Every step left to the precise path, checked against the definition.
        ++undecidedSteps;
        double exact = 0.0;
        const sampling::DrawStep definition =
            sampling::DrawStepDefined({row.mu, row.sigma, row.shift, row.maxDuration}, z, exact);
        step =
            sampling::TryDrawStepPrecise({row.mu, row.sigma, row.shift, row.maxDuration}, z, fast);
        if (step == sampling::DrawStep::kUndecided) {
          ++undecidedPrecise;
        } else if (step != definition ||
                   (step == sampling::DrawStep::kKeep && Bits(exact) != Bits(fast))) {
          std::printf(
              "precise step differs from the definition: mu %a sigma %a shift %a max %a z %a\n",
              row.mu, row.sigma, row.shift, row.maxDuration, static_cast<double>(z));
          return 1;
        }
        step = definition;
        fast = exact;
        checked = true;
      }
      double old = 0.0;
      const bool oldKept =
          x87::DrawStep(row.mu, row.sigma, row.shift, row.maxDuration, z, old) == 1;
      const bool nowKept = step == sampling::DrawStep::kKeep;
      kept += nowKept;
      const bool differs = oldKept != nowKept || (nowKept && Bits(old) != Bits(fast));
      if (differs) {
        ++(oldKept != nowKept ? outcomeDiffer : keptDiffer);
        if (shown++ < 10) {
          std::printf("  step mu %a sigma %a shift %a max %a z %a: 1.0 %s %a, now %s %a\n", row.mu,
                      row.sigma, row.shift, row.maxDuration, static_cast<double>(z),
                      oldKept ? "kept" : "redrew", old, nowKept ? "kept" : "redrew", fast);
        }
      }
      if (!checked && (differs || steps % sampleEvery == 0)) {
        double exact = 0.0;
        const sampling::DrawStep definition =
            sampling::DrawStepDefined({row.mu, row.sigma, row.shift, row.maxDuration}, z, exact);
        if (definition != step || (nowKept && Bits(exact) != Bits(fast))) {
          std::printf("step differs from the definition: mu %a sigma %a shift %a max %a z %a\n",
                      row.mu, row.sigma, row.shift, row.maxDuration, static_cast<double>(z));
          return 1;
        }
      }
    }
  }
  std::printf(
      "steps: %lld over %zu rows, left to the precise path: %lld (%.3g), and by that to the "
      "defining path: %lld (%.3g); kept %lld, of which %lld other than 1.0; %lld kept or "
      "redrawn otherwise than 1.0\n",
      steps, rows.size(), undecidedSteps,
      static_cast<double>(undecidedSteps) / static_cast<double>(steps), undecidedPrecise,
      static_cast<double>(undecidedPrecise) / static_cast<double>(steps), kept, keptDiffer,
      outcomeDiffer);
  std::printf("exponents left to the Extended operations: %lld (%.3g)\n", exponentsLeft,
              static_cast<double>(exponentsLeft) / static_cast<double>(steps));

  // 4. Blocks against one at a time, on every vector target.
  for (const std::string& target : sampling::AvailableLaneTargets()) {
    sampling::UseLaneTarget(target);
    long long blockValues = 0;
    std::int32_t length = 0;
    double values[sampling::kDrawBlock];
    stream = sampling::RandomStream();
    for (const Row& row : rows) {
      for (long long drawn = 0; drawn < perRow / 4;) {
        length = length % sampling::kDrawBlock + 1;
        sampling::RandomStream single = stream;
        sampling::DrawDurations(stream, {row.mu, row.sigma, row.shift, row.maxDuration}, length,
                                values);
        for (std::int32_t i = 0; i < length; ++i) {
          const double expected =
              RandomSurgeryDurationByTiers(single, row.mu, row.sigma, row.shift, row.maxDuration);
          if (Bits(expected) != Bits(values[i])) {
            std::printf("block differs on %s: mu %a sigma %a shift %a max %a, value %d of %d\n",
                        target.c_str(), row.mu, row.sigma, row.shift, row.maxDuration, i, length);
            return 1;
          }
        }
        if (!(single == stream)) {
          std::printf("block leaves another state on %s: mu %a sigma %a\n", target.c_str(), row.mu,
                      row.sigma);
          return 1;
        }
        drawn += length;
      }
      blockValues += perRow / 4;
    }
    std::printf("block draws on %s: about %lld values, all as one at a time\n", target.c_str(),
                blockValues);
  }
  return 0;
}
