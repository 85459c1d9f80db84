/*
 * Turns samplegen's argument list into CliOptions or a single error text. ParseCommandLine seeds
 * the settings with the decimal separator and the default thread count, and has ParseArguments
 * split the arguments against the kOptions table. It reads every valid --stream first, because the
 * stream decides the seed's range, then applies each option left to right through Apply and stops
 * at the first value Apply refuses. Only then come the splitter's own error, the limits of
 * --describe and the need for at least one file. The seed, thread and replication parsers share
 * one digit loop that refuses values past a limit without overflowing.
 */
#include "cli/cli_options.h"

#include <array>
#include <limits>

#include "cli/option_parser.h"
#include "cli/output_names.h"
#include "sampling/conversion/sample_count.h"
#include "sampling/text/number_parsing.h"

namespace cli {
namespace {

// The same texts as the window's error box.
constexpr const char* kBadSampleCount = "Indicate an integer number of samples";
constexpr const char* kBadMaximum = "Cannot read the maximum surgery duration";
constexpr const char* kNegativeSampleCount = "The number of samples may not be negative";

// Each id is tied to its spellings by the explicit first field of its kOptions entry, so the order
// here need not follow the table.
enum OptionId {
  kSamples,
  kMaxDuration,
  kSaveMode,
  kStream,
  kSeed,
  kThreads,
  kQuiet,
  kVerbose,
  kDescribe,
  kHelp,
  kVersion,
  kOutputDir,
  kName,
  kReplications,
  kDryRun,
  kFormat
};

// The last field is true for every option whose value Apply reads and false for the flags; '\0'
// marks an option with only a long spelling.
constexpr std::array<OptionDefinition, 16> kOptions = {{
    {kSamples, 'n', "samples", true},
    {kMaxDuration, 'm', "max-duration", true},
    {kSaveMode, 's', "save-mode", true},
    {kStream, '\0', "stream", true},
    {kSeed, '\0', "seed", true},
    {kThreads, 'j', "threads", true},
    {kQuiet, 'q', "quiet", false},
    {kVerbose, 'v', "verbose", false},
    {kDescribe, '\0', "describe", false},
    {kHelp, 'h', "help", false},
    {kVersion, '\0', "version", false},
    {kOutputDir, 'o', "output-dir", true},
    {kName, '\0', "name", true},
    {kReplications, '\0', "replications", true},
    {kDryRun, '\0', "dry-run", false},
    {kFormat, '\0', "format", true},
}};

// The options that --describe uses; it refuses the others.
bool DescribeUses(int id) {
  // With --describe, only -m and the three informational switches may appear; e.g. "--describe -n
  // 5" is refused.
  return id == kMaxDuration || id == kDescribe || id == kHelp || id == kVersion;
}

// Accepts the three names, or a single character whose digit value SaveModeFromIndex maps to a
// mode, so "2" works but "02" is refused for its length. mode is written only on success.
bool ParseSaveMode(const std::string& text, sampling::SaveMode& mode) {
  if (text == "here") {
    mode = sampling::SaveMode::kHere;
  } else if (text == "per-instance") {
    mode = sampling::SaveMode::kPerInstance;
  } else if (text == "shared") {
    mode = sampling::SaveMode::kShared;
  } else if (text.size() == 1 && sampling::SaveModeFromIndex(text[0] - '0')) {
    mode = *sampling::SaveModeFromIndex(text[0] - '0');
  } else {
    return false;
  }
  return true;
}

// On unknown text, stream is left unchanged; the pre-scan in ParseCommandLine relies on this to
// keep the last valid --stream.
bool ParseStream(const std::string& text, sampling::StreamKind& stream) {
  if (text == "run") {
    stream = sampling::StreamKind::kRun;
  } else if (text == "type") {
    stream = sampling::StreamKind::kType;
  } else {
    return false;
  }
  return true;
}

// Applies one option; the error text when its value does not do. The stream is known
// before: the seed's range depends on it.
std::optional<std::string> Apply(const ParsedOption& option, char decimalSeparator,
                                 CliOptions& options) {
  // A missing value reads as empty, so error texts that quote value show empty quotes for it.
  const std::string value = option.value.value_or("");
  // The window's text, then which argument it is about.
  const auto withArgument = [&](const char* text) {
    if (!option.value) return std::string(text) + " (" + option.spelling + " without a value)";
    return std::string(text) + " (" + option.spelling + " \"" + value + "\")";
  };
  switch (option.id) {
    case kSamples: {
      std::int32_t count = 0;
      // A value that parses as a negative integer gets its own message. Anything else
      // TryParseSampleCount refuses, such as "abc" or a missing value, gets the generic one, so
      // "-3" reports the negative text rather than the integer one.
      if (option.value && sampling::TryParseInteger(value, count) && count < 0)
        return withArgument(kNegativeSampleCount);
      if (!option.value || !sampling::TryParseSampleCount(value, options.settings.NumSamples))
        return withArgument(kBadSampleCount);
      break;
    }
    case kMaxDuration:
      if (!option.value || !sampling::TryParseFloatEitherSeparator(value, decimalSeparator,
                                                                   options.settings.MaxDuration))
        return withArgument(kBadMaximum);
      break;
    case kSaveMode:
      // Unlike the numeric options, this message names the value but not the spelling used.
      if (!option.value || !ParseSaveMode(value, options.saveMode)) {
        return "unknown save mode \"" + value + "\": use 0 (here), 1 (per-instance) or 2 (shared)";
      }
      break;
    case kStream:  // set before, the last one given
      // The stream itself was set by the pre-scan; here it is only checked, so a bad --stream is
      // reported in its place among the options.
      if (sampling::StreamKind stream; !option.value || !ParseStream(value, stream)) {
        return "unknown stream \"" + value + "\" (" + option.spelling +
               (option.value ? "" : " without a value") + "): use run (the default) or type";
      }
      break;
    case kSeed:
      // Settings.Stream already holds the last valid --stream, so "--seed 0x1FFFFFFFF --stream
      // type" is accepted even though the seed comes first.
      if (options.settings.Stream == sampling::StreamKind::kType) {
        if (!option.value || !TryParseTypeSeed(value, options.settings.TypeSeed)) {
          return "seed \"" + value +
                 "\" is not a number from 0 to 18446744073709551615 with --stream type "
                 "(decimal, or hexadecimal after 0x)";
        }
      } else if (!option.value || !TryParseSeed(value, options.seed)) {
        return "seed \"" + value +
               "\" is not a number from 0 to 4294967295 (decimal, or hexadecimal after 0x)";
      }
      break;
    case kThreads:
      if (!option.value || !TryParseThreads(value, options.settings.Threads)) {
        return "threads \"" + value + "\" is not a whole number from 1 to 2147483647";
      }
      break;
    case kQuiet:
      options.quiet = true;
      break;
    case kVerbose:
      options.verbose = true;
      break;
    case kDescribe:
      options.describe = true;
      break;
    case kHelp:
      options.help = true;
      break;
    case kVersion:
      options.version = true;
      break;
    case kOutputDir:
      // An empty folder name is refused like a missing one.
      if (!option.value || value.empty()) return option.spelling + " needs a folder";
      options.outputDirectory = value;
      break;
    case kName:
      if (!option.value || value.empty()) return option.spelling + " needs a name pattern";
      // CheckNamePattern's own text is returned as is, without the option's spelling.
      if (auto error = CheckNamePattern(value)) return *error;
      options.namePattern = value;
      break;
    case kReplications:
      // The limit in the message comes from kMaxReplications, the same bound the parser uses.
      if (!option.value || !TryParseReplications(value, options.replications)) {
        return "replications \"" + value + "\" is not a whole number from 1 to " +
               std::to_string(kMaxReplications);
      }
      break;
    case kDryRun:
      options.dryRun = true;
      break;
    case kFormat:
      // A missing value compares as the empty string and lands in the unknown-format message.
      if (value == "csv") {
        options.format = OutputFormat::kCsv;
      } else if (value == "samples") {
        options.format = OutputFormat::kSamples;
      } else {
        return "unknown format \"" + value + "\": use samples or csv";
      }
      break;
  }
  return std::nullopt;
}

// Maps 0-9, a-f and A-F to 0..15 and anything else to -1; the caller's base check then refuses hex
// letters in decimal text.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits of base only, at least one, no sign or spaces; false when the value passes limit.
bool TryParseDigits(std::string_view text, std::uint64_t base, std::uint64_t limit,
                    std::uint64_t& value) {
  if (text.empty()) return false;
  // value is overwritten from the start, so it may hold a partial number when false is returned;
  // the public parsers copy it out only on success.
  value = 0;
  for (const char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0 || static_cast<std::uint64_t>(digit) >= base) return false;
    // value * base + digit <= limit, asked without passing 2^64.
    if (value > (limit - static_cast<std::uint64_t>(digit)) / base) return false;
    value = value * base + static_cast<std::uint64_t>(digit);
  }
  return true;
}

// Decimal digits, or hexadecimal ones after "0x" or "0X", up to limit.
bool TryParseSeedUpTo(std::string_view text, std::uint64_t limit, std::uint64_t& value) {
  std::uint64_t base = 10;
  // The size test needs a digit after the prefix: "0x" alone stays decimal and fails at the x,
  // while "0x1" is read as hex.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  return TryParseDigits(text, base, limit, value);
}

}  // namespace

