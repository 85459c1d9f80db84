#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// An option that a program takes.
struct OptionDefinition {
  int id;
  char shortName;             // '\0' for none
  std::string_view longName;  // empty for none
  bool takesValue;
};

// An option as it stands on the command line.
struct ParsedOption {
  int id;
  std::string spelling;              // as written, e.g. "-n" or "--samples"
  std::optional<std::string> value;  // none when the arguments ended before it
};

struct ParsedArguments {
  std::vector<ParsedOption> options;  // in the order given
  std::vector<std::string> operands;  // in the order given
  // Set at the first argument that is no option of the program, e.g. unknown option
  // "-x"; options and operands before it are kept, the arguments after it not read.
  std::string error;
};

// Reads arguments as POSIX utilities and getopt_long do: short options combine ("-qn 25",
// "-qn25"), an option's value follows it directly or as the next argument, a long
// option's after "=" or as the next argument, "--" ends the options, "-" alone is an
// operand, and options and operands come in any order. Long names must be given whole.
ParsedArguments ParseArguments(const std::vector<std::string>& args,
                               std::span<const OptionDefinition> definitions);

}  // namespace cli
