/*
 * Turns one instance file into a sample file. It writes its own three lead lines, copies part of
 * the instance header, then writes NumSamples random durations on one tab-separated line for each
 * row that can be read and sampled. SampleFileWriter replaces the target only at Commit. Commit
 * also runs after a stop, so the file then holds the rows done so far. The caller's RandomStream
 * advances row by row, so the output depends on the order in which rows and files are processed.
 */
#include "sampling/instance_conversion.h"

#include <algorithm>
#include <array>
#include <vector>

#include "sampling/instance_row.h"
#include "sampling/line_reader.h"
#include "sampling/native_path.h"
#include "sampling/platform_file.h"
#include "sampling/row_feasibility.h"
#include "sampling/sample_file_writer.h"
#include "sampling/sample_format.h"

namespace sampling {
namespace {

// Of the instance's header lines, the first eight are copied unchanged and the next two are
// dropped.
constexpr int kCopiedHeaderLines = 8;
constexpr int kIgnoredHeaderLines = 2;
static_assert(kCopiedHeaderLines + kIgnoredHeaderLines == kInstanceHeaderLines);

// Samples are drawn a block at a time and then formatted: interleaving the draws
// with the integer formatting costs about a quarter more than doing each in a run.
constexpr std::int32_t kSampleBlock = 256;

// Room for count values, each at most kMaxSampleTextLength plus a tab, is grown before formatting,
// and ShrinkTo cuts it back. Every value but the line's first gets a leading tab. NumSamples <= 0
// leaves the line empty.
void WriteSampleLine(SampleFileWriter& writer, const InstanceRow& row, const RunSettings& settings,
                     RandomStream& stream) {
  std::array<double, kSampleBlock> values;
  for (std::int32_t done = 0; done < settings.NumSamples;) {
    const std::int32_t count = std::min(kSampleBlock, settings.NumSamples - done);
    for (std::int32_t i = 0; i < count; ++i) {
      values[i] = stream.RandomSurgeryDuration(row.mu, row.sigma, row.shift, settings.MaxDuration);
    }
    char* out = writer.Grow(static_cast<std::size_t>(count) * (kMaxSampleTextLength + 1));
    for (std::int32_t i = 0; i < count; ++i) {
      if (done + i > 0) *out++ = '\t';
      out = WriteSample(out, values[i]);
    }
    writer.ShrinkTo(out);
    // Flushing after each block keeps the buffer near its set size even for very long lines.
    writer.MaybeFlush();
    done += count;
  }
}

}  // namespace

ConversionResult ProcessInstanceFile(const std::filesystem::path& instanceFolder,
                                     const std::string& instanceName,
                                     const std::filesystem::path& outputFolder,
                                     const RunSettings& settings, RandomStream& stream,
                                     ConversionObserver& observer) {
  LineReader instance(instanceFolder / PathFromText(instanceName));
  ConversionResult result;
  result.samplePath = outputFolder / PathFromText(kSampleFilePrefix + instanceName);
  CreateFolders(outputFolder);
  SampleFileWriter writer(result.samplePath);

  writer.WriteLine(instanceName + " (instance filename)");
  writer.WriteLine("Every row in the table below corresponds to a surgery type in the instance.");
  writer.WriteLine("In each row, there are " + std::to_string(settings.NumSamples) +
                   " realizations (samples) of that surgery type");
  for (int i = 0; i < kCopiedHeaderLines; ++i) writer.WriteLine(instance.ReadLine());
  writer.WriteLine("#SAMPLES");
  for (int i = 0; i < kIgnoredHeaderLines; ++i) instance.SkipLine();

  std::vector<std::string> fields;
  InstanceRow row;
  while (!instance.AtEnd()) {
    // The stop request is checked before each row, so the file only ever holds complete rows.
    if (observer.StopRequested()) {
      result.stopped = true;
      break;
    }
    const std::string line = instance.ReadLine();
    const RowReading reading = ReadInstanceRow(line, settings.decimalSeparator, fields, row);
    if (reading == RowReading::kSkipped) continue;
    if (reading == RowReading::kUnreadable) {
      observer.Message(std::string(kCannotInterpretMessage) + line);
      continue;
    }
    // RandomSurgeryDuration never returns for a row that CanSampleRow refuses. The check is
    // skipped when no samples are drawn.
    if (settings.NumSamples > 0 &&
        !CanSampleRow(row.mu, row.sigma, row.shift, settings.MaxDuration)) {
      observer.Message(std::string(kCannotSampleMessage) + line);
      continue;
    }
    WriteSampleLine(writer, row, settings, stream);
    writer.EndLine();
    ++result.rowsWritten;
    observer.RowDone();
  }
  writer.Commit();
  return result;
}

}  // namespace sampling
