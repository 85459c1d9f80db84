#include "sampling/conversion/instance_conversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "sampling/block_draw/block_draw.h"
#include "sampling/conversion/forwarding_observer.h"
#include "sampling/conversion/stream_use.h"
#include "sampling/files/commit_batch.h"
#include "sampling/files/file_names.h"
#include "sampling/files/line_reader.h"
#include "sampling/files/made_folders.h"
#include "sampling/files/sample_file_writer.h"
#include "sampling/platform/native_path.h"
#include "sampling/rows/instance_row.h"
#include "sampling/rows/sample_file_check.h"
#include "sampling/rows/sample_file_layout.h"
#include "sampling/text/sample_block_format.h"
#include "type_stream_conversion.h"
#if SAMPLING_DRAW_AHEAD
#include "parallel_draw.h"
#endif

namespace sampling {
namespace {

// Appends count samples of a row, after a tab unless they start the row.
void AppendSamples(SampleFileWriter& writer, const double* values, std::int32_t count,
                   bool tabFirst) {
  char* out = writer.Grow(SampleBlockRoom(count));
  writer.ShrinkTo(WriteSamples(out, values, count, tabFirst));
  writer.MaybeFlush();
}

// What the lines that got no sample line were: whether the instance had rows at all.
struct RowTally {
  std::int64_t unreadable = 0;
  std::int64_t unsampleable = 0;
  bool tabSeen = false;  // a skipped line with a tab in it

  void Count(RowLine kind, std::string_view text) {
    if (kind == RowLine::kUnreadable) ++unreadable;
    if (kind == RowLine::kUnsampleable) ++unsampleable;
    if (kind == RowLine::kSkipped && !tabSeen) tabSeen = text.find('\t') != text.npos;
  }
};

// Passes a type-stream conversion's calls on, counting the lines that get no sample line,
// so that a file whose rows all fail is told as with the run's stream.
class RowTallyingObserver final : public ForwardingObserver {
 public:
  RowTallyingObserver(ConversionObserver& observer, RowTally& tally)
      : ForwardingObserver(observer), tally_(tally) {}

  void RowNotDrawn(const RowNotice& notice) override {
    tally_.Count(notice.kind, notice.text);
    ForwardingObserver::RowNotDrawn(notice);
  }

 private:
  RowTally& tally_;
};

// Asks the observer whether to end the conversion here: true for a stop; an interruption
// throws.
bool StopNow(ConversionObserver& observer) {
  if (observer.InterruptRequested()) throw ConversionInterrupted();
  return observer.StopRequested();
}

// Tells the observer how many uniforms the run's stream draws, a stretch of at most
// kSampleBlock samples at a time, and the rest when it ends. Between two states the
// uniforms are known modulo 2^32 only, and such a stretch takes far fewer: a row that
// is drawn keeps a draw in 10^6 or more, a draw takes about 2.55 uniforms (the polar
// pairs), so a block takes 2.6e9 on average at the most, with a spread of 8e7.
class UniformTally {
 public:
  UniformTally(std::uint32_t start, ConversionObserver& observer)
      : observer_(observer), from_(start), now_(start), fromPosition_(StreamPosition(start)) {}
  ~UniformTally() {
    try {
      Tell();
    } catch (...) {  // an observer that throws here has nothing left to tell
    }
  }
  UniformTally(const UniformTally&) = delete;
  UniformTally& operator=(const UniformTally&) = delete;

  // count samples drawn, which left the stream at state.
  void Drew(std::int32_t count, std::uint32_t state) {
    if (samples_ + count > kSampleBlock) Tell();
    samples_ += count;
    now_ = state;
  }

 private:
  // Each state's position found once: the end of one stretch starts the next.
  void Tell() {
    if (now_ != from_) {
      const std::uint32_t position = StreamPosition(now_);
      observer_.UniformsDrawn(position - fromPosition_);
      fromPosition_ = position;
    }
    from_ = now_;
    samples_ = 0;
  }

