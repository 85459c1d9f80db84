#pragma once
// Windows only: UTF-8 and UTF-16 and the system's error texts.

#include <string>
#include <string_view>

namespace sampling {

// Invalid input (a lone surrogate, a stray byte) becomes U+FFFD instead of failing.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The system's text for a Windows error code, in UTF-8, without the final period and
// line end, e.g. "The system cannot find the file specified"; "Unknown error" when the
// system has none.
std::string WindowsErrorText(unsigned long code);

}  // namespace sampling
