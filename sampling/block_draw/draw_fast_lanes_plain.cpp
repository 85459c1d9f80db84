// The block draw's stages one element at a time, in place of draw_fast_lanes.cpp: the
// plain form of the stages that the tests run against the definition.
#include <cmath>

#include "draw_fast_lanes.h"
#include "draw_fast_one_by_one.h"

namespace sampling {

// Hands over to the one-try-at-a-time form. A rejected pair's slot is overwritten by the next try,
// so exactly count pairs and states are written, and count is returned.
std::int32_t AcceptedPolarPairs(std::uint32_t state, std::int32_t count, float* u, float* s,
                                std::uint32_t* stateAfter) {
  return AcceptedPolarPairsOneByOne(state, count, u, s, stateAfter);
}

bool TryPolarDeviatesFast(const float* u, const float* s, float* z, std::int32_t n) {
  // Set when any z[k] comes back NaN, which marks a deviate the fast step left undecided. Every
  // deviate is still tried.
  bool undecided = false;
  for (std::int32_t k = 0; k < n; ++k) {
    z[k] = TryPolarDeviateFastOne(u[k], s[k]);
    undecided |= std::isnan(z[k]);
  }
  return undecided;
}

// Example: candidates {1, +inf, 2} with wanted 2 write values {1, 2}, set kept to 2 and return 3,
// the number of candidates consumed.
std::int32_t KeepInOrder(const double* candidate, std::int32_t n, double* values,
                         std::int32_t wanted, std::int32_t& kept) {
  return KeepInOrderOneByOne(candidate, n, values, wanted, kept);
}

std::int32_t TryDrawStepsFast(const DrawRow& row, const float* z, double* candidate, std::int32_t n,
                              std::int32_t* undecided) {
  std::int32_t count = 0;
  for (std::int32_t k = 0; k < n; ++k) {
    candidate[k] = TryDrawStepFastOne(row, z[k]);
    // NaN indices are gathered in ascending order, so undecided needs room for n.
    if (std::isnan(candidate[k])) undecided[count++] = k;
  }
  return count;
}

std::int32_t TryDrawStepsFastOfRows(const RowColumns& rows, const float* z, double* candidate,
                                    std::int32_t n, std::int32_t* undecided) {
  std::int32_t count = 0;
  for (std::int32_t k = 0; k < n; ++k) {
    // Deviate k gets its own row from column k of rows, and every row shares maxDuration.
    candidate[k] =
        TryDrawStepFastOne({rows.mu[k], rows.sigma[k], rows.shift[k], rows.maxDuration}, z[k]);
    if (std::isnan(candidate[k])) undecided[count++] = k;
  }
  return count;
}

}  // namespace sampling
