/*
 * Sorts one table line into skipped, unreadable, unsampleable or a row to draw, filling row and,
 * for the two reported kinds, message with its prefix and the line.
 */
#include "sampling/conversion/instance_row.h"

#include "sampling/conversion/row_feasibility.h"
#include "sampling/text/number_parsing.h"
#include "sampling/text/text_utils.h"

namespace sampling {

RowLine ReadRowLine(std::string_view line, char decimalSeparator, double maxDuration,
                    std::vector<std::string>& fields, InstanceRow& row, std::string& message) {
  fields.clear();
  SplitFields(line, "\t", fields);
  // A short line leaves row and message untouched.
  if (fields.size() < 4) return RowLine::kSkipped;
  if (!TryParseFloatEitherSeparator(fields[1], decimalSeparator, row.mu) ||
      !TryParseFloatEitherSeparator(fields[2], decimalSeparator, row.sigma) ||
      !TryParseFloatEitherSeparator(fields[3], decimalSeparator, row.shift)) {
    message.assign(kCannotInterpretMessage).append(line);
    return RowLine::kUnreadable;
  }
  // The name is set only once all three numbers read, so an unsampleable row still carries it.
  row.name = fields[0];
  if (!CanSampleRow(row.mu, row.sigma, row.shift, maxDuration)) {
    message.assign(kCannotSampleMessage).append(line);
    return RowLine::kUnsampleable;
  }
  return RowLine::kRow;
}

}  // namespace sampling
