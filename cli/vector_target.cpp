// The vector target named in the environment, for measurements on one machine.
#include "cli/vector_target.h"

#include <cstdlib>
#include <vector>

#include "sampling/vectors/lane_targets.h"

namespace cli {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only ASCII letters are compared without case; every other byte, UTF-8 included, must match
// exactly.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> UseVectorTarget(const char* value) {
  // An unset or empty variable selects nothing and is not an error.
  if (value == nullptr || *value == '\0') return std::nullopt;
  const std::vector<std::string> targets = sampling::AvailableLaneTargets();
  for (const std::string& target : targets) {
    if (SameName(target, value)) {
      // The machine's own spelling of the name is passed on, not the user's.
      sampling::UseLaneTarget(target);
      return std::nullopt;
    }
  }
  std::string names;
  // Lists every available target, separated by single spaces, so the message shows the names that
  // are accepted.
  for (const std::string& target : targets) names += (names.empty() ? "" : " ") + target;
  return std::string(kVectorTargetVariable) + " names no vector target of this machine: \"" +
         value + "\" (it has: " + names + ")";
}

std::optional<std::string> UseVectorTargetFromEnvironment() {
  return UseVectorTarget(std::getenv(kVectorTargetVariable));
}

}  // namespace cli
