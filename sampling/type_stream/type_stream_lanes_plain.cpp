// The type stream's words and fast path one sample at a time: for builds without
// Highway.
#include "precise_type_sample.h"
#include "type_stream_lanes.h"

namespace sampling {

void TypeStreamWords(std::uint64_t seed, std::uint32_t replication, std::uint64_t typeKey,
                     std::uint64_t first, std::int32_t count, std::uint64_t* words) {
  for (std::int32_t k = 0; k < count; ++k) {
    words[k] = TypeStreamWord(seed, replication, typeKey, first + static_cast<std::uint64_t>(k));
  }
}

void TypeStreamSamplesFast(const TypeStreamRow& row, const std::uint64_t* words, std::int32_t n,
                           double* sample, double* zHint) {
  for (std::int32_t k = 0; k < n; ++k) {
    // A failed sample gets kNoHint, which callers (DrawTypeStreamSamples, LaneBatch::Draw) catch
    // with sample != sample and redo on the precise path; zHint[k] keeps what SampleFast left,
    // kNoHint unless it reached an inverse.
    if (!TypeStreamSampleFastOne(row, words[k], sample[k], zHint[k])) sample[k] = kNoHint;
  }
}

void TypeStreamSamplesFastOfRows(const TypeStreamLaneRows& rows, const std::uint64_t* words,
                                 std::int32_t n, double* sample, double* zHint) {
  for (std::int32_t k = 0; k < n; ++k) {
    // Rebuilds each sample's row from its own figures, setting only the fields SampleFast reads;
    // maxDuration stays default because callers apply KeepBelowMaximum themselves.
    TypeStreamRow row;
    row.keptChanceHigh = rows.keptChanceHigh[k];
    row.keptChanceLow = rows.keptChanceLow[k];
    row.keptChanceError = rows.keptChanceError[k];
    row.excessHigh = rows.excessHigh[k];
    row.excessLow = rows.excessLow[k];
    row.excessError = rows.excessError[k];
    row.mu = rows.mu[k];
    row.sigma = rows.sigma[k];
    row.shift = rows.shift[k];
    // Every sample here comes from a row that passed SharesLanes, which requires fast figures.
    row.fast = true;
    if (!TypeStreamSampleFastOne(row, words[k], sample[k], zHint[k])) sample[k] = kNoHint;
  }
}

void TypeRowDeviationsFast(const TypeRowDeviations& rows, std::int32_t n) {
  // Nothing happens for n <= 0; PrepareTypeStreamRows passes only rows that passed FastInRange.
  for (std::int32_t k = 0; k < n; ++k) {
    TypeRowDeviationOne(rows.cHigh[k], rows.cLow[k], rows.mu[k], rows.sigma[k], rows.tHigh[k],
                        rows.tLow[k], rows.tError[k]);
  }
}

}  // namespace sampling
