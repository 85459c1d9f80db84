#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sampling {

// Appends the fields of text, split at every occurrence of delimiter, to fields.
// n delimiters give n + 1 fields; empty fields count.
void SplitFields(std::string_view text, std::string_view delimiter,
                 std::vector<std::string>& fields);

// Replaces every occurrence of oldText (ignoring ASCII letter case) by newText; the
// search goes on behind each inserted text.
std::string ReplaceAll(std::string_view oldText, std::string_view newText, std::string_view text);

// Makes a number readable whichever of "." or "," it was written with: every "," and
// "." becomes decimalSeparator.
std::string NormalizeDecimalSeparator(std::string_view text, char decimalSeparator);

// The name after its last "\", "/" or ":", without its final extension.
std::string FileBaseName(std::string_view fileName);

}  // namespace sampling
