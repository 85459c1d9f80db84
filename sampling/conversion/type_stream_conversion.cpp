#include "type_stream_conversion.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "type_stream_chunk.h"
#if SAMPLING_DRAW_AHEAD
#include "type_stream_workers.h"
#endif

namespace sampling {
namespace {

// The row of a line passed over: none was read.
const InstanceRow kNoRow{};

// Writes the chunks' events in order, asking the observer for a stop before each.
class ChunkWriter {
 public:
  ChunkWriter(SampleFileWriter& writer, ConversionObserver& observer, ConversionResult& result)
      : writer_(writer), observer_(observer), result_(result) {}

  // Writes the chunk's events, then meets how its reading ended; true when the file
  // goes on after it, false at its end or a stop (a row cut short is dropped).
  bool Write(const TypeChunk& chunk) {
    if (chunk.drawError) std::rethrow_exception(chunk.drawError);
    std::size_t textStart = 0;
    for (const TypeEvent& event : chunk.events) {
      if (Stop()) return false;
      switch (event.kind) {
        case TypeEvent::Kind::kPassedOver: {
          const TypePiece& piece = chunk.pieces[event.end];
          passedOver_.assign(chunk.Line(piece));
          observer_.RowNotDrawn(
              RowNotice{piece.lineNumber, RowLine::kSkipped, passedOver_, kNoRow});
          break;
        }
        case TypeEvent::Kind::kRefused: {
          const TypeRowRefusal& refusal = chunk.refusals[event.end];
          observer_.RowNotDrawn(RowNotice{refusal.lineNumber, refusal.kind, refusal.text,
                                          refusal.row, refusal.reason});
          break;
        }
        case TypeEvent::Kind::kBlock:
          if (event.firstBlock) rowStart_ = writer_.Size();
          inRow_ = !event.lastBlock;
          WriteBlock(chunk.text.Data() + textStart, event.end - textStart, event);
          textStart = event.end;
          break;
      }
    }
    switch (chunk.end) {
      case TypeChunk::End::kNone:
        return true;
      case TypeChunk::End::kEndOfFile:
        return false;
      case TypeChunk::End::kEndCheckError:
        std::rethrow_exception(chunk.readError);
      case TypeChunk::End::kReadError:
        // The one-thread conversion asks for a stop before it reads a line.
        if (Stop()) return false;
        std::rethrow_exception(chunk.readError);
    }
    return false;
  }

 private:
  bool Stop() {
    if (observer_.InterruptRequested()) throw ConversionInterrupted();
    if (!observer_.StopRequested()) return false;
    if (inRow_) writer_.CutTo(rowStart_);
    result_.stopped = true;
    return true;
  }

  void WriteBlock(const char* text, std::size_t length, const TypeEvent& event) {
    if (event.count > 0) {
      std::memcpy(writer_.Grow(length), text, length);
      writer_.MaybeFlush();
      observer_.SamplesWritten(event.count);
    }
    if (event.lastBlock) {
      writer_.EndLine();
      ++result_.rowsWritten;
      observer_.RowDone();
    }
  }

  SampleFileWriter& writer_;
  ConversionObserver& observer_;
  ConversionResult& result_;
  bool inRow_ = false;
  std::uint64_t rowStart_ = 0;
  std::string passedOver_;  // a line passed over, for the observer
};

#if SAMPLING_DRAW_AHEAD
// Writes the chunks that the workers read and draw, in order.
void ConvertOnThreads(TypePieceReader& reader, ChunkWriter& out, const RunSettings& settings,
                      std::int32_t threads) {
  TypeStreamWorkers workers(reader, threads, settings);
  while (out.Write(workers.Front())) workers.Pop();
}
#endif

}  // namespace

void ConvertRowsByType(LineReader& instance, SampleFileWriter& writer, const RunSettings& settings,
                       std::int32_t threads, ConversionObserver& observer,
                       ConversionResult& result) {
  TypePieceReader reader(instance, settings.NumSamples);
  ChunkWriter out(writer, observer, result);
#if SAMPLING_DRAW_AHEAD
  if (threads > 1) {
    ConvertOnThreads(reader, out, settings, std::min(threads, kMaxTypeStreamThreads));
    return;
  }
#else
  (void)threads;
#endif
  TypeChunk chunk;
  do {
    reader.Fill(chunk);
    DrawTypeChunk(chunk, settings);
  } while (out.Write(chunk));
}

}  // namespace sampling
