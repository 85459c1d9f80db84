/*
 * Splits one tab-separated line into a name and three numbers, reporting too few fields as skipped
 * and numbers that fail to read as unreadable.
 */
#include "sampling/instance_row.h"

#include "sampling/number_parsing.h"
#include "sampling/text_utils.h"

namespace sampling {
namespace {

bool ReadNumberField(const std::string& field, double& value) {
  return TryParseFloat(NormalizeDecimalSeparator(field), value);
}

}  // namespace

RowReading ReadInstanceRow(std::string_view line, std::vector<std::string>& fields,
                           InstanceRow& row) {
  fields.clear();
  SplitFields(line, "\t", fields);
  if (fields.size() < 4) return RowReading::kSkipped;
  // Fields past the fourth are ignored; on failure row.name is left unchanged.
  if (!ReadNumberField(fields[1], row.mu) || !ReadNumberField(fields[2], row.sigma) ||
      !ReadNumberField(fields[3], row.shift)) {
    return RowReading::kUnreadable;
  }
  row.name = fields[0];
  return RowReading::kRead;
}

}  // namespace sampling
