/*
 * Describes an instance file the way a conversion reads it, without drawing, and turns each
 * described row into table cells. DescribeInstanceFile gives every readable row a
 * KeptDistribution, numbers the sampled rows in order and collects the messages for the others;
 * DescriptionCells writes a row's parameters exactly and its figures to 6 digits.
 */
#include "sampling/statistics/instance_description.h"

#include <charconv>
#include <cmath>

#include "sampling/files/file_error.h"
#include "sampling/files/line_reader.h"
#include "sampling/rows/sample_file_check.h"
#include "sampling/rows/sample_file_layout.h"

namespace sampling {
namespace {

constexpr int kFigureDigits = 6;

std::string FormatExact(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

InstanceDescription DescribeInstanceFile(const std::filesystem::path& path, double maxDuration,
                                         char decimalSeparator) {
  LineReader instance(path);
  // Its durations would read as mu and sigma: refused as a conversion refuses it.
  if (instance.ReadLine().ends_with(kInstanceNameSuffix) && IsSampleFile(path)) {
    throw FileError("Cannot describe", path, kSampleFileRefusedReason);
  }
  for (int i = 1; i < kInstanceHeaderLines; ++i) instance.SkipLine();
  InstanceDescription description;
  InstanceRow row;
  std::string message;
  std::int64_t sampleLines = 0;
  // It is raised before use, so the first data line gets kInstanceHeaderLines + 1.
  std::int64_t lineNumber = kInstanceHeaderLines;
  while (!instance.AtEnd()) {
    const RowLine kind =
        ReadRowLine(instance.ReadLine(), decimalSeparator, maxDuration, row, message);
    ++lineNumber;
    if (kind == RowLine::kSkipped) continue;
    // Every kind other than a plain row or a skipped line leaves a message, unreadable ones
    // included, so messages and messageLines stay the same length.
    if (kind != RowLine::kRow) description.messages.push_back(message);
    if (kind != RowLine::kRow) description.messageLines.push_back(lineNumber);
    if (kind == RowLine::kUnreadable) continue;
    RowDescription described{row, KeptDistribution(row.mu, row.sigma, row.shift, maxDuration)};
    described.lineNumber = lineNumber;
    // Only plain rows take a sample line, so rows that also gave a message keep -1 and the numbers
    // of the others have no gaps.
    if (kind == RowLine::kRow) described.sampleLine = sampleLines++;
    description.rows.push_back(std::move(described));
  }
  return description;
}

std::string FormatFigure(double value) {
  if (std::isnan(value)) return "NA";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  char text[32];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, kFigureDigits);
  return std::string(text, result.ptr);
}

std::array<std::string, kDescriptionColumns.size()> DescriptionCells(const RowDescription& row) {
  const KeptDistribution& kept = row.kept;
  return {row.row.name,
          FormatExact(row.row.mu),
          FormatExact(row.row.sigma),
          FormatExact(row.row.shift),
          FormatFigure(kept.KeptShare()),
          FormatFigure(kept.DrawsPerSample()),
          FormatFigure(kept.Median()),
          FormatFigure(kept.Mean()),
          FormatFigure(kept.Quantile(0.05)),
          FormatFigure(kept.Quantile(0.95))};
}

}  // namespace sampling