  ConversionObserver& observer_;
  std::uint32_t from_;
  std::uint32_t now_;
  std::uint32_t fromPosition_;  // StreamPosition(from_)
  std::int32_t samples_ = 0;
};

// Samples are drawn a block at a time and then formatted: interleaving the draws
// with the integer formatting costs about a quarter more than doing each in a run.
// False when a stop came between two blocks.
bool WriteSampleLine(SampleFileWriter& writer, const InstanceRow& row, const RunSettings& settings,
                     RandomStream& stream, UniformTally& tally, ConversionObserver& observer) {
  std::array<double, kSampleBlock> values;
  for (std::int32_t done = 0; done < settings.NumSamples;) {
    if (done > 0 && StopNow(observer)) return false;
    const std::int32_t count = std::min(kSampleBlock, settings.NumSamples - done);
    DrawDurations(stream, {row.mu, row.sigma, row.shift, settings.MaxDuration}, count,
                  values.data());
    tally.Drew(count, stream.State());
    AppendSamples(writer, values.data(), count, done > 0);
    observer.SamplesWritten(count);
    done += count;
  }
  return true;
}

// The rows one at a time on this thread: the reference for the one below.
void ConvertRows(LineReader& instance, SampleFileWriter& writer, const RunSettings& settings,
                 RandomStream& stream, ConversionObserver& observer, ConversionResult& result,
                 RowTally& tally) {
  std::string line;
  std::string message;
  InstanceRow row;
  UniformTally uniforms(stream.State(), observer);
  std::int64_t lineNumber = kInstanceHeaderLines;
  while (!instance.AtEnd()) {
    if (StopNow(observer)) {
      result.stopped = true;
      break;
    }
    line.assign(instance.NextLine());
    ++lineNumber;
    const RowLine kind =
        ToConvert(ReadRowLine(line, settings.DecimalSeparator, settings.MaxDuration, row, message),
                  settings.NumSamples);
    if (kind != RowLine::kRow) {
      const std::string& text = kind == RowLine::kSkipped ? line : message;
      tally.Count(kind, text);
      observer.RowNotDrawn(RowNotice{lineNumber, kind, text, row});
      continue;
    }
    const std::uint64_t rowStart = writer.Size();
    if (!WriteSampleLine(writer, row, settings, stream, uniforms, observer)) {
      writer.CutTo(rowStart);
      result.stopped = true;
      break;
    }
    writer.EndLine();
    ++result.rowsWritten;
    observer.RowDone();
  }
}

#if SAMPLING_DRAW_AHEAD
// More threads than this are not taken: past a few the writing thread bounds the run.
constexpr std::int32_t kMostDrawingThreads = 64;

// Writes a block of a row's samples, formatted already, and after the row's last ends
// the row: the text is lent to the writer, which flushes where it would have had the
// text been copied into its buffer, so that a failed write ends the conversion at the
// same block as ConvertRows.
void WriteBlock(SampleFileWriter& writer, const EventBatch& batch, const LineEvent& block,
                ConversionObserver& observer, ConversionResult& result) {
  const char* text = batch.text + block.textStart;
  if (block.count > 0) {
    writer.Lend({text, static_cast<std::size_t>(block.textSize)});
    writer.MaybeFlush();
    observer.SamplesWritten(block.count);
  }
  if (block.lastBlock) {
    if (block.count > 0) {
      writer.Lend({text + block.textSize, 2});  // the line end the workers put there
      writer.MaybeFlush();
    } else {
      writer.EndLine();
    }
    ++result.rowsWritten;
    observer.RowDone();
  }
}

// The batches taken whose text the writer may still hold; it holds none of them once it
// has flushed, and at most kMostHeld besides the one being written: beyond that its
// text is copied into the writer's buffer.
class HeldBatches {
 public:
  HeldBatches(ParallelDraw& ahead, SampleFileWriter& writer) : ahead_(ahead), writer_(writer) {}
  // On the way out: on an error the writer must let go of the text before the batches
  // go; otherwise Copy has been called.
  ~HeldBatches() { writer_.AbandonLent(); }
  HeldBatches(const HeldBatches&) = delete;
  HeldBatches& operator=(const HeldBatches&) = delete;

