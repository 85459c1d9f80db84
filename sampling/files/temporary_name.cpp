#include "sampling/files/temporary_name.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>

#ifdef _WIN32
#include "sampling/platform/native_path.h"
#endif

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

// Whether text from position pos on is ".D.D.D.tmp" with D one or more decimal digits.
bool IsTemporarySuffix(const Native& text, std::size_t pos) {
  for (int number = 0; number < 3; ++number) {
    if (pos >= text.size() || text[pos] != '.') return false;
    const std::size_t digits = ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    if (pos == digits) return false;
  }
  const Native tmp{'.', 't', 'm', 'p'};
  return text.compare(pos, Native::npos, tmp) == 0;
}

// Whether name is a temporary name of target's name: the whole name, or a start of it
// cut to fit kMaxNameLength, then the suffix.
bool IsTemporaryNameOf(const Native& name, const Native& targetName) {
  if (name.size() < 2 || name[0] != '.') return false;
  if (name.compare(1, targetName.size(), targetName) == 0 &&
      IsTemporarySuffix(name, 1 + targetName.size()))
    return true;
  // A cut name fills the limit but for the units of one character.
  if (name.size() + 4 < kMaxNameLength) return false;
  for (std::size_t kept = std::min(targetName.size(), name.size() - 1); kept > 0; --kept) {
    if (name.compare(1, kept, targetName, 0, kept) == 0 && IsTemporarySuffix(name, 1 + kept))
      return true;
  }
  return false;
}

}  // namespace

std::vector<std::filesystem::path> TemporaryFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  const Native tmp{'.', 't', 'm', 'p'};
  std::error_code error;
  // An unreadable folder hides nothing that matters here: the conversion's own errors
  // come from creating the sample file.
#ifdef _WIN32
  const std::filesystem::path listed = VerbatimPath(folder);  // also past 260 characters
#else
  const std::filesystem::path listed = folder.empty() ? "." : folder;
#endif
  for (std::filesystem::directory_iterator it(listed, error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path name = it->path().filename();
    const Native& text = name.native();
    if (text.size() > 5 && text[0] == '.' && text.ends_with(tmp)) found.push_back(folder / name);
  }
  return found;
}

std::vector<std::filesystem::path> TemporariesBeside(
    const std::filesystem::path& target, const std::vector<std::filesystem::path>& temporaries) {
  std::vector<std::filesystem::path> found;
  const Native targetName = target.filename().native();
  for (const std::filesystem::path& temporary : temporaries) {
    if (IsTemporaryNameOf(temporary.filename().native(), targetName)) {
      found.push_back(target.parent_path() / temporary.filename());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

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
