// Google Benchmark cases for the pieces of the row loop: the draw, the number format,
// reading instance lines and writing sample files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draw_fast_lanes.h"
#include "oracles/one_at_a_time_draw.h"
#include "oracles/sample_format_reference.h"
#include "sampling/block_draw/block_draw.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/draw/draw_by_tiers.h"
#include "sampling/draw/random_stream.h"
#include "sampling/files/line_reader.h"
#include "sampling/files/sample_file_writer.h"
#include "sampling/text/sample_block_format.h"
#include "sampling/text/sample_format.h"
#include "sampling/vectors/lane_targets.h"

namespace {

namespace fs = std::filesystem;

// Durations like the benchmark instance's: shift 0-45 plus a lognormal part.
std::vector<double> TypicalDurations() {
  std::vector<double> values(4096);
  // Seeded with 1, so every benchmark and every run formats and writes the same 4096 values, which
  // the loops below take in turn by index modulo the vector's size.
  std::mt19937_64 rng(1);
  std::lognormal_distribution<double> part(4.1, 0.5);
  std::uniform_real_distribution<double> shift(0.0, 45.0);
  for (double& v : values) v = shift(rng) + part(rng);
  return values;
}

// The process id in the name keeps two benchmark processes running at once from sharing one
// scratch file or directory.
fs::path ScratchPath(const char* name) {
  return fs::temp_directory_path() / (std::string(name) + "." + std::to_string(::getpid()));
}

void BM_RandomSurgeryDurationExact(benchmark::State& state) {
  // The stream lives across iterations, so each iteration times the next draw of one running
  // stream, not the same first draw over and over.
  sampling::RandomStream stream;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        sampling::RandomSurgeryDurationDefined(stream, 4.1, 0.5, 20.0, 1000.0));
  }
}
BENCHMARK(BM_RandomSurgeryDurationExact);

void BM_RandomSurgeryDuration(benchmark::State& state) {
  sampling::RandomStream stream;
  for (auto _ : state) {
    // The row's numbers match the defining benchmark above, mu 4.1, sigma 0.5, shift 20 and
    // maximum 1000, so the two times compare one path against the other.
    benchmark::DoNotOptimize(RandomSurgeryDurationByTiers(stream, 4.1, 0.5, 20.0, 1000.0));
  }
}
BENCHMARK(BM_RandomSurgeryDuration);

void BM_RandomNormal(benchmark::State& state) {
  sampling::RandomStream stream;
  for (auto _ : state) benchmark::DoNotOptimize(RandomNormalByTiers(stream));
}
BENCHMARK(BM_RandomNormal);

void BM_RandomNormalExact(benchmark::State& state) {
  sampling::RandomStream stream;
  for (auto _ : state) benchmark::DoNotOptimize(sampling::RandomNormalDefined(stream));
}
BENCHMARK(BM_RandomNormalExact);

// Both formatters share this one loop through the template argument, so their timings differ only
// in the function that appends.
template <void (*Append)(std::string&, double)>
void BM_Format(benchmark::State& state) {
  const std::vector<double> values = TypicalDurations();
  std::string out;
  // Reserving up front and clearing below, which keeps the capacity, leaves growth of the string
  // out of the timed loop.
  out.reserve(64);
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    // Cycling through the 4096 typical values times formatting over a spread of durations rather
    // than one repeated value.
    Append(out, values[i++ % values.size()]);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Format<sampling::AppendSample>)->Name("BM_AppendSample");
BENCHMARK(BM_Format<sampling::AppendSampleReference>)->Name("BM_AppendSampleReference");

void BM_WriteSample(benchmark::State& state) {
  const std::vector<double> values = TypicalDurations();
  char text[sampling::kMaxSampleTextLength];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sampling::WriteSample(text, values[i++ % values.size()]));
    // Makes the text written into the buffer count as used, so the write cannot be dropped as
    // dead.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WriteSample);

