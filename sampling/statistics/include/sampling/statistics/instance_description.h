#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/rows/instance_row.h"
#include "sampling/statistics/kept_distribution.h"

namespace sampling {

// One readable data row with the distribution of the durations it keeps.
struct RowDescription {
  InstanceRow row;
  KeptDistribution kept;
  // The row's line among the sample lines a conversion writes, from 0; -1 when the
  // row is not sampled.
  std::int64_t sampleLine = -1;
  std::int64_t lineNumber = 0;  // in the instance file, from 1
};

// What describing an instance file finds: its readable rows in file order and, in the
// same order, the messages a conversion would give for the others.
struct InstanceDescription {
  std::vector<RowDescription> rows;
  std::vector<std::string> messages;
  std::vector<std::int64_t> messageLines;  // the line in the instance of each message
};

// Why a sample file given as an instance is refused.
inline constexpr const char* kSampleFileRefusedReason = "is a sample file, not an instance file";

// Reads the instance file at path as a conversion with this maximum and the user's
// decimalSeparator would, drawing nothing. Throws FileError, also for a sample file
// (kSampleFileRefusedReason), which a conversion refuses.
InstanceDescription DescribeInstanceFile(const std::filesystem::path& path, double maxDuration,
                                         char decimalSeparator);

// The columns of a description, as titles that R and spreadsheets take as names.
inline constexpr std::array<std::string_view, 10> kDescriptionColumns = {
    "name",   "mu",   "sigma", "shift", "kept_chance", "draws_per_sample",
    "median", "mean", "p5",    "p95"};

// The texts of a row's columns: the parameters in their shortest exact form, the
// figures to 6 significant digits, "." as decimal point in every locale, "NA" for the
// figures of a row that is not sampled and "Inf" for endless draws.
std::array<std::string, kDescriptionColumns.size()> DescriptionCells(const RowDescription& row);

// A figure as DescriptionCells writes it.
std::string FormatFigure(double value);

}  // namespace sampling
