#include "sampling/conversion/instance_row.h"

#include "sampling/text/number_parsing.h"
#include "sampling/text/text_utils.h"

namespace sampling {

RowReading ReadInstanceRow(std::string_view line, char decimalSeparator,
                           std::vector<std::string>& fields, InstanceRow& row) {
  fields.clear();
  SplitFields(line, "\t", fields);
  if (fields.size() < 4) return RowReading::kSkipped;
  if (!TryParseFloatEitherSeparator(fields[1], decimalSeparator, row.mu) ||
      !TryParseFloatEitherSeparator(fields[2], decimalSeparator, row.sigma) ||
      !TryParseFloatEitherSeparator(fields[3], decimalSeparator, row.shift)) {
    return RowReading::kUnreadable;
  }
  row.name = fields[0];
  return RowReading::kRead;
}

}  // namespace sampling
