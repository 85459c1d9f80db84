#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The sample file's name without --name: today's Samples_<FILE name>.
inline constexpr std::string_view kDefaultNamePattern = "Samples_{name}";
// With --replications and no --name: the replication before the extension.
inline constexpr std::string_view kReplicationNamePattern = "Samples_{stem}_r{replication}{ext}";

// The error text of a --name pattern that cannot make a file name: an unknown or
// unclosed placeholder, a folder separator, or nothing left to name. Known
// placeholders: {name} (FILE's name), {stem} (without its extension), {seed},
// {replication} (from 0).
std::optional<std::string> CheckNamePattern(std::string_view pattern);

// The name made from a checked pattern for instance file instanceName (a bare name),
// the run's seed and the replication; {ext} (FILE's extension with its dot) serves the
// default pattern. csv: the name's extension replaced by ".csv" (added when it has none).
std::string ExpandNamePattern(std::string_view pattern, std::string_view instanceName,
                              std::uint64_t seed, std::uint32_t replication, bool csv);

}  // namespace cli