  const EventBatch& Next() {
    ++held_;
    return ahead_.Next();
  }
  // After each flush point of the batch being written: once the writer has flushed, it
  // holds nothing of the batches before.
  void AfterFlushPoint() {
    if (!writer_.Lending()) released_ = held_ - 1;
  }
  // Once the batch taken last is written.
  void BatchDone() {
    if (!writer_.Lending() || held_ > ParallelDraw::kMostHeld) {
      writer_.CopyLent();
      released_ = held_;
    }
    ahead_.Release(released_);
    held_ -= released_;
    released_ = 0;
  }
  // The writer's text into its own buffer, before the batches go.
  void Copy() { writer_.CopyLent(); }

 private:
  ParallelDraw& ahead_;
  SampleFileWriter& writer_;
  std::int64_t held_ = 0;
  std::int64_t released_ = 0;
};

// The same rows, read and drawn ahead on settings.Threads threads while this one
// writes them and talks to the observer, in the same order and at the same points as
// ConvertRows: the stop is asked before every line and every further block of a row
// (a row cut short is dropped), and wherever the conversion ends
// (done, stopped, or an error from either side) the stream is left just after the
// draws of the last block taken.
void ConvertRowsDrawingAhead(LineReader& instance, SampleFileWriter& writer,
                             const RunSettings& settings, RandomStream& stream,
                             ConversionObserver& observer, ConversionResult& result,
                             RowTally& tally) {
  std::uint32_t state = stream.State();
  struct LeaveStream {
    RandomStream& stream;
    const std::uint32_t& state;
    ~LeaveStream() { stream = RandomStream(state); }
  } leave{stream, state};
  UniformTally uniforms(state, observer);
  ParallelDraw ahead(instance, settings.NumSamples, settings.MaxDuration, settings.DecimalSeparator,
                     stream, kInstanceHeaderLines + 1,
                     std::min(settings.Threads, kMostDrawingThreads));
  writer.PrefaultBuffer();  // while the first batch is drawn
  HeldBatches held(ahead, writer);
  bool inRow = false;
  std::uint64_t rowStart = 0;
  while (true) {
    const EventBatch& batch = held.Next();
    for (std::size_t i = 0; i < batch.size; ++i) {
      const LineEvent& event = batch.events[i];
      if (event.kind == LineEvent::Kind::kEnd) {
        held.Copy();
        return;
      }
      if (event.kind == LineEvent::Kind::kEndCheckError) std::rethrow_exception(batch.error);
      if (StopNow(observer)) {
        if (inRow) writer.CutTo(rowStart);
        held.Copy();
        result.stopped = true;
        return;
      }
      switch (event.kind) {
        case LineEvent::Kind::kReadError:
          std::rethrow_exception(batch.error);
        case LineEvent::Kind::kSkipped:
        case LineEvent::Kind::kMessage:
          tally.Count(event.rowKind, event.message);
          observer.RowNotDrawn(
              RowNotice{event.lineNumber, event.rowKind, event.message, event.row});
          break;
        case LineEvent::Kind::kBlock:
          state = event.stateAfter;
          uniforms.Drew(event.count, state);
          if (event.firstBlock) rowStart = writer.Size();
          inRow = !event.lastBlock;
          WriteBlock(writer, batch, event, observer, result);
          held.AfterFlushPoint();
          break;
        default:
          break;
      }
    }
    held.BatchDone();
  }
}

// Whether a second thread can win (RunSettings).
bool DrawingAheadPays(const std::filesystem::path& instance, const RunSettings& settings) {
  constexpr std::uintmax_t kShortestRowBytes = 16;
  if (settings.Threads < 2) return false;
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(instance, error);
  if (error) return false;
  return bytes / kShortestRowBytes * static_cast<std::uintmax_t>(settings.NumSamples) >=
         static_cast<std::uintmax_t>(settings.DrawAheadSamples);
}

#endif

}  // namespace

std::string NoSampleLineReason(std::int64_t unreadable, std::int64_t unsampleable,
                               double maxDuration) {
  constexpr const char* kNotWritten = ": no sample file written";
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, maxDuration);
  const std::string belowMaximum = " below the maximum of " + std::string(text, written.ptr);
  if (unsampleable == 0) return std::string("every row could not be interpreted") + kNotWritten;
  if (unreadable == 0) return "no row can be sampled" + belowMaximum + kNotWritten;
  return "no row can be sampled: " + std::to_string(unreadable) + " could not be interpreted, " +
         std::to_string(unsampleable) + " cannot be sampled" + belowMaximum + kNotWritten;
}

