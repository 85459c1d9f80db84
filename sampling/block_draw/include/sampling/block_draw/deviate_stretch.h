#pragma once

#include <cstdint>

#include "sampling/draw/draw_defined.h"

namespace sampling {

// Room to leave in the arrays of AcceptedDeviates after the tries of the stretch.
inline constexpr std::int32_t kDeviateStretchSlack = 512;

// The accepted polar tries among the next `tries` tries of a stream at state `from`, in
// order: their deviates z[k] (as PolarDeviateByTiers gives them) and the stream's state
// after each. u and s are room for the pairs. Returns how many there are (at most
// tries); each array needs room for tries + kDeviateStretchSlack.
std::int32_t AcceptedDeviates(std::uint32_t from, std::int32_t tries, float* u, float* s, float* z,
                              std::uint32_t* stateAfter);

// The values of count deviates that a row's draw step keeps, in lanes (count at most
// kSampleBlock). Throws std::logic_error if the step redraws one of them.
void KeptDrawValues(const DrawRow& row, const float* z, std::int32_t count, double* values);

// What the draw step makes of n deviates of many rows side by side, through every tier:
// candidate[k] for deviate k of the row (mu[k], sigma[k], shift[k], maxDuration), the
// kept value or +infinity for a redraw. undecided is room for n indices.
void DrawCandidatesOfRows(const double* mu, const double* sigma, const double* shift,
                          double maxDuration, const float* z, std::int32_t n, double* candidate,
                          std::int32_t* undecided);

// KeptDrawValues for n deviates of many rows, deviate k of the row (mu[k], sigma[k], shift[k],
// maxDuration), in lanes across the rows: rows of a few samples fill whole vectors.
// undecided is room for n indices.
void KeptDrawValuesOfRows(const double* mu, const double* sigma, const double* shift,
                          double maxDuration, const float* z, std::int32_t n, double* values,
                          std::int32_t* undecided);

}  // namespace sampling
