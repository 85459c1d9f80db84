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

// What samplegen writes for an instance file.
enum class OutputFormat {
  kSamples,  // the sample file
  kCsv,      // a long CSV: instance,type,line,sample,minutes
};

// What samplegen is asked to do.
struct CliOptions {
  sampling::RunSettings settings;
  sampling::SaveMode saveMode = sampling::SaveMode::kShared;
  // The run's stream's start; the type stream's seed is settings.TypeSeed.
  std::uint32_t seed = sampling::RandomStream::kStartState;
  bool quiet = false;
  bool verbose = false;   // -v: the run's summary; progress and the skipped lines off a terminal
  bool describe = false;  // --describe: figures of the rows, no files written
  bool dryRun = false;    // --dry-run: say what would be written, write nothing
  bool help = false;
  bool version = false;
  // -o: the save mode applies inside this folder instead of each FILE's; empty: FILE's.
  std::string outputDirectory;
  // --name: the sample file's name; empty: the default (NamePattern in output_names.h).
  std::string namePattern;
  std::uint32_t replications = 1;  // --replications
  OutputFormat format = OutputFormat::kSamples;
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

// A --replications value: 1 to 65536 in decimal digits; no sign, no spaces.
bool TryParseReplications(std::string_view text, std::uint32_t& replications);

// The most replications: each must keep at least 2^16 uniforms of the 32-bit stream.
inline constexpr std::uint32_t kMaxReplications = 65536;

// A --threads value: 1 to 2147483647 in decimal digits; no sign, no spaces.
bool TryParseThreads(std::string_view text, std::int32_t& threads);

// The text that --help prints.
std::string UsageText();

}  // namespace cli
