#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sampling {

// Lines before the first data row of an instance file: 8 copied, 2 ignored.
inline constexpr int kInstanceHeaderLines = 10;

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

enum class RowReading {
  kSkipped,     // fewer than four fields: passed over without a message
  kUnreadable,  // a number that cannot be read: "cannot interpret line: "
  kRead,
};

// Reads a data row as the conversion does: fields split at tabs, then mu, sigma and
// shift read with the user's decimalSeparator or the other of "." and ",". fields is
// scratch space that keeps its capacity from row to row.
RowReading ReadInstanceRow(std::string_view line, char decimalSeparator,
                           std::vector<std::string>& fields, InstanceRow& row);

}  // namespace sampling
