#include "cli/option_parser.h"

#include <algorithm>

namespace cli {
namespace {

const OptionDefinition* FindShort(std::span<const OptionDefinition> definitions, char name) {
  const auto found =
      std::find_if(definitions.begin(), definitions.end(),
                   [name](const OptionDefinition& s) { return s.shortName == name; });
  return found != definitions.end() ? &*found : nullptr;
}

const OptionDefinition* FindLong(std::span<const OptionDefinition> definitions,
                                 std::string_view name) {
  const auto found = std::find_if(
      definitions.begin(), definitions.end(),
      [name](const OptionDefinition& s) { return !s.longName.empty() && s.longName == name; });
  return found != definitions.end() ? &*found : nullptr;
}

// Reads "--name" or "--name=value" at args[i]; advances i past a value taken from the
// next argument. False, with the error set, when it is no option of definitions.
bool ReadLong(const std::vector<std::string>& args, std::size_t& i,
              std::span<const OptionDefinition> definitions, ParsedArguments& parsed) {
  const std::string_view arg = args[i];
  const std::size_t equals = arg.find('=');
  const std::string_view name =
      arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
  const OptionDefinition* definition = FindLong(definitions, name);
  if (definition == nullptr) {
    parsed.error = "unknown option \"" + std::string(arg) + "\"";
    return false;
  }
  ParsedOption option{definition->id, "--" + std::string(name), std::nullopt};
  if (equals != std::string_view::npos) {
    if (!definition->takesValue) {
      parsed.error = "option \"" + option.spelling + "\" takes no value";
      return false;
    }
    option.value = std::string(arg.substr(equals + 1));
  } else if (definition->takesValue && i + 1 < args.size()) {
    option.value = args[++i];
  }
  parsed.options.push_back(std::move(option));
  return true;
}

// Reads the short options combined in args[i], "-qn25" say; advances i past a value
// taken from the next argument. False, with the error set, at a letter of no option.
bool ReadShort(const std::vector<std::string>& args, std::size_t& i,
               std::span<const OptionDefinition> definitions, ParsedArguments& parsed) {
  const std::string& arg = args[i];
  for (std::size_t k = 1; k < arg.size(); ++k) {
    const OptionDefinition* definition = FindShort(definitions, arg[k]);
    if (definition == nullptr) {
      parsed.error = "unknown option \"-" + std::string(1, arg[k]) + "\"";
      return false;
    }
    ParsedOption option{definition->id, "-" + std::string(1, arg[k]), std::nullopt};
    if (definition->takesValue) {
      // The rest of the argument is the value, or else the next argument.
      if (k + 1 < arg.size()) {
        option.value = arg.substr(k + 1);
      } else if (i + 1 < args.size()) {
        option.value = args[++i];
      }
      parsed.options.push_back(std::move(option));
      return true;
    }
    parsed.options.push_back(std::move(option));
  }
  return true;
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args,
                               std::span<const OptionDefinition> definitions) {
  ParsedArguments parsed;
  bool onlyOperands = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyOperands || arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(arg);
    } else if (arg == "--") {
      onlyOperands = true;
    } else if (arg[1] == '-' ? !ReadLong(args, i, definitions, parsed)
                             : !ReadShort(args, i, definitions, parsed)) {
      break;
    }
  }
  return parsed;
}

}  // namespace cli
