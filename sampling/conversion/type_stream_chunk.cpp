#include "type_stream_chunk.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "sampling/rows/instance_row.h"
#include "sampling/text/sample_block_format.h"
#include "sampling/type_stream/type_key.h"
#include "sampling/type_stream/type_stream.h"

namespace sampling {

char* TextBuffer::Grow(std::size_t n) {
  if (n > capacity_ - size_) {
    const std::size_t capacity = std::max(size_ + n, 2 * capacity_);
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }
  char* out = data_.get() + size_;
  size_ += n;
  return out;
}

namespace {

// Whether line is a row (at least four fields), and its first field's length when it is:
// FirstFieldOfRow in one pass over the line's first three tabs.
bool RowFieldLength(std::string_view line, std::size_t& fieldLength) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const void* const tab = std::memchr(begin, '\t', line.size());
  if (tab == nullptr) return false;
  const char* at = static_cast<const char*>(tab);
  fieldLength = static_cast<std::size_t>(at - begin);
  int tabs = 1;
  for (++at; at < end; ++at) {
    if (*at == '\t' && ++tabs == 3) return true;
  }
  return false;
}

}  // namespace

TypePiece& TypePieceReader::Next(TypeChunk& chunk) {
  if (chunk.size == chunk.pieces.size()) chunk.pieces.emplace_back();
  return chunk.pieces[chunk.size++];
}

void TypePieceReader::Fill(TypeChunk& chunk) {
  ReadPieces(chunk);
  CountRows(chunk);
}

void TypePieceReader::ReadPieces(TypeChunk& chunk) {
  chunk.size = 0;
  chunk.lines.clear();
  chunk.end = TypeChunk::End::kNone;
  chunk.readError = nullptr;
  // Where the long row's line is in this chunk's text, once it is there.
  std::size_t rowLineStart = 0;
  bool rowLineHere = false;
  std::int64_t samples = 0;
  while (chunk.size < kTypePieces && samples < kTypeChunkSamples) {
    if (rowNext_ > 0) {
      if (!rowLineHere) {
        rowLineStart = chunk.lines.size();
        chunk.lines.append(rowLine_);
        rowLineHere = true;
      }
      TypePiece& piece = Next(chunk);
      piece.lineStart = rowLineStart;
      piece.lineLength = rowLine_.size();
      piece.lineNumber = rowLineNumber_;
      piece.isRow = true;
      piece.fieldLength = rowFieldLength_;
      piece.first = rowNext_;
      piece.count = std::min(kTypePieceSamples, numSamples_ - rowNext_);
      samples += piece.count;
      rowNext_ = piece.first + piece.count < numSamples_ ? piece.first + piece.count : 0;
      continue;
    }
    try {
      if (instance_.AtEnd()) {
        chunk.end = TypeChunk::End::kEndOfFile;
        return;
      }
    } catch (...) {
      chunk.end = TypeChunk::End::kEndCheckError;
      chunk.readError = std::current_exception();
      return;
    }
    TypePiece& piece = Next(chunk);
    std::string_view line;
    try {
      line = instance_.NextLine();
      piece.lineStart = chunk.lines.size();
      piece.lineLength = line.size();
      chunk.lines.append(line);
      piece.lineNumber = ++lineNumber_;
    } catch (...) {
      --chunk.size;
      chunk.end = TypeChunk::End::kReadError;
      chunk.readError = std::current_exception();
      return;
    }
    piece.isRow = RowFieldLength(line, piece.fieldLength);
    piece.first = 0;
    piece.count = 0;
    if (!piece.isRow) continue;
    const std::string_view field = line.substr(0, piece.fieldLength);
    // The field's slot in the counts is on the way until CountRows looks there.
    if (hashes_.size() < chunk.size) hashes_.resize(chunk.size);
    const std::uint64_t hash = FieldCounts::Hash(field);
    hashes_[chunk.size - 1] = hash;
    seen_.Prefetch(hash);
    piece.count = std::max(0, std::min(kTypePieceSamples, numSamples_));
    samples += std::max(1, piece.count);
    if (piece.count < numSamples_) {
      rowLine_.assign(line);
      rowLineNumber_ = piece.lineNumber;
      rowFieldLength_ = piece.fieldLength;
      rowNext_ = piece.count;
      rowLineStart = piece.lineStart;
      rowLineHere = true;
    }
  }
}

