#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace frontend {

// Columns between the memo's tab stops.
inline constexpr std::size_t kMemoTabStop = 8;

// A line as both windows' memos and previews show it: display text (Windows-1252 where
// not UTF-8) with each tab as the spaces to the next tab stop, counted in characters, so
// that a field's tab reads the same in any memo control and font.
std::string MemoText(std::string_view line);

}  // namespace frontend
