/*
 * Writes samplegen's standard error to a console or to a file or pipe, with a different method on
 * each platform. The constructor checks once whether stderr is interactive and whether it takes
 * escape sequences. Write and WriteLine rely on those two flags, and EraseLine turns them into the
 * text that blanks a progress line. On Windows a console receives UTF-16 through WriteConsoleW,
 * while a file or pipe receives raw bytes in binary mode. Elsewhere every write goes as plain
 * bytes to stderr, and escapes are assumed to work.
 */
#include "cli/console.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "sampling/platform/windows_text.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#else
#include <unistd.h>
#endif

namespace cli {

std::string EraseLineText(bool escapes, std::string_view text) {
  if (escapes) return "\r\033[K";
  std::size_t columns = 0;
  // Counts characters, not bytes: every byte that is not a 10xxxxxx continuation byte starts one,
  // so "aé" (three bytes) gives 2 spaces.
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return "\r" + std::string(columns, ' ') + "\r";
}

#ifdef _WIN32

namespace {

constexpr const char* kLineEnd = "\r\n";

HANDLE ErrorHandle() { return ::GetStdHandle(STD_ERROR_HANDLE); }

}  // namespace

bool StandardOutputIsInteractive() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

ErrorStream::ErrorStream() {
  // GetConsoleMode succeeds only on a console; _isatty is true for NUL as well.
  DWORD mode = 0;
  interactive_ = ::GetConsoleMode(ErrorHandle(), &mode) != 0;
  if (interactive_) {
    // If the mode lacks virtual-terminal processing and SetConsoleMode also fails, escapes_ stays
    // false and EraseLine falls back to overwriting with spaces.
    escapes_ = (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
               ::SetConsoleMode(ErrorHandle(), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  } else {
    // The line ends are written as they are meant: no LF turned into CR LF on the way.
    ::_setmode(::_fileno(stderr), _O_BINARY);
  }
}

void ErrorStream::Write(std::string_view text) {
  if (interactive_) {
    // WriteConsoleW takes UTF-16, so the UTF-8 text is converted first; the count written is not
    // checked.
    const std::wstring wide = sampling::WideFromUtf8(text);
    DWORD written = 0;
    ::WriteConsoleW(ErrorHandle(), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  // Flushed at once, so each piece reaches the file or pipe in order as it is written.
  std::fflush(stderr);
}

#else

namespace {

constexpr const char* kLineEnd = "\n";

}  // namespace

bool StandardOutputIsInteractive() { return ::isatty(STDOUT_FILENO) == 1; }

ErrorStream::ErrorStream() : interactive_(::isatty(STDERR_FILENO) == 1), escapes_(true) {}

void ErrorStream::Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

#endif

// On Windows, files and pipes are in binary mode, so this CR LF arrives unchanged instead of
// becoming CR CR LF.
void ErrorStream::WriteLine(std::string_view text) { Write(std::string(text) + kLineEnd); }

std::string ErrorStream::EraseLine(std::string_view shown) const {
  return EraseLineText(escapes_, shown);
}

}  // namespace cli
