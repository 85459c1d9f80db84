#pragma once

#include <string>
#include <string_view>

namespace frontend {

// Whether a file name matches a mask such as "*.txt" or "*.txt;*.csv": "*" stands for
// any run of characters, "?" for one, letter case is ignored and "*.*" matches every
// name, with or without a dot. Both are UTF-8; a byte that is not valid UTF-8 stands
// for itself.
bool MatchesMask(std::string_view name, std::string_view mask);

// A name that no file list shows whatever the file system says: one starting with ".".
bool IsHiddenName(std::string_view name);

// The file list's order: alphabetical with letter case ignored, then by the names'
// code points, so that names differing only in case keep one order.
bool ListedBefore(std::string_view a, std::string_view b);

// The name's code points with letter case folded (Latin, Greek and Cyrillic letters).
std::u32string FoldedCodePoints(std::string_view utf8);

// The name's first code point kept and the others in lower case, in UTF-8.
std::string KeepFirstLowerRest(std::string_view utf8);

}  // namespace frontend
