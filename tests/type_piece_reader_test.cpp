// The type stream's reading side: every line of an instance comes out in order, in
// pieces of a row's samples, over lines split across the file's buffer refills and
// chunks that end inside a row, each row with its count of earlier rows of its first
// field (rows of three fields or fewer neither count nor are counted).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "sampling/files/line_reader.h"
#include "sampling/rows/sample_file_layout.h"
#include "test_files.h"
#include "type_stream_chunk.h"

namespace sampling {
namespace {

struct Piece {
  std::string line;
  std::int64_t lineNumber = 0;
  bool isRow = false;
  std::string field;
  std::uint32_t k = 0;
  std::int32_t first = 0;
  std::int32_t count = 0;
  bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Piece& p) {
  return out << p.lineNumber << " [" << p.line << "] row " << p.isRow << " field [" << p.field
             << "] k " << p.k << " samples " << p.first << "+" << p.count;
}

// The pieces as the reader hands them on, chunk after chunk, to the file's end.
std::vector<Piece> ReadAll(const std::filesystem::path& path, std::size_t bufferSize,
                           std::int32_t numSamples) {
  LineReader instance(path, bufferSize);
  for (int i = 0; i < kInstanceHeaderLines; ++i) instance.SkipLine();
  TypePieceReader reader(instance, numSamples);
  TypeChunk chunk;
  std::vector<Piece> pieces;
  do {
    reader.Fill(chunk);
    EXPECT_LE(chunk.size, kTypePieces);
    for (std::size_t p = 0; p < chunk.size; ++p) {
      const TypePiece& piece = chunk.pieces[p];
      const std::string line(chunk.Line(piece));
      pieces.push_back({line, piece.lineNumber, piece.isRow,
                        piece.isRow ? line.substr(0, piece.fieldLength) : "",
                        piece.isRow ? piece.k : 0, piece.first, piece.count});
    }
  } while (chunk.end == TypeChunk::End::kNone);
  EXPECT_EQ(chunk.end, TypeChunk::End::kEndOfFile);
  return pieces;
}

// The pieces the lines should give, from the lines alone.
std::vector<Piece> Expected(const std::vector<std::string>& lines, std::int32_t numSamples) {
  std::vector<Piece> pieces;
  std::map<std::string, std::uint32_t> earlier;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Piece piece;
    piece.line = lines[i];
    piece.lineNumber = kInstanceHeaderLines + static_cast<std::int64_t>(i) + 1;
    piece.isRow = std::count(lines[i].begin(), lines[i].end(), '\t') >= 3;
    if (!piece.isRow) {
      pieces.push_back(piece);
      continue;
    }
    piece.field = lines[i].substr(0, lines[i].find('\t'));
    piece.k = earlier[piece.field]++;
    std::int32_t first = 0;
    do {
      piece.first = first;
      piece.count = std::max(0, std::min(kTypePieceSamples, numSamples - first));
      pieces.push_back(piece);
      first += kTypePieceSamples;
    } while (first < numSamples);
  }
  return pieces;
}

TEST(TypePieceReaderTest, EveryLineInOrderWithItsCount) {
  std::vector<std::string> lines;
  // Enough lines for many chunks; some names again and again, a few once.
  for (int i = 0; i < 1500; ++i) {
    lines.push_back("T" + std::to_string(i % 37 == 0 ? i : i % 5) + "\t4\t0.3\t25");
    if (i % 97 == 0) lines.push_back(i % 2 == 0 ? "" : "only\ttwo\tthree");
    if (i % 211 == 0) lines.push_back(std::string(300, 'x') + "\tx\t1\t2\tmore");
    if (i % 101 == 0) lines.push_back("T1\tnot\ta number");  // three fields: no row
    if (i % 103 == 0) lines.push_back("T2\tbad\t0.3\t25");   // a row, unreadable
    if (i % 107 == 0) lines.push_back("\t1\t1\t1");          // an empty first field
  }
  testing::TempDir dir;
  std::string text;
  for (int i = 1; i <= kInstanceHeaderLines; ++i) text += "header " + std::to_string(i) + "\r\n";
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i % 3 == 0 ? "\r\n" : "\n");
  testing::WriteFile(dir.path() / "case.txt", text);
  const struct {
    std::int32_t numSamples;
    std::size_t bufferSize;
  } cases[] = {
      {3, 1 << 16},
      {3, 7},  // lines across the buffer's refills
      {0, 64},
      {2 * kTypePieceSamples + 5, 1 << 16},  // three pieces a row: chunks end inside rows
      {kTypePieceSamples, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.numSamples) + " samples, buffer " + std::to_string(c.bufferSize));
    EXPECT_EQ(ReadAll(dir.path() / "case.txt", c.bufferSize, c.numSamples),
              Expected(lines, c.numSamples));
  }
}

}  // namespace
}  // namespace sampling
