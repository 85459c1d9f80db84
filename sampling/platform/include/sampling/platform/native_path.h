#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sampling {

// File names and paths travel through the program as byte strings: on POSIX the file
// system's own bytes, unchanged (a Latin-1 name stays Latin-1); on Windows UTF-8. These
// two convert between such text and std::filesystem::path without the C library's
// locale, which on Windows would read narrow text in the ANSI code page.
std::filesystem::path PathFromText(std::string_view text);
// For messages and the sample file: on Windows with "\" between the parts.
std::string PathText(const std::filesystem::path& path);

#ifdef _WIN32
// path as Win32 must pass it on unchanged: absolute ("\\?\C:\..." or
// "\\?\UNC\server\share\..."), with "\" between the parts and "." and ".." resolved.
// Plain Win32 paths drop a trailing dot or space of a name ("a." opens "a"), stop at 260
// characters and take "NUL" or "CON" for a device; this form does none of that. A
// relative path is taken from the working folder.
std::filesystem::path VerbatimPath(const std::filesystem::path& path);
#endif

}  // namespace sampling
