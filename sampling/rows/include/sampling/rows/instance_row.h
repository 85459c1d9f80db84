#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sampling {

// The messages for rows that are not drawn, each followed by the row itself.
inline constexpr std::string_view kCannotInterpretMessage = "cannot interpret line: ";
inline constexpr std::string_view kCannotSampleMessage = "cannot sample line: ";

// The parameters of one surgery type, from its data row.
struct InstanceRow {
  std::string name;
  double mu = 0.0;
  double sigma = 0.0;
  double shift = 0.0;
};

// What a line of an instance's table is.
enum class RowLine {
  kSkipped,       // fewer than four fields: passed over without a message
  kUnreadable,    // a number that cannot be read: "cannot interpret line: "
  kUnsampleable,  // read, but no draw of it can be kept: "cannot sample line: "
  kRow,           // a row to draw
};

// Reads a line of an instance's table as every reader of instances does: fields split
// at tabs, then mu, sigma and shift read with the user's decimalSeparator or the other
// of "." and ",", and whether a draw with this maximum can be kept (CanSampleRow). Sets
// row for kUnsampleable and kRow, and message, the memo line, for kUnreadable and
// kUnsampleable.
RowLine ReadRowLine(std::string_view line, char decimalSeparator, double maxDuration,
                    InstanceRow& row, std::string& message);

// The first step of ReadRowLine: the fields and the numbers, without the question of
// whether the row can be sampled; kSkipped, kUnreadable (with message) or kRow.
RowLine ReadRowNumbers(std::string_view line, char decimalSeparator, InstanceRow& row,
                       std::string& message);

// A row line's first field, the bytes before its first tab, when the line has at least
// four fields (three tabs); nothing otherwise.
bool FirstFieldOfRow(std::string_view line, std::string_view& firstField);

// How a conversion of numSamples per row takes a line: with none to draw (0, or a
// negative count that reaches the engine), every readable row gets its (empty) sample
// line and no message.
inline RowLine ToConvert(RowLine line, std::int32_t numSamples) {
  return line == RowLine::kUnsampleable && numSamples <= 0 ? RowLine::kRow : line;
}

}  // namespace sampling
