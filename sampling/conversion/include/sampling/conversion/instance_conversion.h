#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>

#include "sampling/draw/random_stream.h"
#include "sampling/rows/instance_row.h"

namespace sampling {

class CommitBatch;

// Which random stream a run's samples come from.
enum class StreamKind : std::uint8_t {
  kRun,   // the run's one stream (RandomStream), going on across rows, files and runs
  kType,  // a stream of its own for every surgery type, addressed by type and sample index
};

// A member that only an initializer with designators can skip: RunSettings{3, 1000}
// does not compile, so no value can land in the wrong field.
struct DesignatedInitializersOnly {};

// The settings of one run, read by every conversion of the run. Built with designated
// initializers: RunSettings{.NumSamples = 3, .MaxDuration = 480}.
struct RunSettings {
  [[no_unique_address]] DesignatedInitializersOnly designatedOnly = {};
  std::int32_t NumSamples = 10;
  double MaxDuration = 1000.0;
  // 1: every step on the calling thread; 2 or more (at most 64 are taken): that many
  // threads draw while one reads the rows and the calling one writes them. The files,
  // the observer's calls (all on the calling thread) and the stream after a conversion
  // are the same either way. A build without threads always takes one.
  std::int32_t Threads = 2;
  // Where a second thread cannot win, the conversion takes one: for files of fewer
  // samples than this (rows estimated from the file's size at 16 bytes a row), whose
  // drawing takes less than starting the thread and handing the first rows over.
  std::int64_t DrawAheadSamples = 1 << 17;
  // The user's decimal separator; rows are read with it or with the other of "." and ",".
  char DecimalSeparator = '.';
  // The stream drawn from; with StreamKind::kType, its seed (the Philox key) and the
  // replication (a counter word), and the RandomStream passed along is left untouched.
  StreamKind Stream = StreamKind::kRun;
  std::uint64_t TypeSeed = 12345;
  std::uint32_t Replication = 0;
};

// The threads a program takes unless told: the cores there are, at most 4 (past that
// the writing thread bounds the run's stream); 1 in a build without threads.
std::int32_t DefaultThreads();

// A line of an instance's table that gets no line of samples.
struct RowNotice {
  std::int64_t lineNumber = 0;  // in the instance file, from 1
  RowLine kind = RowLine::kSkipped;
  // The memo line for kUnreadable and kUnsampleable; the line itself for kSkipped.
  const std::string& text;
  // The row as read, for kUnsampleable.
  const InstanceRow& row;
  // Why a kUnsampleable row cannot be sampled, where the stream's own verdict says more
  // than the row's numbers tell the caller (the type stream's exact tests); else null.
  const char* reason = nullptr;
};

// What a conversion tells its caller while it runs. Called on the converting thread.
class ConversionObserver {
 public:
  virtual ~ConversionObserver() = default;
  // A line for the message memo, e.g. "cannot interpret line: ..." with the row.
  virtual void Message(const std::string& line) = 0;
  // A line of the table that is not drawn, where it stands: by default the memo line
  // of a row that cannot be read or sampled, and nothing for a skipped one.
  virtual void RowNotDrawn(const RowNotice& notice) {
    if (notice.kind != RowLine::kSkipped) Message(notice.text);
  }
  // A row's line of samples, line end included, has been handed to the sample file.
  virtual void RowDone() {}
  // count more sample values of the current row have been handed to the sample file.
  virtual void SamplesWritten(std::int64_t /*count*/) {}
  // The run's stream (StreamKind::kRun) has drawn 2^32 uniforms since it started: the
  // samples from here on repeat earlier ones. Called once for a stream (by RunBatch).
  virtual void StreamCameRound() {}
  // The run's stream has drawn count more uniforms (told a block or more at a time, each
  // count below 2^32; the rest when the conversion ends, however it ends). RunBatch
  // counts them for StreamCameRound.
  virtual void UniformsDrawn(std::uint64_t /*count*/) {}
  // Asked before every row and between the blocks of a row; true ends the conversion
  // there, keeping the rows written complete: a row cut short is dropped whole.
  virtual bool StopRequested() { return false; }
  // Asked at the same points; true ends the conversion with ConversionInterrupted and
  // writes no sample file (an earlier one stays as it was).
  virtual bool InterruptRequested() { return false; }
  // The sample file is complete and about to replace an earlier one: what this throws
  // fails the conversion, which then commits nothing.
  virtual void BeforeCommit() {}
  // Where the finished sample file waits to be committed with others (RunBatch's batch):
  // the conversion then returns before it is in place. None: it is committed before the
  // conversion returns. Asked once the file is finished, and the file added at once: the
  // batch may be another after any other call.
  virtual CommitBatch* CommitLater() { return nullptr; }
};

// Thrown when the observer asked to interrupt the conversion.
class ConversionInterrupted : public std::exception {
 public:
  const char* what() const noexcept override { return "interrupted"; }
};

struct ConversionResult {
  std::filesystem::path samplePath;
  std::int64_t rowsWritten = 0;
  bool stopped = false;
  // A sample file given as an instance: nothing written.
  bool refused = false;
  // The instance has rows but none of them got a sample line: nothing committed, an
  // earlier sample file stays as it was.
  bool failed = false;
};

// The memo line of an instance file refused because it is a sample file.
inline constexpr const char* kSampleFileRefused = "is a sample file, not an instance file";
// The memo line of an instance file from which no row was read.
inline constexpr const char* kNoRowRead =
    "no surgery type read: are the columns separated by tabs?";
// The memo line of an instance file whose lines have tabs but never four fields.
inline constexpr const char* kNoFourFields =
    "no surgery type read: no line has the four fields name, mu, sigma and shift";

// Why a conversion of an instance with rows got no sample line, from how many rows
// could not be read and how many could not be sampled below maxDuration.
std::string NoSampleLineReason(std::int64_t unreadable, std::int64_t unsampleable,
                               double maxDuration);

// Converts the instance file instanceFolder/instanceName into
// outputFolder/Samples_<instanceName>, creating outputFolder when missing; instanceName
// is text in the sense of PathFromText (UTF-8 on Windows). Draws from stream, which
// goes on from where the conversion leaves it, or, with settings.Stream ==
// StreamKind::kType, from the type stream of settings.TypeSeed and
// settings.Replication, leaving stream untouched. Throws FileError (or std::bad_alloc); an
// earlier sample file then stays as it was. A stop keeps the rows written so far in a
// complete, closed file. A sample file given as instance is refused with the message
// kSampleFileRefused. A conversion (not stopped) that writes no sample line fails when
// the instance has rows, none of which could be read or sampled: it commits nothing,
// sets failed and says NoSampleLineReason; with no row at all it writes the header and
// says kNoRowRead (kNoFourFields when a line has a tab).
ConversionResult ProcessInstanceFile(const std::filesystem::path& instanceFolder,
                                     const std::string& instanceName,
                                     const std::filesystem::path& outputFolder,
                                     const RunSettings& settings, RandomStream& stream,
                                     ConversionObserver& observer);

// The same, into the sample file samplePath (its folder created when missing).
ConversionResult ProcessInstanceFileInto(const std::filesystem::path& instanceFolder,
                                         const std::string& instanceName,
                                         const std::filesystem::path& samplePath,
                                         const RunSettings& settings, RandomStream& stream,
                                         ConversionObserver& observer);

}  // namespace sampling
