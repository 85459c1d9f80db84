#include "sampling/block_draw.h"

#include <algorithm>
#include <array>

#include "sampling/draw_definition.h"
#include "sampling/fast_draw_kernels.h"

namespace sampling {

void DrawDurations(RandomStream& stream, double mu, double sigma, double shift,
                   double maxDuration, std::int32_t count, double* values) {
  std::array<float, kDrawBlock> u;
  std::array<float, kDrawBlock> s;
  std::array<std::uint32_t, kDrawBlock> stateAfter;
  std::array<float, kDrawBlock> z;
  std::array<double, kDrawBlock> candidate;
  std::array<DrawStep, kDrawBlock> step;
  std::int32_t done = 0;
  while (done < count) {
    // As many deviates as values are still wanted: every one is used unless some are
    // redrawn, and then the next round makes more.
    const std::int32_t ahead = std::min(count - done, kDrawBlock);
    // Every try written, the rejected ones overwritten by the next: no branch on the
    // outcome.
    RandomStream generator = stream;
    for (std::int32_t k = 0; k < ahead;) {
      const bool inside = generator.RandomPolarPair(u[k], s[k]);
      stateAfter[k] = generator.State();
      k += inside ? 1 : 0;
    }
    // Each deviate and each step on its own, none waiting for the one before; the
    // rare undecided ones go the defining way after each pass.
    bool undecided = false;
    for (std::int32_t k = 0; k < ahead; ++k) {
      const bool decided = TryPolarDeviateInline(u[k], s[k], z[k]);
      undecided |= !decided;
      if (!decided) z[k] = 0.0f;
    }
    if (undecided) {
      for (std::int32_t k = 0; k < ahead; ++k) {
        float ignored = 0.0f;
        if (!TryPolarDeviateInline(u[k], s[k], ignored)) z[k] = PolarDeviate(u[k], s[k]);
      }
    }
    undecided = false;
    for (std::int32_t k = 0; k < ahead; ++k) {
      step[k] = TryDrawStepInline(mu, sigma, shift, maxDuration, z[k], candidate[k]);
      undecided |= step[k] == DrawStep::kUndecided;
    }
    if (undecided) {
      for (std::int32_t k = 0; k < ahead; ++k) {
        if (step[k] == DrawStep::kUndecided) {
          step[k] = DrawStepExact(mu, sigma, shift, maxDuration, z[k], candidate[k]);
        }
      }
    }
    std::int32_t k = 0;
    for (; k < ahead && done < count; ++k) {
      if (step[k] == DrawStep::kKeep) values[done++] = candidate[k];
    }
    stream = RandomStream(stateAfter[k - 1]);
  }
}

}  // namespace sampling
