#pragma once

#include <cstdint>

#include "sampling/type_stream/type_stream.h"

namespace sampling {

// The type stream's words and fast path over many samples at once: in the widest vector
// lanes this CPU has (chosen at run time), or one at a time where the build has no
// vector code. Every lane computes operation for operation what TypeStreamWord and the
// scalar fast path (TypeStreamSampleFastOne) compute, so the results never depend on
// the lane count.

// words[k] = TypeStreamWord(seed, replication, typeKey, first + k) for k < count.
void TypeStreamWords(std::uint64_t seed, std::uint32_t replication, std::uint64_t typeKey,
                     std::uint64_t first, std::int32_t count, std::uint64_t* words);

// For a row with sigma > 0 and fast figures: sample[k] what the fast path makes of
// words[k] (before the maximum's rule), NaN where it cannot decide, and zHint[k] its
// PhiInverse(u F) for the precise path to start from (NaN when it has none).
void TypeStreamSamplesFast(const TypeStreamRow& row, const std::uint64_t* words, std::int32_t n,
                           double* sample, double* zHint);

// Rows' figures sample by sample: entry k of each array is the figure of sample k's row,
// so that the samples of rows of few samples share vectors.
struct TypeStreamLaneRows {
  const double* keptChanceHigh;
  const double* keptChanceLow;
  const double* keptChanceError;
  const double* excessHigh;
  const double* excessLow;
  const double* excessError;
  const double* mu;
  const double* sigma;
  const double* shift;
};

// Whether a row's samples can be drawn with other rows' (TypeStreamSamplesFastOfRows):
// sigma > 0 with fast figures, 1 - F 0 or at least 2^-900, 2^-800 <= sigma <= 2^900.
inline bool SharesLanes(const TypeStreamRow& row) {
  return row.fast && (row.excessHigh == 0.0 || row.excessHigh >= 0x1p-900) &&
         row.sigma >= 0x1p-800 && row.sigma <= 0x1p900;
}

// Entries past n up to this many more are read and written: a whole last vector.
inline constexpr std::int32_t kLaneRowsPadding = 64;

// For samples of rows that share lanes: sample[k] and zHint[k] as TypeStreamSamplesFast
// gives them for sample k's row and words[k]. Every array holds n + kLaneRowsPadding
// entries, those past n any such row's figures.
void TypeStreamSamplesFastOfRows(const TypeStreamLaneRows& rows, const std::uint64_t* words,
                                 std::int32_t n, double* sample, double* zHint);

// The rows' deviations t = (ln c - mu) / s of a row's preparation, n rows at once, row k
// from c = cHigh[k] + cLow[k], mu[k], sigma[k] (each in the fast figures' range): tHigh[k]
// + tLow[k] within tError[k], as TypeRowDeviationOne gives them.
struct TypeRowDeviations {
  const double* cHigh;
  const double* cLow;
  const double* mu;
  const double* sigma;
  double* tHigh;
  double* tLow;
  double* tError;
};
void TypeRowDeviationsFast(const TypeRowDeviations& rows, std::int32_t n);

}  // namespace sampling
