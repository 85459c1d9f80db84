#include <algorithm>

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

std::unique_ptr<double[]> SampleRoom(std::size_t count) {
  return std::unique_ptr<double[]>(new double[count]);
}

SampleTable DrawRunSamples(const RowTable& table, const DrawSettings& settings,
                           sampling::RandomStream& stream, PythonInterrupt& interrupt) {
  // Between two looks for Ctrl+C: a few milliseconds of drawing.
  constexpr std::int32_t kChunk = 1 << 16;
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
  for (const TableRow* row : drawn) {
    for (std::int32_t done = 0; done < settings.numSamples;) {
      if (interrupt.Poll()) return samples;
      const std::int32_t count = std::min(kChunk, settings.numSamples - done);
      sampling::DrawDurations(stream, row->mu, row->sigma, row->shift, settings.maxDuration, count,
                              out);
      out += count;
      done += count;
    }
  }
  return samples;
}

}  // namespace samplegen_python
