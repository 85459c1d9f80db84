#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "sampling/draw/random_stream.h"

namespace sampling {

// The settings of one run, read by every conversion of the run.
struct RunSettings {
  std::int32_t NumSamples = 10;
  double MaxDuration = 1000.0;
  // 1: every step on the calling thread; 2 or more: the rows are read and drawn ahead
  // on a second thread while the calling one formats and writes them. The files, the
  // observer's calls (all on the calling thread) and the stream after a conversion are
  // the same either way. A build without threads always takes one.
  std::int32_t Threads = 2;
  // Where a second thread cannot win, the conversion takes one: for rows of fewer
  // samples than this, whose hand-over costs more than their drawing, and for files of
  // fewer samples than that (rows estimated from the file's size at 16 bytes a row),
  // whose drawing takes less than starting the thread.
  std::int32_t drawAheadSamplesPerRow = 32;
  std::int64_t drawAheadSamples = 1 << 17;
  // The user's decimal separator; rows are read with it or with the other of "." and ",".
  char decimalSeparator = '.';
};

// What a conversion tells its caller while it runs. Called on the converting thread.
class ConversionObserver {
 public:
  virtual ~ConversionObserver() = default;
  // A line for the message memo, e.g. "cannot interpret line: ..." with the row.
  virtual void Message(const std::string& line) = 0;
  // A row's line of samples, line end included, has been handed to the sample file.
  virtual void RowDone() {}
  // Asked before every row; true ends the conversion there, keeping what was written.
  virtual bool StopRequested() { return false; }
};

struct ConversionResult {
  std::filesystem::path samplePath;
  std::int64_t rowsWritten = 0;
  bool stopped = false;
};

// Converts the instance file instanceFolder/instanceName into
// outputFolder/Samples_<instanceName>, creating outputFolder when missing; instanceName
// is text in the sense of PathFromText (UTF-8 on Windows). Draws from stream, which
// goes on from where the conversion leaves it. Throws FileError (or std::bad_alloc); an
// earlier sample file then stays as it was. A stop keeps the rows written so far in a
// complete, closed file.
ConversionResult ProcessInstanceFile(const std::filesystem::path& instanceFolder,
                                     const std::string& instanceName,
                                     const std::filesystem::path& outputFolder,
                                     const RunSettings& settings, RandomStream& stream,
                                     ConversionObserver& observer);

}  // namespace sampling
