#pragma once

#include <string>
#include <string_view>

namespace cli {

// samplegen's stderr: whole lines in the platform's own line end (CR LF on Windows),
// and, only on a real terminal or console, a progress line redrawn in place. On a
// Windows console text goes in as UTF-16, so names outside the code page show right;
// elsewhere it is written as UTF-8 bytes.
class ErrorStream {
 public:
  ErrorStream();
  ErrorStream(const ErrorStream&) = delete;
  ErrorStream& operator=(const ErrorStream&) = delete;

  // A terminal or console that a person watches; not a file, a pipe or NUL.
  bool IsInteractive() const { return interactive_; }
  void WriteLine(std::string_view text);
  // Text without a line end: a progress line, or what erases it.
  void Write(std::string_view text);
  // Takes the cursor back over the progress line shown and blanks it.
  std::string EraseLine(std::string_view shown) const;

 private:
  bool interactive_ = false;
  bool escapes_ = false;  // the console takes "ESC [ K"
};

// Whether standard output is a terminal or console that a person reads (not a file, a
// pipe or NUL): tables are aligned for a person and tab-separated for a program.
bool StandardOutputIsInteractive();

// Back to the line start and blank it: with "ESC [ K" where the terminal takes escape
// sequences, else by overwriting the characters of text with spaces.
std::string EraseLineText(bool escapes, std::string_view text);

}  // namespace cli