ConversionResult ProcessInstanceFile(const std::filesystem::path& instanceFolder,
                                     const std::string& instanceName,
                                     const std::filesystem::path& outputFolder,
                                     const RunSettings& settings, RandomStream& stream,
                                     ConversionObserver& observer) {
  return ProcessInstanceFileInto(instanceFolder, instanceName,
                                 SampleFilePath(outputFolder, instanceName), settings, stream,
                                 observer);
}

ConversionResult ProcessInstanceFileInto(const std::filesystem::path& instanceFolder,
                                         const std::string& instanceName,
                                         const std::filesystem::path& samplePath,
                                         const RunSettings& settings, RandomStream& stream,
                                         ConversionObserver& observer) {
  const std::filesystem::path instancePath = FileInFolder(instanceFolder, instanceName);
  LineReader instance(instancePath);
  ConversionResult result;
  // Only a file whose first line is a sample file's is opened a second time to be sure.
  const std::string firstLine = instance.ReadLine();
  if (firstLine.ends_with(kInstanceNameSuffix) && IsSampleFile(instancePath)) {
    observer.Message(kSampleFileRefused);
    result.refused = true;
    return result;
  }
  result.samplePath = samplePath;
  MadeFolders made(samplePath.parent_path());
  SampleFileWriter writer(result.samplePath);

  for (const std::string& line : SampleFileIntroduction(instanceName, settings.NumSamples)) {
    writer.WriteLine(line);
  }
  writer.WriteLine(firstLine);
  for (int i = 1; i < kCopiedHeaderLines; ++i) writer.WriteLine(instance.ReadLine());
  writer.WriteLine(kSamplesMarker);
  for (int i = 0; i < kIgnoredHeaderLines; ++i) instance.SkipLine();

  RowTally tally;
#if SAMPLING_DRAW_AHEAD
  const bool threads = DrawingAheadPays(instancePath, settings);
#else
  const bool threads = false;
#endif
  if (settings.Stream == StreamKind::kType) {
    RowTallyingObserver tallying(observer, tally);
    ConvertRowsByType(instance, writer, settings, threads ? settings.Threads : 1, tallying, result);
  } else if (threads) {
#if SAMPLING_DRAW_AHEAD
    ConvertRowsDrawingAhead(instance, writer, settings, stream, observer, result, tally);
#endif
  } else {
    ConvertRows(instance, writer, settings, stream, observer, result, tally);
  }
  if (result.rowsWritten == 0 && !result.stopped && tally.unreadable + tally.unsampleable > 0) {
    // The writer, destroyed uncommitted, removes its temporary file.
    result.failed = true;
    observer.Message(
        NoSampleLineReason(tally.unreadable, tally.unsampleable, settings.MaxDuration));
    return result;
  }
  observer.BeforeCommit();
  if (CommitBatch* later = observer.CommitLater()) {
    const std::uint64_t bytes = writer.Size();
    later->Add(writer.Finish(), std::move(made), bytes);
  } else {
    writer.Commit();
    made.Keep();
  }
  if (result.rowsWritten == 0 && !result.stopped) {
    observer.Message(tally.tabSeen ? kNoFourFields : kNoRowRead);
  }
  return result;
}

}  // namespace sampling
