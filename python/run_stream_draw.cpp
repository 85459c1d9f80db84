#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "sample_draw.h"
#include "sampling/block_draw/block_draw.h"
#include "sampling/rows/instance_row.h"
#include "sampling/rows/row_feasibility.h"

namespace samplegen_python {

std::string CannotSampleMessage(const TableRow& row) {
  return std::string(sampling::kCannotSampleMessage) + row.text;
}

std::string CannotInterpretMessage(const TableRow& row) {
  return std::string(sampling::kCannotInterpretMessage) + row.text;
}

void SampleRoomFree::operator()(double* values) const { std::free(values); }

SampleValues SampleRoom(std::size_t count) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  const std::size_t bytes = std::max<std::size_t>(count, 1) * sizeof(double);
  void* room = nullptr;
  if (bytes >= 2 * kHugePage) {
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    room = std::aligned_alloc(kHugePage, rounded);
    if (room) madvise(room, rounded, MADV_HUGEPAGE);  // a hint: without it, small pages
  } else {
    room = std::malloc(bytes);
  }
  if (!room) throw std::bad_alloc();
  return SampleValues(static_cast<double*>(room));
}

SampleTable DrawRunSamples(const RowTable& table, const DrawSettings& settings,
                           sampling::RandomStream& stream, PythonInterrupt& interrupt) {
  SampleTable samples{.numSamples = settings.numSamples};
  std::vector<const TableRow*> drawn;
  for (const TableRow& row : table.rows) {
    if (!row.readable) {
      samples.messages.push_back(CannotInterpretMessage(row));
      continue;
    }
    // As ReadRowLine and ToConvert decide: a row of no samples needs no draw.
    if (settings.numSamples > 0 &&
        !sampling::CanSampleRow(row.mu, row.sigma, row.shift, settings.maxDuration)) {
      samples.messages.push_back(CannotSampleMessage(row));
      continue;
    }
    drawn.push_back(&row);
    samples.lines.push_back(row.line);
    samples.names.push_back(row.name);
  }
  const auto n = static_cast<std::size_t>(std::max(settings.numSamples, 0));
  samples.values = SampleRoom(drawn.size() * n);
  double* out = samples.values.get();
  // Drawn a block at a time into memory the cache holds, as the conversion draws, then
  // copied: the draw's stores into fresh pages of a large array cost it several times.
  std::array<double, sampling::kSampleBlock> block;
  for (const TableRow* row : drawn) {
    for (std::int32_t done = 0; done < settings.numSamples;) {
      if (interrupt.Poll()) return samples;
      const std::int32_t count = std::min(sampling::kSampleBlock, settings.numSamples - done);
      sampling::DrawDurations(stream, {row->mu, row->sigma, row->shift, settings.maxDuration},
                              count, block.data());
      out = std::copy_n(block.data(), count, out);
      done += count;
    }
  }
  return samples;
}

}  // namespace samplegen_python
