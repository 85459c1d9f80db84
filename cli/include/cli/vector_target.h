#pragma once

#include <optional>
#include <string>

namespace cli {

// The environment variable that makes the lane code run on a named vector target, so
// that one machine can measure its slower targets; every target writes the same bytes.
inline constexpr const char* kVectorTargetVariable = "SAMPLEGEN_VECTOR_TARGET";

// Runs the lane code on the target named by value (any case; null or empty: the best).
// Returns the error text when this machine has no target of that name, with the names
// it has.
std::optional<std::string> UseVectorTarget(const char* value);

// UseVectorTarget of the variable's value, read once before anything is drawn.
std::optional<std::string> UseVectorTargetFromEnvironment();

}  // namespace cli
