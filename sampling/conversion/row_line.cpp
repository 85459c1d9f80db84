/*
 * Sorts one instance-file line into a row to sample, a line passed over, or a message quoting the
 * line. ReadInstanceRow reads the numbers and CanSampleRow decides whether they can be drawn.
 */
#include "sampling/conversion/row_line.h"

#include "sampling/conversion/instance_row.h"
#include "sampling/conversion/row_feasibility.h"

namespace sampling {

LineKind ClassifyLine(const std::string& line, std::vector<std::string>& fields,
                      std::int32_t numSamples, double maxDuration, char decimalSeparator,
                      double& mu, double& sigma, double& shift, std::string& message) {
  InstanceRow row;
  const RowReading reading = ReadInstanceRow(line, decimalSeparator, fields, row);
  if (reading == RowReading::kSkipped) return LineKind::kSkipped;
  if (reading == RowReading::kUnreadable) {
    message = std::string(kCannotInterpretMessage) + line;
    return LineKind::kMessage;
  }
  // The numbers are set before the sampling test, so a line refused as unsampleable still leaves
  // its mu, sigma and shift here.
  mu = row.mu;
  sigma = row.sigma;
  shift = row.shift;
  // With no samples asked for, any readable row passes, as nothing is drawn.
  if (numSamples > 0 && !CanSampleRow(mu, sigma, shift, maxDuration)) {
    message = std::string(kCannotSampleMessage) + line;
    return LineKind::kMessage;
  }
  return LineKind::kRow;
}

}  // namespace sampling
