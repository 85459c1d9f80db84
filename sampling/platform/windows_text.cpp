/*
 * Wraps the Win32 conversions between UTF-8 and UTF-16 and the system's message lookup. Each
 * conversion calls the API twice, once to measure and once to fill a string of that size.
 */
#include "sampling/platform/windows_text.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace sampling {

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  // The API takes an int length, so the count passed is at most the largest int.
  const int size =
      static_cast<int>(std::min<std::size_t>(text.size(), std::numeric_limits<int>::max()));
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size =
      static_cast<int>(std::min<std::size_t>(text.size(), std::numeric_limits<int>::max()));
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::string WindowsErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // On failure FormatMessageW returns 0 and leaves buffer null, which gives an empty text and so
  // "Unknown error".
  std::wstring text(buffer != nullptr ? buffer : L"", length);
  if (buffer != nullptr) ::LocalFree(buffer);
  // Trailing line ends, spaces and periods are removed, e.g. "Access is denied.\r\n" becomes
  // "Access is denied".
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  return text.empty() ? "Unknown error" : Utf8FromWide(text);
}

}  // namespace sampling