void TypePieceReader::CountRows(TypeChunk& chunk) {
  for (std::size_t p = 0; p < chunk.size; ++p) {
    TypePiece& piece = chunk.pieces[p];
    if (!piece.isRow) continue;
    // Every row of four fields counts, whether it is read, refused or sampled; a long
    // row's later pieces, here or in later chunks, share its first piece's count.
    if (piece.first == 0) {
      rowK_ = seen_.Next(chunk.Line(piece).substr(0, piece.fieldLength), hashes_[p]);
    }
    piece.k = rowK_;
  }
}

namespace {

// Why the type stream refuses a row, where the caller cannot tell it from the row's
// numbers as the run's stream does (it tests the room left under the maximum the same way).
const char* RefusalReason(TypeRowVerdict verdict) {
  switch (verdict) {
    case TypeRowVerdict::kPointAbove:
      return "sigma is 0 and exp(mu) is not below min(maximum - shift, 2147483647)";
    case TypeRowVerdict::kChanceTooSmall:
      return "its kept chance is below 1e-06";
    default:
      return nullptr;
  }
}

}  // namespace

void DrawTypeChunk(TypeChunk& chunk, const RunSettings& settings) {
  chunk.events.clear();
  chunk.refusals.clear();
  chunk.text.Clear();
  chunk.drawError = nullptr;
  try {
    TypeDrawScratch& scratch = chunk.scratch;
    scratch.plans.assign(chunk.size, TypePiecePlan{});
    // Each piece's numbers, then the rows' verdicts and figures: one after the other, the
    // rows' computations overlap in the processor. A refusal goes with its piece.
    InstanceRow row;
    std::string message;
    const auto refuse = [&](std::size_t p, RowLine kind, std::string_view text,
                            const char* reason) {
      const TypePiece& piece = chunk.pieces[p];
      TypePiecePlan& plan = scratch.plans[p];
      // Only a row's first piece speaks for a row that is not drawn.
      if (piece.first != 0) {
        plan.kind = TypePiecePlan::Kind::kNone;
        return;
      }
      TypeRowRefusal& refusal = chunk.refusals.emplace_back();
      refusal.text.assign(text);
      refusal.text.append(chunk.Line(piece));
      refusal.row = row;
      refusal.kind = kind;
      refusal.reason = reason;
      refusal.lineNumber = piece.lineNumber;
      plan.kind = TypePiecePlan::Kind::kRefused;
      plan.at = chunk.refusals.size() - 1;
    };
    scratch.numbers.clear();
    scratch.pieces.clear();
    for (std::size_t p = 0; p < chunk.size; ++p) {
      const TypePiece& piece = chunk.pieces[p];
      TypePiecePlan& plan = scratch.plans[p];
      if (!piece.isRow) {
        plan.kind = TypePiecePlan::Kind::kPassedOver;
        continue;
      }
      if (ReadRowNumbers(chunk.Line(piece), settings.DecimalSeparator, row, message) !=
          RowLine::kRow) {
        refuse(p, RowLine::kUnreadable, kCannotInterpretMessage, nullptr);
        continue;
      }
      if (settings.NumSamples <= 0) {  // every readable row gets its empty line
        plan.kind = TypePiecePlan::Kind::kEmptyLine;
        continue;
      }
      plan.kind = TypePiecePlan::Kind::kSamples;
      plan.row = scratch.numbers.size();
      scratch.numbers.push_back({row.mu, row.sigma, row.shift});
      scratch.pieces.push_back(p);
    }
    const std::size_t prepared = scratch.numbers.size();
    if (scratch.rows.size() < prepared) scratch.rows.resize(prepared);
    if (scratch.verdicts.size() < prepared) scratch.verdicts.resize(prepared);
    PrepareTypeStreamRows(scratch.numbers.data(), prepared, settings.MaxDuration,
                          scratch.rows.data(), scratch.verdicts.data());
    std::size_t values = 0;
    for (std::size_t j = 0; j < prepared; ++j) {
      const std::size_t p = scratch.pieces[j];
      TypePiecePlan& plan = scratch.plans[p];
      const TypeRowVerdict verdict = scratch.verdicts[j];
      if (verdict != TypeRowVerdict::kSampleable) {
        // The row as read, for the observer.
        ReadRowNumbers(chunk.Line(chunk.pieces[p]), settings.DecimalSeparator, row, message);
        refuse(p, RowLine::kUnsampleable, kCannotSampleMessage, RefusalReason(verdict));
        continue;
      }
      plan.at = values;
      values += static_cast<std::size_t>(chunk.pieces[p].count);
    }
    // Every row's samples, rows of few samples together.
    if (scratch.values.size() < values) scratch.values.resize(values);
    scratch.draws.clear();
    for (std::size_t p = 0; p < chunk.size; ++p) {
      const TypePiece& piece = chunk.pieces[p];
      if (scratch.plans[p].kind != TypePiecePlan::Kind::kSamples) continue;
      // The key's hash of the field is worked out here, on the drawing threads.
      const std::string_view field = chunk.Line(piece).substr(0, piece.fieldLength);
      scratch.draws.push_back({.row = &scratch.rows[scratch.plans[p].row],
                               .typeKey = TypeKeyWithCount(FieldHash(field), piece.k),
                               .first = static_cast<std::uint64_t>(piece.first),
                               .count = piece.count,
                               .out = scratch.values.data() + scratch.plans[p].at});
    }
    DrawTypeStreamSamplesOfRows(scratch.draws.data(), scratch.draws.size(), settings.TypeSeed,
                                settings.Replication);
    // The events in order, with the samples' text in blocks.
    for (std::size_t p = 0; p < chunk.size; ++p) {
      const TypePiece& piece = chunk.pieces[p];
      const TypePiecePlan& plan = scratch.plans[p];
      switch (plan.kind) {
        case TypePiecePlan::Kind::kPassedOver:
          chunk.events.push_back({.kind = TypeEvent::Kind::kPassedOver, .end = p});
          break;
        case TypePiecePlan::Kind::kRefused:
          chunk.events.push_back({.kind = TypeEvent::Kind::kRefused, .end = plan.at});
          break;
        case TypePiecePlan::Kind::kNone:
          break;
        case TypePiecePlan::Kind::kEmptyLine:
          chunk.events.push_back({.kind = TypeEvent::Kind::kBlock,
                                  .firstBlock = true,
                                  .lastBlock = true,
                                  .end = chunk.text.Size()});
          break;
        case TypePiecePlan::Kind::kSamples:
          for (std::int32_t done = 0; done < piece.count;) {
            const std::int32_t first = piece.first + done;
            const std::int32_t count = std::min(kSampleBlock, piece.count - done);
            const double* const samples =
                scratch.values.data() + plan.at + static_cast<std::size_t>(done);
            char* out = chunk.text.Grow(SampleBlockRoom(count));
            chunk.text.ShrinkTo(WriteSamples(out, samples, count, first > 0));
            chunk.events.push_back({.kind = TypeEvent::Kind::kBlock,
                                    .firstBlock = first == 0,
                                    .lastBlock = first + count == settings.NumSamples,
                                    .count = count,
                                    .end = chunk.text.Size()});
            done += count;
          }
          break;
      }
    }
  } catch (...) {
    chunk.drawError = std::current_exception();
  }
}

}  // namespace sampling
