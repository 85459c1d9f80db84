#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "python_interrupt.h"
#include "row_table.h"
#include "sampling/draw/random_stream.h"

namespace samplegen_python {

// Frees what SampleRoom allocated.
struct SampleRoomFree {
  void operator()(double* values) const;
};
using SampleValues = std::unique_ptr<double[], SampleRoomFree>;

// The sample lines drawn from a RowTable: what its sample file would hold, as doubles.
struct SampleTable {
  std::int32_t numSamples = 0;
  SampleValues values = {};                // lines.size() x numSamples, line after line
  std::vector<std::int64_t> lines = {};    // each sample line's row: its line in the file
  std::vector<std::string> names = {};     // each sample line's name (bytes)
  std::vector<std::string> messages = {};  // as a conversion gives them, in the table's order
};

// What a draw of a table is asked for, checked by the caller.
struct DrawSettings {
  std::int32_t numSamples = 0;
  double maxDuration = 0.0;
  // The type stream's; the run's stream is passed along.
  std::uint64_t seed = 0;
  std::uint32_t replication = 0;
  int threads = 1;
};

// Draws the table's rows from the run's stream as a conversion does: the same rows
// (unreadable ones and those that cannot be sampled give their messages), the same
// draws, the stream left where the conversion leaves it. Returns early, with the stream
// anywhere, once interrupt reports an exception.
SampleTable DrawRunSamples(const RowTable& table, const DrawSettings& settings,
                           sampling::RandomStream& stream, PythonInterrupt& interrupt);

#if SAMPLEGEN_PYTHON_TYPE_STREAM
// The same from the type stream: each row's samples from its key, on settings.threads
// threads.
SampleTable DrawTypeSamples(const RowTable& table, const DrawSettings& settings,
                            PythonInterrupt& interrupt);
#endif

// The memo line of a row that cannot be drawn, and of one that cannot be read.
std::string CannotSampleMessage(const TableRow& row);
std::string CannotInterpretMessage(const TableRow& row);

// Room for count values, not yet set; a large room in huge pages where the system has
// them, as numpy's own arrays: the first touch of every small page costs more than the
// draw of its values.
SampleValues SampleRoom(std::size_t count);

}  // namespace samplegen_python
