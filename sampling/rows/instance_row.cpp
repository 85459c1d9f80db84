/*
 * Reads one row line of an instance table into an InstanceRow: first its fields and numbers, then,
 * in ReadRowLine, whether the row can be sampled.
 */
#include "sampling/rows/instance_row.h"

#include "sampling/rows/row_feasibility.h"
#include "sampling/text/number_parsing.h"

namespace sampling {

RowLine ReadRowNumbers(std::string_view line, char decimalSeparator, InstanceRow& row,
                       std::string& message) {
  // The first four fields between tabs, in place; the rest of the line is not read.
  std::string_view fields[4];
  std::string_view rest = line;
  // Three tabs are required: "a\t1\t2" has only two and is skipped, while in "a\t1\t2\t3\tx" the
  // fourth field is "3" and "x" is never read.
  for (int i = 0; i < 3; ++i) {
    const std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) return RowLine::kSkipped;
    fields[i] = rest.substr(0, tab);
    rest.remove_prefix(tab + 1);
  }
  fields[3] = rest.substr(0, rest.find('\t'));
  // When a later number fails, the earlier ones may already be in row, and row.name keeps its
  // previous value.
  if (!TryParseFloatEitherSeparator(fields[1], decimalSeparator, row.mu) ||
      !TryParseFloatEitherSeparator(fields[2], decimalSeparator, row.sigma) ||
      !TryParseFloatEitherSeparator(fields[3], decimalSeparator, row.shift)) {
    message.assign(kCannotInterpretMessage).append(line);
    return RowLine::kUnreadable;
  }
  row.name.assign(fields[0]);
  return RowLine::kRow;
}

RowLine ReadRowLine(std::string_view line, char decimalSeparator, double maxDuration,
                    InstanceRow& row, std::string& message) {
  const RowLine read = ReadRowNumbers(line, decimalSeparator, row, message);
  if (read != RowLine::kRow) return read;
  // row stays filled here, so the caller still has the name and numbers of a kUnsampleable line.
  if (!CanSampleRow(row.mu, row.sigma, row.shift, maxDuration)) {
    message.assign(kCannotSampleMessage).append(line);
    return RowLine::kUnsampleable;
  }
  return RowLine::kRow;
}

bool FirstFieldOfRow(std::string_view line, std::string_view& firstField) {
  const std::size_t first = line.find('\t');
  if (first == std::string_view::npos) return false;
  const std::size_t second = line.find('\t', first + 1);
  // The same three-tab rule as ReadRowNumbers', so a line has a first field exactly when it is not
  // kSkipped.
  if (second == std::string_view::npos || line.find('\t', second + 1) == std::string_view::npos) {
    return false;
  }
  firstField = line.substr(0, first);
  return true;
}

}  // namespace sampling
