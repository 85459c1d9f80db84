#pragma once

#include <cstdint>

#include "sampling/draw/draw_defined.h"

namespace sampling {

// The fast tier in lanes: the independent stages of a block draw, over n deviates at
// once, in the widest vector lanes this CPU has (chosen at run time). Every lane runs
// the kernels that TryPolarDeviateFast and TryDrawStepFast run in one lane, so the
// results never depend on the lane count.

// Room to leave after the wanted elements of the arrays below: the lanes may write up
// to this many more.
inline constexpr std::int32_t kLaneSlack = 64;

// The tries of the polar method that a stream at state accepts next, in order, until
// there are at least count: u[k], s[k] as RandomPolarPair gives them, and the stream's
// state after each. Returns how many were written, at most count + kLaneSlack.
std::int32_t AcceptedPolarPairs(std::uint32_t state, std::int32_t count, float* u, float* s,
                                std::uint32_t* stateAfter);

// z[k] = the deviate of the polar pair (u[k], s[k]) where the fast path decides it,
// NaN where it does not (the caller asks PolarDeviateAfterFast). Returns whether any is
// NaN.
bool TryPolarDeviatesFast(const float* u, const float* s, float* z, std::int32_t n);

// What deviate z[k] makes of a draw of row, as candidate[k]: the kept value where the
// fast path keeps it, +infinity where it redraws, NaN where it cannot decide (the caller
// asks DrawStepAfterFast). Returns how many are NaN, their indices in order in undecided
// (room for n).
std::int32_t TryDrawStepsFast(const DrawRow& row, const float* z, double* candidate, std::int32_t n,
                              std::int32_t* undecided);

// Deviates of many rows side by side: deviate k is drawn for the row of mu[k],
// sigma[k] and shift[k], all with maxDuration.
struct RowColumns {
  const double* mu;
  const double* sigma;
  const double* shift;
  double maxDuration;
};

// TryDrawStepsFast for deviate k of the row of column k: the same candidates as row
// by row, in lanes wherever every lane's row takes them.
std::int32_t TryDrawStepsFastOfRows(const RowColumns& rows, const float* z, double* candidate,
                                    std::int32_t n, std::int32_t* undecided);

// The kept candidates (the finite ones) in order into values until there are wanted of
// them; kept says how many there are. Returns how many candidates that used.
std::int32_t KeepInOrder(const double* candidate, std::int32_t n, double* values,
                         std::int32_t wanted, std::int32_t& kept);

}  // namespace sampling
