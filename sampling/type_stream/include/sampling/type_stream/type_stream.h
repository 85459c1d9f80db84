#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sampling {

// The type stream: every sample addressed by (seed, replication, type key, index) and
// defined by mathematics alone (docs/type_stream.md): Philox4x32-10 gives a 64-bit
// word, the word an exact uniform u, and the sample is the double nearest
// shift + exp(mu + |sigma| PhiInverse(u F)), F the kept chance, rounded once.

// The key of a data row: FNV-1a 64 over the first field's length (8 bytes, little
// endian), its bytes, and k (4 bytes, little endian), the number of earlier data rows of
// the file with at least four fields and the same first field.
std::uint64_t TypeKey(std::string_view firstField, std::uint32_t k);

// The 64-bit word W of sample `index` of the type with key `typeKey`.
std::uint64_t TypeStreamWord(std::uint64_t seed, std::uint32_t replication, std::uint64_t typeKey,
                             std::uint64_t index);

// Why a row cannot be drawn from the type stream, decided in exact real arithmetic.
enum class TypeRowVerdict : std::uint8_t {
  kSampleable,
  kNoRoom,         // c = min(maximum - shift, 2147483647) <= 0
  kPointAbove,     // sigma = 0 and exp(mu) >= c
  kChanceTooSmall  // F = Phi((ln c - mu) / |sigma|) < 1e-6
};

// What every sample of a row shares, prepared once per row by PrepareTypeStreamRow.
struct TypeStreamRow {
  double mu = 0.0;
  double sigma = 0.0;  // |sigma| as read
  double shift = 0.0;
  double maxDuration = 0.0;
  // c = min(maxDuration - shift, 2^31 - 1) = cHigh + cLow exactly.
  double cHigh = 0.0;
  double cLow = 0.0;
  // The fast path's figures: F = keptChance (high + low) and 1 - F = excess, each within
  // its error bound; fast is false when they could not be bounded (every sample then
  // takes the precise path).
  double keptChanceHigh = 0.0;
  double keptChanceLow = 0.0;
  double keptChanceError = 0.0;
  double excessHigh = 0.0;
  double excessLow = 0.0;
  double excessError = 0.0;
  double pointSample = 0.0;  // sigma = 0: the one sample of the row
  bool fast = false;
};

// Decides whether the row (mu, sigma, shift as parsed) can be drawn below maxDuration
// and, when it can, fills row.
TypeRowVerdict PrepareTypeStreamRow(double mu, double sigma, double shift, double maxDuration,
                                    TypeStreamRow& row);

// A row's numbers as parsed.
struct TypeRowNumbers {
  double mu = 0.0;
  double sigma = 0.0;
  double shift = 0.0;
};

// PrepareTypeStreamRow for n rows, the same figures and verdicts, a little faster
// together.
void PrepareTypeStreamRows(const TypeRowNumbers* numbers, std::size_t n, double maxDuration,
                           TypeStreamRow* rows, TypeRowVerdict* verdicts);

// The sample that word W gives for a prepared, sampleable row: the double nearest the
// exact value, or the largest double below maxDuration when that one is not below it.
double TypeStreamSample(const TypeStreamRow& row, std::uint64_t word);

// Samples first .. first + count - 1 of a row into out.
void DrawTypeStreamSamples(const TypeStreamRow& row, std::uint64_t seed, std::uint32_t replication,
                           std::uint64_t typeKey, std::uint64_t first, std::int32_t count,
                           double* out);

// A prepared, sampleable row's samples first .. first + count - 1, for out.
struct TypeStreamDraw {
  const TypeStreamRow* row = nullptr;
  std::uint64_t typeKey = 0;
  std::uint64_t first = 0;
  std::int32_t count = 0;
  double* out = nullptr;
};

// DrawTypeStreamSamples for each of n draws, the same values; the samples of rows of few
// samples share vectors.
void DrawTypeStreamSamplesOfRows(const TypeStreamDraw* draws, std::size_t n, std::uint64_t seed,
                                 std::uint32_t replication);

}  // namespace sampling
