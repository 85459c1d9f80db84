#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/conversion/instance_conversion.h"
#include "sampling/conversion/save_mode.h"
#include "sampling/draw/random_stream.h"

namespace cli {

// What samplegen is asked to do.
struct CliOptions {
  sampling::RunSettings settings;
  sampling::SaveMode saveMode = sampling::SaveMode::kShared;
  // The run's stream's start; the type stream's seed is settings.TypeSeed.
  std::uint32_t seed = sampling::RandomStream::kStartState;
  bool quiet = false;
  bool verbose = false;   // -v: the run's summary line at the end
  bool describe = false;  // --describe: figures of the rows, no files written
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

// A --seed value: 0 to 4294967295 in decimal digits, or hexadecimal digits after "0x"
// or "0X"; no sign, no spaces.
bool TryParseSeed(std::string_view text, std::uint32_t& seed);
// A --seed value with --stream type: the same forms, 0 to 18446744073709551615.
bool TryParseTypeSeed(std::string_view text, std::uint64_t& seed);

// A --threads value: 1 to 2147483647 in decimal digits; no sign, no spaces.
bool TryParseThreads(std::string_view text, std::int32_t& threads);

// The text that --help prints.
std::string UsageText();

}  // namespace cli