// The text of blocks of 256 typical durations, tab-separated: ns per value.
void BM_WriteSamples(benchmark::State& state) {
  const std::vector<double> values = TypicalDurations();
  constexpr std::int32_t kBlock = 256;
  // The buffer gets the room that SampleBlockRoom gives for 256 values, written in one call each
  // iteration.
  std::vector<char> text(sampling::SampleBlockRoom(kBlock));
  std::size_t start = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        sampling::WriteSamples(text.data(), values.data() + start, kBlock, true));
    benchmark::ClobberMemory();
    // 4096 is a multiple of 256, so the start runs 0, 256, ..., 3840 and back to 0 and a block
    // never reads past the end.
    start = (start + kBlock) % values.size();
  }
  // A rate inverted gives time per unit; counting iterations times 256 values makes the counter
  // nanoseconds per value, not per block.
  state.counters["ns_per_value"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WriteSamples);

// The accepted polar pairs of a stream, 8192 at a time: ns per accepted pair.
void BM_AcceptedPolarPairs(benchmark::State& state) {
  constexpr std::int32_t kPairs = 8192;
  // The arrays get kLaneSlack entries past the pairs asked for.
  constexpr std::int32_t kRoom = kPairs + sampling::kLaneSlack;
  std::vector<float> u(kRoom);
  std::vector<float> s(kRoom);
  std::vector<std::uint32_t> after(kRoom);
  std::uint32_t start = 12345u;
  for (auto _ : state) {
    const std::int32_t written =
        sampling::AcceptedPolarPairs(start, kPairs, u.data(), s.data(), after.data());
    benchmark::DoNotOptimize(u.data());
    benchmark::ClobberMemory();
    // The state after the last pair written becomes the next start, so every iteration continues
    // one stream instead of repeating the same pairs.
    start = after[static_cast<std::size_t>(written - 1)];
  }
  state.counters["ns_per_pair"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPairs,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AcceptedPolarPairs);

// Reads a file of instance-like rows; counts bytes per second.
void BM_LineReader(benchmark::State& state) {
  const fs::path path = ScratchPath("bench_lines");
  {
    std::ofstream file(path, std::ios::binary);
    // 100,000 short tab-separated rows ending in CR LF, written once before timing.
    for (int i = 0; i < 100000; ++i) file << "T" << i << "\t4.1234\t0.4567\t12.50\r\n";
  }
  // Measured once after the file is closed, so the bytes-per-second figure covers the whole file
  // each iteration.
  const auto bytes = static_cast<std::int64_t>(fs::file_size(path));
  for (auto _ : state) {
    sampling::LineReader reader(path);
    std::size_t total = 0;
    while (!reader.AtEnd()) total += reader.ReadLine().size();
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  fs::remove(path);
}
BENCHMARK(BM_LineReader)->Unit(benchmark::kMillisecond);

// Writes and commits a sample file of one million formatted values.
void BM_SampleFileWriter(benchmark::State& state) {
  const std::vector<double> values = TypicalDurations();
  const fs::path path = ScratchPath("bench_samples");
  std::int64_t bytes = 0;
  for (auto _ : state) {
    sampling::SampleFileWriter writer(path);
    for (int row = 0; row < 1000; ++row) {
      for (int i = 0; i < 1000; ++i) {
        // Room for the longest sample text plus one separator; ShrinkTo then cuts the space back
        // to the end pointer WriteSample returns.
        char* out = writer.Grow(sampling::kMaxSampleTextLength + 1);
        // A tab goes before every value but a row's first, so each of the 1000 rows holds 1000
        // tab-separated values.
        if (i > 0) *out++ = '\t';
        writer.ShrinkTo(
            sampling::WriteSample(out, values[static_cast<std::size_t>(row + i) % values.size()]));
        writer.MaybeFlush();
      }
      writer.EndLine();
    }
    writer.Commit();
    bytes = static_cast<std::int64_t>(fs::file_size(path));
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  // Each iteration writes 1000 rows of 1000 values, one million in all, so the inverted rate reads
  // as nanoseconds per value.
  state.counters["ns_per_value"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  fs::remove(path);
}
BENCHMARK(BM_SampleFileWriter)->Unit(benchmark::kMillisecond);

// Writes 64 MB of formatted text handed over in pieces of about a batch (120 kB), copied
// into the writer's buffer (0) or lent to it (1), into /dev/shm where there is one.
void BM_HandedText(benchmark::State& state) {
  // Argument 0 copies each piece into the writer, argument 1 lends it; the registration below runs
  // both.
  const bool lend = state.range(0) == 1;
  const fs::path path = fs::is_directory("/dev/shm")
                            ? fs::path("/dev/shm") / ("bench_handed." + std::to_string(::getpid()))
                            : ScratchPath("bench_handed");
  const std::vector<double> values = TypicalDurations();
  constexpr std::size_t kPieces = 8;
  constexpr std::int32_t kValues = 8192;
  std::vector<std::vector<char>> pieces(kPieces);
  std::vector<std::size_t> sizes(kPieces);
  for (std::size_t p = 0; p < kPieces; ++p) {
    // The eight pieces of 8192 values each are formatted once before timing, so only the handing
    // over and the file writing are timed.
    pieces[p].resize(sampling::SampleBlockRoom(kValues));
    std::vector<double> block(kValues);
    for (std::size_t i = 0; i < block.size(); ++i)
      block[i] = values[(p * kValues + i) % values.size()];
    sizes[p] = static_cast<std::size_t>(
        sampling::WriteSamples(pieces[p].data(), block.data(), kValues, true) - pieces[p].data());
  }
  // 64 MiB, 67,108,864 bytes; the loop hands pieces over in turn, 0 to 7 and round again, until
  // the writer's size reaches this.
  constexpr std::uint64_t kBytes = std::uint64_t{64} << 20;
  for (auto _ : state) {
    sampling::SampleFileWriter writer(path);
    for (std::size_t p = 0; writer.Size() < kBytes; p = (p + 1) % kPieces) {
      const std::string_view text(pieces[p].data(), sizes[p]);
      if (lend) {
        // The pieces stay put, as held batches do; the writer never needs them back.
        writer.Lend(text);
        writer.MaybeFlush();
      } else {
        writer.Write(text);
      }
    }
    writer.CopyLent();
    writer.Commit();
    // Removing the file inside the loop makes each iteration start with no file there.
    fs::remove(path);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBytes));
}
BENCHMARK(BM_HandedText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole conversions of a 100-type instance like bench/run's, 10,000 samples each, on
// one thread and drawing ahead on a second: ns per sample (wall time).
// It works in /dev/shm where there is one, so that the disk and fsync stay out.
void BM_Conversion(benchmark::State& state) {
  const fs::path dir =
      fs::is_directory("/dev/shm")
          ? fs::path("/dev/shm") / ("bench_conversion." + std::to_string(::getpid()))
          : ScratchPath("bench_conversion");
  fs::create_directories(dir);
  {
    std::ofstream file(dir / "in.txt", std::ios::binary);
    // Ten header lines come before the rows.
    for (int i = 0; i < 10; ++i) file << "header " << i << "\n";
    // 100 rows with mu from 3.0 to 3.0 + 0.022 * 99 = 5.178, sigma from 0.15 to 0.7935 and shift
    // from 0 to 44.55.
    for (int i = 0; i < 100; ++i) {
      file << "T" << i << "\t" << 3.0 + 0.022 * i << "\t" << 0.15 + 0.0065 * i << "\t" << 0.45 * i
           << "\n";
    }
  }
  // Discards every message, so the conversion's reports add no output or time.
  class Quiet : public sampling::ConversionObserver {
   public:
    void Message(const std::string&) override {}
  } observer;
  sampling::RunSettings settings{.NumSamples = 10000, .MaxDuration = 1000.0};
  // The thread count is the benchmark's argument, 1 or 2 as registered below.
  settings.Threads = static_cast<std::int32_t>(state.range(0));
  sampling::RandomStream stream;
  for (auto _ : state) {
    sampling::ProcessInstanceFile(dir, "in.txt", dir, settings, stream, observer);
  }
  // 100 rows of 10,000 samples make one million samples per iteration, so the inverted rate is
  // nanoseconds per sample.
  state.counters["ns_per_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  fs::remove_all(dir);
}
BENCHMARK(BM_Conversion)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawDurations(benchmark::State& state) {
  sampling::RandomStream stream;
  double values[sampling::kDrawBlock];
  for (auto _ : state) {
    // The same row as the one-at-a-time benchmarks, so per-item times compare block against single
    // draws.
    sampling::DrawDurations(stream, {4.1, 0.5, 20.0, 1000.0}, sampling::kDrawBlock, values);
    benchmark::DoNotOptimize(values[0]);
  }
  state.SetItemsProcessed(state.iterations() * sampling::kDrawBlock);
}
BENCHMARK(BM_DrawDurations);

// The block draw's stages alone, per value, on a block of 256.
void BM_PolarPairs(benchmark::State& state) {
  float u[sampling::kDrawBlock + sampling::kLaneSlack];
  float s[sampling::kDrawBlock + sampling::kLaneSlack];
  std::uint32_t after[sampling::kDrawBlock + sampling::kLaneSlack];
  std::uint32_t start = 12345;
  for (auto _ : state) {
    sampling::AcceptedPolarPairs(start, sampling::kDrawBlock, u, s, after);
    // The state after entry kDrawBlock - 1 starts the next iteration, so the pairs keep coming
    // from one running stream.
    start = after[sampling::kDrawBlock - 1];
    benchmark::DoNotOptimize(u[0]);
  }
  state.SetItemsProcessed(state.iterations() * sampling::kDrawBlock);
}

void BM_Deviates(benchmark::State& state) {
  float u[sampling::kDrawBlock + sampling::kLaneSlack];
  float s[sampling::kDrawBlock + sampling::kLaneSlack];
  std::uint32_t after[sampling::kDrawBlock + sampling::kLaneSlack];
  float z[sampling::kDrawBlock];
  // The pairs are made once, outside the loop, so only the deviate stage is timed, on the same
  // pairs each iteration.
  sampling::AcceptedPolarPairs(12345, sampling::kDrawBlock, u, s, after);
  for (auto _ : state) {
    benchmark::DoNotOptimize(sampling::TryPolarDeviatesFast(u, s, z, sampling::kDrawBlock));
  }
  state.SetItemsProcessed(state.iterations() * sampling::kDrawBlock);
}

void BM_Steps(benchmark::State& state) {
  float z[sampling::kDrawBlock];
  sampling::RandomStream stream;
  // The deviates come once from a fresh stream; each iteration times only the steps on those same
  // 256 deviates.
  for (float& deviate : z) deviate = RandomNormalByTiers(stream);
  double candidate[sampling::kDrawBlock];
  std::int32_t undecided[sampling::kDrawBlock];
  for (auto _ : state) {
    benchmark::DoNotOptimize(sampling::TryDrawStepsFast({4.1, 0.5, 20.0, 1000.0}, z, candidate,
                                                        sampling::kDrawBlock, undecided));
  }
  state.SetItemsProcessed(state.iterations() * sampling::kDrawBlock);
}

// The same on each vector target this machine has, forced.
void RunOn(benchmark::State& state, void (*bench)(benchmark::State&), const std::string& target) {
  // The target is forced just for this one call of bench, and the empty name is passed afterwards,
  // before the next benchmark runs.
  sampling::UseLaneTarget(target);
  bench(state);
  sampling::UseLaneTarget("");
}

// The lambda runs during static initialisation, before main, registering each of the five benches
// once per available target under a name such as "BM_Steps/" followed by the target.
const bool kPerTargetRegistered = [] {
  const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
      {"BM_DrawDurations/", BM_DrawDurations},
      {"BM_PolarPairs/", BM_PolarPairs},
      {"BM_Deviates/", BM_Deviates},
      {"BM_Steps/", BM_Steps},
      {"BM_WriteSamples/", BM_WriteSamples}};
  for (const auto& [name, bench] : benches) {
    for (const std::string& target : sampling::AvailableLaneTargets()) {
      benchmark::RegisterBenchmark((name + target).c_str(), RunOn, bench, target);
    }
  }
  return true;
}();

}  // namespace
