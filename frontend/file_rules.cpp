/*
 * Compares, sorts and re-cases UTF-8 file names by first decoding them into code points, each
 * undecodable byte kept as its own point above the real range. Case-insensitive work runs every
 * point through Fold. Mask matching splits the mask on ";" and tries the wildcard matcher on each
 * piece. Encode turns stray points back into their byte, so invalid input bytes survive a round
 * trip.
 */
#include "frontend/file_rules.h"

#include <algorithm>

namespace frontend {
namespace {

// A byte that does not start valid UTF-8 becomes a code point of its own, out of the
// range of real characters, so that it still compares and matches only itself.
constexpr char32_t kStrayByte = 0x110000;

std::u32string Decode(std::string_view text) {
  std::u32string points;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length (110xxxxx two, 1110xxxx three, 11110xxx four); a
    // continuation byte or any other lead gets 0 and becomes stray.
    int length = lead < 0x80         ? 1
                 : (lead >> 5) == 6  ? 2
                 : (lead >> 4) == 14 ? 3
                 : (lead >> 3) == 30 ? 4
                                     : 0;
    char32_t point = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
    // A sequence that runs past the end or has a byte not of the form 10xxxxxx is rejected; only
    // its lead byte is consumed, so "A\xFF" gives 'A' then kStrayByte + 0xFF.
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next >> 6) == 2;
      point = (point << 6) | (next & 0x3F);
    }
    if (!valid) {
      points.push_back(kStrayByte + lead);
      ++i;
    } else {
      points.push_back(point);
      i += length;
    }
  }
  return points;
}

void Encode(char32_t point, std::string& out) {
  // Stray points are tested first, since they lie above every real point and would otherwise take
  // the four-byte branch.
  if (point >= kStrayByte) {
    out.push_back(static_cast<char>(point - kStrayByte));
  } else if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

// Lower case for the alphabets file names of our users are written in.
char32_t Fold(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
      c != 0x17F) {
    // Latin Extended-A pairs its letters upper then lower, with a shift at 0x139..0x148
    // and 0x179..0x17E.
    const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // In the plain ranges the even point is the capital, so 0x100 becomes 0x101 and 0x101 stays;
    // in the shifted ranges the odd one is, so 0x139 becomes 0x13A.
    return (c % 2 == (oddPairs ? 1u : 0u)) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

bool MatchesPattern(std::u32string_view name, std::u32string_view pattern) {
  // Greedy wildcard match with one backtracking point per "*".
  std::size_t n = 0, p = 0, starN = 0;
  std::size_t starP = std::u32string_view::npos;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u32string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

std::u32string_view Trimmed(std::u32string_view text) {
  while (!text.empty() && (text.front() == U' ' || text.front() == U'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == U' ' || text.back() == U'\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::u32string FoldedCodePoints(std::string_view utf8) {
  std::u32string points = Decode(utf8);
  for (char32_t& c : points) c = Fold(c);
  return points;
}

std::string KeepFirstLowerRest(std::string_view utf8) {
  const std::u32string points = Decode(utf8);
  std::string out;
  // Only index 0 escapes folding, whatever it is, so "ÉCOLE" gives "École".
  for (std::size_t i = 0; i < points.size(); ++i) Encode(i == 0 ? points[i] : Fold(points[i]), out);
  return out;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  const std::u32string folded = FoldedCodePoints(name);
  const std::u32string masks = FoldedCodePoints(mask);
  const bool hasDot = folded.find(U'.') != std::u32string::npos;
  std::u32string_view rest = masks;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(U';'), rest.size());
    const std::u32string_view pattern = Trimmed(rest.substr(0, end));
    // Without a ";" end equals rest.size(), so the whole rest is one pattern and this empties
    // rest.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    // Blank pieces, as in "*.txt;;", are skipped; a mask made only of them matches no name.
    if (pattern.empty()) continue;
    // As on Windows, a trailing ".*" also accepts a name without any dot.
    if (!hasDot && pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == U".*" &&
        MatchesPattern(folded, pattern.substr(0, pattern.size() - 2))) {
      return true;
    }
    if (MatchesPattern(folded, pattern)) return true;
  }
  return false;
}

bool IsHiddenName(std::string_view name) { return name.empty() || name.front() == '.'; }

bool ListedBefore(std::string_view a, std::string_view b) {
  const std::u32string foldedA = FoldedCodePoints(a);
  const std::u32string foldedB = FoldedCodePoints(b);
  // Names equal when folded fall back to raw code points, so "A.txt" lists before "a.txt".
  if (foldedA != foldedB) return foldedA < foldedB;
  return Decode(a) < Decode(b);
}

}  // namespace frontend
