#include "temporary_name.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace sampling {
namespace {

using Native = std::filesystem::path::string_type;

// Where a cut at length would split a character: a UTF-8 sequence on POSIX, a
// surrogate pair on Windows.
bool InsideCharacter(const Native& name, std::size_t length) {
  if (length == 0 || length >= name.size()) return false;
  const auto unit = static_cast<unsigned long>(name[length]);
#ifdef _WIN32
  return unit >= 0xDC00 && unit <= 0xDFFF;
#else
  return (unit & 0xC0) == 0x80;
#endif
}

}  // namespace

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target,
                                          unsigned long processId, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const std::string suffix = "." + std::to_string(processId) + "." +
                             std::to_string(counter.fetch_add(1)) + "." + std::to_string(attempt) +
                             ".tmp";
  Native name = target.filename().native();
  std::size_t length = std::min(name.size(), kMaxNameLength - 1 - suffix.size());
  while (InsideCharacter(name, length)) --length;
  name.resize(length);
  Native temporary(1, '.');
  temporary += name;
  temporary += Native(suffix.begin(), suffix.end());
  return target.parent_path() / temporary;
}

}  // namespace sampling
