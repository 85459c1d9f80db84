/*
 * Classifies one tab-separated line as skipped, as a message, or as a row, reading mu, sigma and
 * shift from fields 1 to 3 after normalizing their decimal separator.
 */
#include "sampling/row_line.h"

#include "sampling/number_parsing.h"
#include "sampling/row_feasibility.h"
#include "sampling/text_utils.h"

namespace sampling {
namespace {

bool ParseNumberField(const std::string& field, double& value) {
  return TryParseFloat(NormalizeDecimalSeparator(field), value);
}

}  // namespace

LineKind ClassifyLine(const std::string& line, std::vector<std::string>& fields,
                      std::int32_t numSamples, double maxDuration, double& mu, double& sigma,
                      double& shift, std::string& message) {
  // fields is reused across calls, so it is emptied before splitting.
  fields.clear();
  SplitFields(line, "\t", fields);
  if (fields.size() < 4) return LineKind::kSkipped;
  if (!ParseNumberField(fields[1], mu) || !ParseNumberField(fields[2], sigma) ||
      !ParseNumberField(fields[3], shift)) {
    message = "cannot interpret line: " + line;
    return LineKind::kMessage;
  }
  // With no samples asked for, a row is accepted without the feasibility test.
  if (numSamples > 0 && !CanSampleRow(mu, sigma, shift, maxDuration)) {
    message = "cannot sample line: " + line;
    return LineKind::kMessage;
  }
  return LineKind::kRow;
}

}  // namespace sampling
