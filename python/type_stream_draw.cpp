#include <algorithm>
#include <atomic>
#include <thread>

#include "sample_draw.h"
#include "sampling/type_stream/type_stream.h"

namespace samplegen_python {
namespace {

struct PreparedRow {
  sampling::TypeStreamRow row;
  std::uint64_t key = 0;
};

}  // namespace

SampleTable DrawTypeSamples(const RowTable& table, const DrawSettings& settings,
                            PythonInterrupt& interrupt) {
  constexpr std::int32_t kChunk = 1 << 16;
  SampleTable samples{.numSamples = settings.numSamples};
  std::vector<PreparedRow> prepared;
  for (const TableRow& row : table.rows) {
    if (!row.readable) {
      samples.messages.push_back(CannotInterpretMessage(row));
      continue;
    }
    PreparedRow next;
    // As the run's stream: a row of no samples needs no verdict.
    if (settings.numSamples > 0 &&
        sampling::PrepareTypeStreamRow(row.mu, row.sigma, row.shift, settings.maxDuration,
                                       next.row) != sampling::TypeRowVerdict::kSampleable) {
      samples.messages.push_back(CannotSampleMessage(row));
      continue;
    }
    next.key = sampling::TypeKey(row.name, row.sameNameBefore);
    prepared.push_back(next);
    samples.lines.push_back(row.line);
    samples.names.push_back(row.name);
  }
  const auto n = static_cast<std::size_t>(std::max(settings.numSamples, 0));
  samples.values = SampleRoom(prepared.size() * n);
  if (n == 0) return samples;

  // Every sample is a function of its row's key and its index: the rows go to the
  // threads in any order, in chunks, and land in their own places.
  const std::size_t chunksPerRow = (n + kChunk - 1) / kChunk;
  const std::size_t chunks = prepared.size() * chunksPerRow;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  double* const out = samples.values.get();
  const auto drawChunk = [&](std::size_t chunk) {
    const std::size_t rowIndex = chunk / chunksPerRow;
    const std::size_t first = chunk % chunksPerRow * kChunk;
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(kChunk, n - first));
    const PreparedRow& row = prepared[rowIndex];
    sampling::DrawTypeStreamSamples(row.row, settings.seed, settings.replication, row.key, first,
                                    count, out + rowIndex * n + first);
  };
  const auto work = [&] {
    for (std::size_t chunk; !stop.load(std::memory_order_relaxed) &&
                            (chunk = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
      drawChunk(chunk);
    }
  };
  {
    std::vector<std::jthread> helpers;
    const std::size_t threads =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(settings.threads, 1)), chunks);
    for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
    // This thread draws too, and looks for Ctrl+C between its chunks.
    for (std::size_t chunk; (chunk = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
      if (interrupt.Poll()) {
        stop = true;
        break;
      }
      drawChunk(chunk);
    }
  }  // the helpers are joined here
  return samples;
}

}  // namespace samplegen_python
