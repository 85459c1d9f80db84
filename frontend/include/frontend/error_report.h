#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace frontend {

// The title of the report of unhandled errors, made from the executable's path: its
// file name cut at the first ".", first letter kept, the rest in lower case. UTF-8.
std::string ApplicationTitle(const std::filesystem::path& executable);

// The report's text: the error text with a "." added when its last character comes
// after "." in the character table (letters and digits, for example).
std::string ReportText(std::string_view errorText);

}  // namespace frontend