bool TryParseSeed(std::string_view text, std::uint32_t& seed) {
  std::uint64_t value = 0;
  // Run seeds are 32-bit, so the limit is 2^32 - 1, and "0x100000000" is refused rather than
  // wrapped.
  if (!TryParseSeedUpTo(text, 0xFFFFFFFFu, value)) return false;
  seed = static_cast<std::uint32_t>(value);
  return true;
}

bool TryParseTypeSeed(std::string_view text, std::uint64_t& seed) {
  std::uint64_t value = 0;
  // Type-stream keys use the whole 64-bit range, so only the digit syntax can fail.
  if (!TryParseSeedUpTo(text, std::numeric_limits<std::uint64_t>::max(), value)) return false;
  seed = value;
  return true;
}

bool TryParseReplications(std::string_view text, std::uint32_t& replications) {
  std::uint64_t value = 0;
  // Decimal only and at least 1; the upper bound comes from kMaxReplications.
  if (!TryParseDigits(text, 10, kMaxReplications, value) || value == 0) return false;
  replications = static_cast<std::uint32_t>(value);
  return true;
}

bool TryParseThreads(std::string_view text, std::int32_t& threads) {
  std::uint64_t value = 0;
  // Decimal only, from 1 up to the largest int32_t, so the cast below cannot change the value; "0"
  // is refused.
  if (!TryParseDigits(text, 10, std::numeric_limits<std::int32_t>::max(), value) || value == 0)
    return false;
  threads = static_cast<std::int32_t>(value);
  return true;
}

