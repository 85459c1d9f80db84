#include "cli/cli_options.h"

#include "sampling/number_parsing.h"

namespace sampling {
namespace {

// The same texts as the window's error box.
constexpr const char* kBadSampleCount = "Indicate an integer number of samples";
constexpr const char* kBadMaximum = "Cannot read the maximum surgery duration";

bool ParseSaveMode(const std::string& text, SaveMode& mode) {
  if (text == "0" || text == "here") {
    mode = SaveMode::kHere;
  } else if (text == "1" || text == "per-instance") {
    mode = SaveMode::kPerInstance;
  } else if (text == "2" || text == "shared") {
    mode = SaveMode::kShared;
  } else {
    return false;
  }
  return true;
}

// Matches "-x VALUE", "-xVALUE", "--long VALUE" and "--long=VALUE"; advances i.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& shortName,
               const std::string& longName, std::optional<std::string>& value) {
  const std::string& arg = args[i];
  if (arg == shortName || arg == longName) {
    if (i + 1 < args.size())
      value = args[++i];
    else
      value.reset();
    return true;
  }
  if (arg.rfind(longName + "=", 0) == 0) {
    value = arg.substr(longName.size() + 1);
    return true;
  }
  if (arg.size() > shortName.size() && arg.rfind(shortName, 0) == 0 && arg[1] != '-') {
    value = arg.substr(shortName.size());
    return true;
  }
  return false;
}

}  // namespace

std::string UsageText() {
  return "Usage: samplegen [OPTION]... FILE...\n"
         "Writes for each instance FILE a sample file Samples_<FILE name> holding, for every\n"
         "surgery type of the instance, a line of random shifted-lognormal durations below\n"
         "the maximum. The random stream starts at 12345 in every run and goes on across\n"
         "the files in the order given, so the same command always writes the same files.\n"
         "\n"
         "Options:\n"
         "  -n, --samples N         samples per surgery type (default 10)\n"
         "  -m, --max-duration MAX  maximum surgery duration in minutes, exclusive;\n"
         "                          \".\" or \",\" as decimal separator (default 1000)\n"
         "  -s, --save-mode MODE    where the sample files go, next to each FILE:\n"
         "                            0 or here          in FILE's own folder\n"
         "                            1 or per-instance  in folder Samples_<FILE name\n"
         "                                               without extension>\n"
         "                            2 or shared        in folder Samples (default)\n"
         "  -q, --quiet             no progress and no summary lines\n"
         "      --help              show this help and exit\n"
         "      --version           show the version and exit\n"
         "\n"
         "Rows that cannot be read are reported on stderr as FILE: message.\n"
         "Exit status: 0 when every file was converted, 1 when a file error ended the run\n"
         "(files before it keep their sample files), 2 for bad arguments or settings.\n"
         "\n"
         "Example: samplegen -n 25 -m 480 a.txt b.txt\n"
         "  writes Samples/Samples_a.txt and Samples/Samples_b.txt with 25 samples per row.\n";
}

CliParseResult ParseCommandLine(const std::vector<std::string>& args, char decimalSeparator) {
  CliOptions options;
  options.settings.decimalSeparator = decimalSeparator;
  CliParseResult result;
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::optional<std::string> value;
    if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
      options.files.push_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "-q" || arg == "--quiet") {
      options.quiet = true;
    } else if (TakeValue(args, i, "-n", "--samples", value)) {
      if (!value || !TryParseInteger(*value, options.settings.NumSamples)) {
        result.error = kBadSampleCount;
        return result;
      }
    } else if (TakeValue(args, i, "-m", "--max-duration", value)) {
      if (!value ||
          !TryParseFloatEitherSeparator(*value, decimalSeparator, options.settings.MaxDuration)) {
        result.error = kBadMaximum;
        return result;
      }
    } else if (TakeValue(args, i, "-s", "--save-mode", value)) {
      if (!value || !ParseSaveMode(*value, options.saveMode)) {
        result.error = "unknown save mode \"" + value.value_or("") +
                       "\": use 0 (here), 1 (per-instance) or 2 (shared)";
        return result;
      }
    } else {
      result.error = "unknown option \"" + arg + "\" (see samplegen --help)";
      return result;
    }
  }
  if (options.files.empty() && !options.help && !options.version) {
    result.error = "no instance file given (see samplegen --help)";
    return result;
  }
  result.options = std::move(options);
  return result;
}

}  // namespace sampling
