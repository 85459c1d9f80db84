// Google Benchmark cases for the type stream beside the run's stream: a row of 10,000
// samples drawn each way, and the type stream's pieces (the word, the row's preparation,
// the numerics alone).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "cli/vector_target.h"
#include "sampling/block_draw/block_draw.h"
#include "sampling/draw/random_stream.h"
#include "sampling/type_stream/type_stream.h"
#include "type_stream_lanes.h"

namespace {

constexpr std::int32_t kRow = 10000;
// The row of the benchmark instance's kind: shift 20 plus a lognormal part, maximum 1000.
constexpr double kMu = 4.1, kSigma = 0.5, kShift = 20.0, kMaximum = 1000.0;

void BM_RunStreamRow(benchmark::State& state) {
  sampling::RandomStream stream;
  std::vector<double> values(kRow);
  for (auto _ : state) {
    sampling::DrawDurations(stream, {kMu, kSigma, kShift, kMaximum}, kRow, values.data());
    benchmark::DoNotOptimize(values[0]);
  }
  state.SetItemsProcessed(state.iterations() * kRow);
}
BENCHMARK(BM_RunStreamRow);

void BM_TypeStreamRow(benchmark::State& state) {
  sampling::TypeStreamRow row;
  sampling::PrepareTypeStreamRow(kMu, kSigma, kShift, kMaximum, row);
  std::vector<double> values(kRow);
  std::uint64_t first = 0;
  for (auto _ : state) {
    sampling::DrawTypeStreamSamples(row, 12345, 0, 0x0123456789ABCDEFu, first, kRow, values.data());
    first += kRow;
    benchmark::DoNotOptimize(values[0]);
  }
  state.SetItemsProcessed(state.iterations() * kRow);
}
BENCHMARK(BM_TypeStreamRow);

void BM_TypeStreamWord(benchmark::State& state) {
  std::uint64_t index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sampling::TypeStreamWord(12345, 0, 0x0123456789ABCDEFu, index++));
  }
}
BENCHMARK(BM_TypeStreamWord);

// The words of a block in lanes, on the vector target that SAMPLEGEN_VECTOR_TARGET names.
void BM_TypeStreamWords(benchmark::State& state) {
  if (const auto unknown = cli::UseVectorTargetFromEnvironment()) {
    state.SkipWithError(unknown->c_str());
    return;
  }
  constexpr std::int32_t kBlock = 1024;
  std::vector<std::uint64_t> words(kBlock);
  std::uint64_t first = 0;
  for (auto _ : state) {
    sampling::TypeStreamWords(12345, 0, 0x0123456789ABCDEFu, first, kBlock, words.data());
    first += kBlock;
    benchmark::DoNotOptimize(words[0]);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_TypeStreamWords);

// The numerics alone, one sample at a time from words made beforehand.
void BM_TypeStreamSample(benchmark::State& state) {
  sampling::TypeStreamRow row;
  sampling::PrepareTypeStreamRow(kMu, kSigma, kShift, kMaximum, row);
  std::vector<std::uint64_t> words(4096);
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = sampling::TypeStreamWord(12345, 0, 0x0123456789ABCDEFu, i);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sampling::TypeStreamSample(row, words[i]));
    i = (i + 1) % words.size();
  }
}
BENCHMARK(BM_TypeStreamSample);

// The lanes' fast path alone over a block of words made beforehand, on the vector
// target that SAMPLEGEN_VECTOR_TARGET names (the best one by default).
void BM_TypeStreamKernel(benchmark::State& state) {
  if (const auto unknown = cli::UseVectorTargetFromEnvironment()) {
    state.SkipWithError(unknown->c_str());
    return;
  }
  sampling::TypeStreamRow row;
  sampling::PrepareTypeStreamRow(kMu, kSigma, kShift, kMaximum, row);
  constexpr std::int32_t kBlock = 1024;
  std::vector<std::uint64_t> words(kBlock);
  sampling::TypeStreamWords(12345, 0, 0x0123456789ABCDEFu, 0, kBlock, words.data());
  std::vector<double> values(kBlock);
  std::vector<double> hints(kBlock);
  for (auto _ : state) {
    sampling::TypeStreamSamplesFast(row, words.data(), kBlock, values.data(), hints.data());
    benchmark::DoNotOptimize(values[0]);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_TypeStreamKernel);

void BM_PrepareTypeStreamRow(benchmark::State& state) {
  sampling::TypeStreamRow row;
  double mu = kMu;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sampling::PrepareTypeStreamRow(mu, kSigma, kShift, kMaximum, row));
    mu += 1e-9;
  }
}
BENCHMARK(BM_PrepareTypeStreamRow);

}  // namespace
