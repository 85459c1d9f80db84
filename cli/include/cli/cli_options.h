#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sampling/instance_conversion.h"
#include "sampling/save_mode.h"

namespace sampling {

struct CliOptions {
  RunSettings settings;
  SaveMode saveMode = SaveMode::kShared;
  bool quiet = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
};

// The outcome of reading the command line: the options, or the error to print.
struct CliParseResult {
  std::optional<CliOptions> options;
  std::string error;
};

// Reads samplegen's arguments (without the program name); numbers are read with the
// user's decimalSeparator or the other of "." and ",".
CliParseResult ParseCommandLine(const std::vector<std::string>& args, char decimalSeparator);

// The text that --help prints.
std::string UsageText();

}  // namespace sampling
