#pragma once

#include <string>
#include <vector>

#include "cli/console.h"

namespace cli {

// Whether the arguments ask for --fit (before any "--").
bool AsksForFit(const std::vector<std::string>& args);

// samplegen --fit [OPTION]... FILE...: fits each surgery type's durations in the tables
// and writes an instance file and a report. Exit status 0, 1 when a file gave no usable
// line, could not be read or the output could not be written, 2 for bad arguments, an
// unknown method or a column not in a file's header.
int RunFitCommand(const std::vector<std::string>& args, ErrorStream& errors);

// The text that samplegen --fit --help prints.
std::string FitUsageText();

}  // namespace cli
