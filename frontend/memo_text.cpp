#include "frontend/memo_text.h"

#include "sampling/files/display_text.h"

namespace frontend {

std::string MemoText(std::string_view line) {
  const std::string shown = sampling::DisplayText(line);
  std::string text;
  text.reserve(shown.size());
  std::size_t column = 0;
  for (const char c : shown) {
    if (c == '\t') {
      const std::size_t spaces = kMemoTabStop - column % kMemoTabStop;
      text.append(spaces, ' ');
      column += spaces;
      continue;
    }
    text += c;
    // A UTF-8 continuation byte is part of the character before it.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
  }
  return text;
}

}  // namespace frontend
