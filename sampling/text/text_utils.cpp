/*
 * String helpers for splitting on a delimiter, replacing every case-insensitive match, swapping
 * the decimal separator between comma and point, and stripping a path's directories and extension.
 */
#include "sampling/text/text_utils.h"

namespace sampling {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Position of needle in haystack at or after from, comparing without letter case.
std::size_t FindIgnoringCase(std::string_view haystack, std::string_view needle, std::size_t from) {
  if (needle.size() > haystack.size()) return std::string_view::npos;
  for (std::size_t p = from; p + needle.size() <= haystack.size(); ++p) {
    std::size_t k = 0;
    while (k < needle.size() && UpperAscii(haystack[p + k]) == UpperAscii(needle[k])) ++k;
    if (k == needle.size()) return p;
  }
  return std::string_view::npos;
}

}  // namespace

// Appends to fields without clearing it. n delimiters give n + 1 fields, empty ones included, e.g.
// "a,,b" split on "," gives "a", "" and "b"; an empty delimiter appends the whole text.
void SplitFields(std::string_view text, std::string_view delimiter,
                 std::vector<std::string>& fields) {
  if (delimiter.empty()) {
    fields.emplace_back(text);
    return;
  }
  while (true) {
    const std::size_t p = text.find(delimiter);
    if (p == std::string_view::npos) {
      fields.emplace_back(text);
      return;
    }
    fields.emplace_back(text.substr(0, p));
    text.remove_prefix(p + delimiter.size());
  }
}

std::string ReplaceAll(std::string_view oldText, std::string_view newText, std::string_view text) {
  std::string result(text);
  if (oldText.empty()) return result;
  std::size_t from = 0;
  while (true) {
    const std::size_t p = FindIgnoringCase(result, oldText, from);
    if (p == std::string_view::npos) return result;
    result.replace(p, oldText.size(), newText);
    // The search resumes after the inserted text, so a replacement that contains oldText is not
    // matched again and the loop ends.
    from = p + newText.size();
  }
}

std::string NormalizeDecimalSeparator(std::string_view text, char decimalSeparator) {
  // '.' turns commas into points; any other separator, whatever its value, turns points into
  // commas.
  if (decimalSeparator == '.') return ReplaceAll(",", ".", text);
  return ReplaceAll(".", ",", text);
}

std::string FileBaseName(std::string_view fileName) {
  // The last backslash, slash or colon ends the directory part, then the last dot and what follows
  // it are dropped, e.g. "C:\data\run.1.csv" gives "run.1".
  const std::size_t slash = fileName.find_last_of("\\/:");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const std::size_t dot = fileName.rfind('.');
  if (dot != std::string_view::npos) fileName = fileName.substr(0, dot);
  return std::string(fileName);
}

}  // namespace sampling