// The ranges and defaults stated here are written out literally, separately from the parsers'
// limits, so any change to those limits or messages has to be mirrored here by hand.
std::string UsageText() {
  return "Usage: samplegen [OPTION]... FILE...\n"
         "   or: samplegen --fit [OPTION]... FILE...\n"
         "Writes for each instance FILE a sample file Samples_<FILE name> holding, for every\n"
         "surgery type of the instance, a line of random shifted-lognormal durations below\n"
         "the maximum. The random stream starts at 12345, or at the --seed value, in every\n"
         "run and goes on across the files in the order given, so the same command always\n"
         "writes the same files. The window program always starts at 12345: without --seed,\n"
         "samplegen writes what the window writes for the same files in the same order.\n"
         "With --stream type, every surgery type has a stream of its own instead: a row's\n"
         "samples depend only on its name (and how many rows of that name come before it),\n"
         "its numbers, the maximum and the seed, not on the other rows or files.\n"
         "\n"
         "Options:\n"
         "  -n, --samples N         samples per surgery type, 0 or more (default 10)\n"
         "  -m, --max-duration MAX  maximum surgery duration in minutes, exclusive;\n"
         "                          \".\" or \",\" as decimal separator (default 1000)\n"
         "  -s, --save-mode MODE    where the sample files go, next to each FILE (or in -o):\n"
         "                            0 or here          in FILE's own folder\n"
         "                            1 or per-instance  in folder Samples_<FILE name\n"
         "                                               without extension>\n"
         "                            2 or shared        in folder Samples (default)\n"
         "  -o, --output-dir DIR    the save mode applies inside DIR, not beside each FILE\n"
         "      --name PATTERN      the output file's name: {name} FILE's name, {stem} without\n"
         "                          its extension, {seed}, {replication} (from 0); default\n"
         "                          Samples_{name}, and with --replications _r{replication}\n"
         "                          before FILE's extension. Two outputs that would be one\n"
         "                          file are refused before anything is written\n"
         "      --stream STREAM     run: the one stream, going on across rows and files\n"
         "                          (the default, the window's); type: a stream for every\n"
         "                          surgery type, so that adding, removing, reordering or\n"
         "                          changing other rows, or more samples, keep a row's\n"
         "                          samples (common random numbers)\n"
         "      --seed N            where the run's stream starts: 0 to 4294967295, in\n"
         "                          decimal or as 0x hex (default 12345). The stream is one\n"
         "                          cycle of 2^32 uniforms and every seed is a point on it:\n"
         "                          a run that draws enough uniforms reaches another seed's\n"
         "                          start and repeats its samples (seed 32 reaches 64 after\n"
         "                          238,560). Another seed is not an independent\n"
         "                          replication: use --replications, or --stream type.\n"
         "                          With --stream type the stream's key, 0 to\n"
         "                          18446744073709551615 (default 12345)\n"
         "      --replications R    R runs, 1 to 65536, whose samples do not overlap: with\n"
         "                          --stream type replication r is a counter word of every\n"
         "                          sample's address; with the run's stream replication r\n"
         "                          starts r x floor(2^32 / R) uniforms on from the seed, a\n"
         "                          run expected to need more uniforms than that is refused,\n"
         "                          and one that needs more anyway ends with an error, that\n"
         "                          file not written\n"
         "      --format FORMAT     samples (default), or csv: instead of the sample file a\n"
         "                          long CSV named like it with .csv, in UTF-8, with the\n"
         "                          header instance,type,line,sample,minutes\n"
         "      --dry-run           write nothing: print each output with its rows, samples\n"
         "                          and bytes, and the slowest rows by expected draws\n"
         "  -j, --threads N         threads that draw (at most 64; default the cores, at\n"
         "                          most 4): with --stream run they make the deviates and\n"
         "                          the samples while one reads the rows and hands the\n"
         "                          deviates out, and the calling one writes (-j 1: all on\n"
         "                          one thread); with --stream type they draw the rows\n"
         "                          while one reads and writes. The sample files are the\n"
         "                          same for any N\n"
         "  -q, --quiet             no progress, warnings or summary lines\n"
         "  -v, --verbose           at the end a summary line: the files and rows written,\n"
         "                          where, and which stream and seed made them; also list\n"
         "                          the lines with fewer than four fields (the sample lines\n"
         "                          after one no longer match the instance's rows one for\n"
         "                          one), and show progress lines when stderr is not a\n"
         "                          terminal\n"
         "      --describe          write no file and draw nothing: print for each row the\n"
         "                          chance that a draw is kept, the draws per sample and\n"
         "                          the median, mean, 5% and 95% quantiles (minutes) of the\n"
         "                          kept durations; tab-separated unless on a terminal;\n"
         "                          takes -m only\n"
         "      --fit               fit observed durations into an instance file instead:\n"
         "                          see samplegen --fit --help\n"
         "      --help              show this help and exit\n"
         "      --version           show the version and exit\n"
         "Short options combine (-qn 25); -- ends the options.\n"
         "\n"
         "On a terminal a progress line shows the samples written, the rate and the time\n"
         "left. A row that costs more than 1000 draws per sample gets a warning first.\n"
         "Rows that cannot be read are reported on stderr as FILE:LINE: message. A file\n"
         "whose rows all fail gets no sample file (an earlier one is kept).\n"
         "Exit status: 0 when every file was converted, 1 when an error ended the run (a\n"
         "file that cannot be read or written, too little memory or free space, or a\n"
         "replication that reached the next; files before it keep their sample files) or a\n"
         "file gave no row (a sample file, no row read, or every row failed), 2 for bad\n"
         "arguments or settings, 130 or 143 when Ctrl+C or SIGTERM ended the run after its\n"
         "current block (the file under way gets no sample file; an earlier one is kept).\n"
         "\n"
         "Example: samplegen -n 25 -m 480 a.txt b.txt\n"
         "  writes Samples/Samples_a.txt and Samples/Samples_b.txt with 25 samples per row.\n"
         "Example: samplegen -n 1000 --replications 10 -o runs a.txt\n"
         "  writes runs/Samples/Samples_a_r0.txt to Samples_a_r9.txt, samples not shared.\n";
}

