#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "field_counts.h"
#include "sampling/block_draw/block_draw.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/files/line_reader.h"
#include "sampling/rows/instance_row.h"
#include "sampling/rows/sample_file_layout.h"
#include "sampling/type_stream/type_stream.h"

namespace sampling {

// A line of an instance's table as the reading side hands it on: the whole of a line
// that is no row or of a row's first piece, and a piece of at most kTypePieceSamples of
// a long row's samples, so that threads draw a long row's pieces apart. The line's bytes
// are in its chunk's text (TypeChunk::Line).
struct TypePiece {
  std::size_t lineStart = 0;
  std::size_t lineLength = 0;
  std::int64_t lineNumber = 0;  // in the instance file, from 1
  bool isRow = false;           // at least four fields; otherwise the line is passed over
  std::size_t fieldLength = 0;  // the row's first field: line's first bytes
  std::uint32_t k = 0;          // the file's earlier rows with the same first field
  std::int32_t first = 0;       // the piece's samples: first .. first + count - 1 of the row
  std::int32_t count = 0;
};

// A row's samples are cut into pieces of whole blocks (kSampleBlock), as the run's
// stream cuts them, and a chunk ends once it holds kTypeChunkSamples samples or
// kTypePieces pieces: enough work (a few hundred microseconds) that handing it to a
// thread costs little beside it.
inline constexpr std::int32_t kTypePieceSamples = 4 * kSampleBlock;
inline constexpr std::int32_t kTypeChunkSamples = 4 * kTypePieceSamples;
inline constexpr std::size_t kTypePieces = 256;

// A row that gets no line of samples, as the observer is told of it.
struct TypeRowRefusal {
  std::string text;  // the memo line
  InstanceRow row;
  RowLine kind = RowLine::kUnreadable;
  const char* reason = nullptr;  // RowNotice::reason
  std::int64_t lineNumber = 0;
};

// What drawing a chunk's pieces gives, for the writer in order: a line passed over (the
// piece's), a refused row, or a block of a row's samples as text.
struct TypeEvent {
  enum class Kind : std::uint8_t { kPassedOver, kRefused, kBlock };
  Kind kind = Kind::kPassedOver;
  bool firstBlock = false;
  bool lastBlock = false;
  std::int32_t count = 0;  // a block's samples
  // A block's text ends here in the chunk's text; a refusal's index; a passed-over
  // line's piece.
  std::size_t end = 0;
};

// Text that grows without clearing its new bytes, kept at its working size between
// chunks.
class TextBuffer {
 public:
  // n more bytes to write into; ShrinkTo then marks the end of what was written.
  char* Grow(std::size_t n);
  void ShrinkTo(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  const char* Data() const { return data_.get(); }
  std::size_t Size() const { return size_; }
  void Clear() { size_ = 0; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// What drawing a piece comes to, before its text is written.
struct TypePiecePlan {
  enum class Kind : std::uint8_t { kPassedOver, kRefused, kNone, kEmptyLine, kSamples };
  Kind kind = Kind::kNone;
  std::size_t at = 0;   // a refusal's index; the first of the samples' values
  std::size_t row = 0;  // the samples' prepared row
};

// The memory that drawing a chunk works in, kept between chunks: each piece's plan, the
// numbers, prepared row and verdict of each piece of samples, the draws and their values.
struct TypeDrawScratch {
  std::vector<TypePiecePlan> plans;
  std::vector<TypeRowNumbers> numbers;
  std::vector<std::size_t> pieces;  // of the numbers, in order
  std::vector<TypeStreamRow> rows;
  std::vector<TypeRowVerdict> verdicts;
  std::vector<TypeStreamDraw> draws;
  std::vector<double> values;
};

// Some consecutive pieces of an instance's table, read on the calling thread, and what
// drawing them gave, made on any thread.
struct TypeChunk {
  // How the reading ended after the pieces: the file went on, ended, or could not be
  // read (the error), when asked whether a line is left or when reading it.
  enum class End : std::uint8_t { kNone, kEndOfFile, kEndCheckError, kReadError };

  std::vector<TypePiece> pieces;  // the first `size` are this chunk's
  std::size_t size = 0;
  std::string lines;  // the pieces' lines, one after the other
  std::string_view Line(const TypePiece& piece) const {
    return std::string_view(lines).substr(piece.lineStart, piece.lineLength);
  }
  End end = End::kNone;
  std::exception_ptr readError;

  std::vector<TypeEvent> events;
  std::vector<TypeRowRefusal> refusals;
  TextBuffer text;
  TypeDrawScratch scratch;
  std::exception_ptr drawError;  // out of memory while reading or drawing: thrown in order
  bool drawn = false;            // set under TypeStreamWorkers' lock
};

// Reads the rows left in an instance into chunks, on the calling thread: only what needs
// the file's order, the lines and each row's count of earlier rows of its first field (k);
// the type key is made from them where the chunk is drawn.
class TypePieceReader {
 public:
  TypePieceReader(LineReader& instance, std::int32_t numSamples)
      : instance_(instance), numSamples_(numSamples) {}

  // Fills chunk with the next pieces; sets chunk.end when the file has ended or could
  // not be read after them.
  void Fill(TypeChunk& chunk);

 private:
  TypePiece& Next(TypeChunk& chunk);
  // Reads the chunk's lines, each row's slot in the counts on the way; then counts its
  // rows in order, so that the table's slots for a chunk's rows are sought all at once.
  void ReadPieces(TypeChunk& chunk);
  void CountRows(TypeChunk& chunk);

  LineReader& instance_;
  const std::int32_t numSamples_;
  // Earlier rows of each first field, in this file.
  FieldCounts seen_;
  // The counts' hash of each of a chunk's rows' first field, for CountRows.
  std::vector<std::uint64_t> hashes_;
  std::int64_t lineNumber_ = kInstanceHeaderLines;  // the last line read
  // A long row whose further pieces are still to come: its line and next sample.
  std::string rowLine_;
  std::int64_t rowLineNumber_ = 0;
  std::size_t rowFieldLength_ = 0;
  std::int32_t rowNext_ = 0;
  // The count of the last row counted, for its later pieces.
  std::uint32_t rowK_ = 0;
};

// Draws the chunk's pieces with the type stream of settings: their events, memo lines
// and text. Any thread; the same result on every one.
void DrawTypeChunk(TypeChunk& chunk, const RunSettings& settings);

}  // namespace sampling
