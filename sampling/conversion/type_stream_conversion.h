#pragma once

#include <cstdint>

#include "sampling/conversion/instance_conversion.h"
#include "sampling/files/line_reader.h"
#include "sampling/files/sample_file_writer.h"

namespace sampling {

// The most threads that draw a file's rows with the type stream.
inline constexpr std::int32_t kMaxTypeStreamThreads = 64;

// Converts the rows left in instance with the type stream (StreamKind::kType): each
// row's samples are a function of its type key and their indices alone, drawn on
// `threads` threads besides this one, which one more reads (1 or fewer: all on this
// one), and written here in order, so that the file is the same for any number. The
// observer is called on this thread at the same points as with the run's stream: asked
// for a stop before every line and between the blocks of a row, told of every memo line,
// block and row.
void ConvertRowsByType(LineReader& instance, SampleFileWriter& writer, const RunSettings& settings,
                       std::int32_t threads, ConversionObserver& observer,
                       ConversionResult& result);

}  // namespace sampling