CliParseResult ParseCommandLine(const std::vector<std::string>& args, char decimalSeparator) {
  CliOptions options;
  options.settings.DecimalSeparator = decimalSeparator;
  // Defaults are set before any option is applied, so options applied later overwrite them.
  options.settings.Threads = sampling::DefaultThreads();
  CliParseResult result;
  const ParsedArguments parsed = ParseArguments(args, kOptions);
  // The stream first, wherever it stands, since the seed's range depends on it; a
  // stream that is no stream is reported in its place below.
  for (const ParsedOption& option : parsed.options) {
    // Options without a value are skipped here and refused later by Apply. With "--stream type
    // --stream run" the last one wins, and an invalid one leaves the earlier choice in place.
    if (option.id == kStream && option.value) ParseStream(*option.value, options.settings.Stream);
  }
  // Left to right: the first fault on the command line is the one reported.
  for (const ParsedOption& option : parsed.options) {
    // Apply runs before the splitter's error is looked at, so a bad option value is reported even
    // when the splitter also found a fault elsewhere.
    if (auto error = Apply(option, decimalSeparator, options)) {
      result.error = *error;
      return result;
    }
  }
  if (!parsed.error.empty()) {
    result.error = parsed.error + " (see samplegen --help)";
    return result;
  }
  if (options.describe) {
    // This is checked only after every option applied cleanly, so a bad -m value is reported
    // before the --describe conflict.
    for (const ParsedOption& option : parsed.options) {
      if (!DescribeUses(option.id)) {
        result.error = "--describe does not use " + option.spelling + " (see samplegen --help)";
        return result;
      }
    }
  }
  options.files = parsed.operands;
  // --help and --version may run without files; --describe still needs at least one.
  if (options.files.empty() && !options.help && !options.version) {
    result.error = "no instance file given (see samplegen --help)";
    return result;
  }
  result.options = std::move(options);
  return result;
}

}  // namespace cli
