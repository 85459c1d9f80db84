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

CliParseResult ParseCommandLine(const std::vector<std::string>& args);

// The text that --help prints.
std::string UsageText();

}  // namespace sampling
