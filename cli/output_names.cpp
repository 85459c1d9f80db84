/*
 * Turns a --name pattern into the bare file name of each output, and checks a pattern before it is
 * used. CheckNamePattern scans for folder separators, stray braces and placeholders other than the
 * four a user may give, then expands the pattern for the instance "a.txt" to catch one that leaves
 * no name. ExpandNamePattern fills the placeholders from the instance name, seed and replication,
 * and can turn the result into a CSV name. ExtensionStart splits stem from extension, both for the
 * instance name and for that CSV rewrite.
 */
#include "cli/output_names.h"

#include <array>

namespace cli {
namespace {

// The placeholders that ExpandNamePattern fills; {ext} is among them, but CheckNamePattern refuses
// it in a user's pattern, so only the built-in replication pattern uses it.
constexpr std::array<std::string_view, 5> kPlaceholders = {"name", "stem", "seed", "replication",
                                                           "ext"};

// Where the extension of a bare name starts: at its last dot, unless that is its first
// character (".profile" has none); npos when it has none.
std::size_t ExtensionStart(std::string_view name) {
  // For "data.tar.gz" this gives 8: stem "data.tar", extension ".gz".
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot;
}

}  // namespace

std::optional<std::string> CheckNamePattern(std::string_view pattern) {
  const std::string quoted = "name pattern \"" + std::string(pattern) + "\"";
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A separator is refused anywhere, even inside braces.
    if (c == '/' || c == '\\') return quoted + " has a folder separator: use -o for the folder";
    // A "}" that closes a placeholder is never reached here, because i jumps to it below.
    if (c == '}') return quoted + " has a \"}\" without its \"{\"";
    if (c != '{') continue;
    const std::size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) return quoted + " has a \"{\" without its \"}\"";
    // "{}" gives an empty key, which is then reported as unknown.
    const std::string_view key = pattern.substr(i + 1, close - i - 1);
    bool known = false;
    for (const std::string_view placeholder : kPlaceholders) known = known || key == placeholder;
    if (!known || key == "ext") {
      return quoted + " has the unknown placeholder {" + std::string(key) +
             "}: use {name}, {stem}, {seed} or {replication}";
    }
    i = close;
  }
  // Patterns that pass the scan can still leave nothing, such as "" or ".", which would name the
  // folder itself.
  const std::string sample = ExpandNamePattern(pattern, "a.txt", 0, 0, false);
  if (sample.empty() || sample == "." || sample == "..") return quoted + " names no file";
  return std::nullopt;
}

std::string ExpandNamePattern(std::string_view pattern, std::string_view instanceName,
                              std::uint64_t seed, std::uint32_t replication, bool csv) {
  const std::size_t extension = ExtensionStart(instanceName);
  const std::string_view stem = instanceName.substr(0, extension);
  const std::string_view ext =
      extension == std::string_view::npos ? std::string_view{} : instanceName.substr(extension);
  std::string name;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A "{" with no "}" after it is copied as a plain character; checked patterns never have one.
    const std::size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
    if (close == std::string_view::npos) {
      name += pattern[i];
      continue;
    }
    const std::string_view key = pattern.substr(i + 1, close - i - 1);
    if (key == "name") {
      name += instanceName;
    } else if (key == "stem") {
      name += stem;
    } else if (key == "ext") {
      name += ext;
    } else if (key == "seed") {
      name += std::to_string(seed);
    } else if (key == "replication") {
      name += std::to_string(replication);
    } else {
      // An unknown key is kept as typed, braces included.
      name.append(pattern.substr(i, close - i + 1));
    }
    i = close;
  }
  // "Samples_a.txt" becomes "Samples_a.csv", while "Samples_a" becomes "Samples_a.csv" since
  // substr(0, npos) keeps it whole.
  if (csv) name = name.substr(0, ExtensionStart(name)) + ".csv";
  return name;
}

}  // namespace cli
