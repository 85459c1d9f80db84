/*
 * Converts between the program's byte-string paths and std::filesystem::path: on Windows through
 * UTF-8 and UTF-16, on POSIX by passing the bytes through. On Windows it also builds verbatim
 * paths by hand. Absolute resolves a relative, drive-relative or rooted text against the working
 * folders. VerbatimPath then splits at either slash, drops empty and "." parts, pops a part for
 * each "..", and joins the rest behind "\\?\" or "\\?\UNC\".
 */
#include "sampling/platform/native_path.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>

#include "sampling/platform/windows_text.h"
#endif

namespace sampling {

#ifdef _WIN32

std::filesystem::path PathFromText(std::string_view text) {
  return std::filesystem::path(WideFromUtf8(text));
}

std::string PathText(const std::filesystem::path& path) {
  // The copy leaves the caller's path untouched, and make_preferred turns "/" into "\".
  return Utf8FromWide(std::filesystem::path(path).make_preferred().native());
}

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveRoot(const std::wstring& text) {
  return text.size() >= 2 && text[1] == L':' &&
         ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z'));
}

std::wstring WorkingFolder() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  folder.resize(::GetCurrentDirectoryW(size, folder.data()));
  return folder;
}

// The working folder of a drive ("C:" gives "C:\Users\me").
std::wstring DriveFolder(const std::wstring& drive) {
  const DWORD size = ::GetFullPathNameW(drive.c_str(), 0, nullptr, nullptr);
  std::wstring folder(size, L'\0');
  folder.resize(::GetFullPathNameW(drive.c_str(), size, folder.data(), nullptr));
  // When the call fails it returns 0, the text stays empty and the drive's root is used instead:
  // "C:" gives "C:\".
  return folder.empty() ? drive + L"\\" : folder;
}

// text made absolute, without the name changes that GetFullPathNameW makes to its last part.
std::wstring Absolute(const std::wstring& text) {
  if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) return text;  // UNC
  if (IsDriveRoot(text)) {
    if (text.size() >= 3 && IsSeparator(text[2])) return text;
    return DriveFolder(text.substr(0, 2)) + L"\\" + text.substr(2);  // "C:name"
  }
  const std::wstring working = WorkingFolder();
  if (!text.empty() && IsSeparator(text[0])) {  // "\name": on the working folder's drive
    // A UNC working folder has no drive letter, so the rooted text is returned as it came.
    if (IsDriveRoot(working)) return working.substr(0, 2) + text;
    return text;
  }
  return working + L"\\" + text;
}

}  // namespace

std::filesystem::path VerbatimPath(const std::filesystem::path& path) {
  const std::wstring& given = path.native();
  // Paths already in verbatim or device form pass unchanged.
  if (given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\")) return path;
  const std::wstring text = Absolute(given);
  std::vector<std::wstring> parts(1);
  for (const wchar_t c : text) {
    if (IsSeparator(c)) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  // "C:\..." gives "C:" first; "\\server\share\..." two empty parts, the server and the share.
  const bool drive = IsDriveRoot(text);
  std::wstring result = drive ? L"\\\\?\\" : L"\\\\?\\UNC\\";
  const std::size_t fixed = drive ? 1 : 2;
  std::vector<std::wstring> kept;
  for (std::size_t i = drive ? 0 : 2; i < parts.size(); ++i) {
    const std::wstring& name = parts[i];
    // The first one or two kept parts, the drive or the server and share, are never dropped, so
    // ".." cannot climb above the root: "C:\a\..\..\b" keeps "C:", then "a", pops "a", ignores the
    // second "..", and gives "\\?\C:\b".
    if (kept.size() >= fixed && (name.empty() || name == L".")) continue;
    if (kept.size() >= fixed && name == L"..") {
      if (kept.size() > fixed) kept.pop_back();
      continue;
    }
    kept.push_back(name);
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) result += L'\\';
    result += kept[i];
  }
  if (kept.size() <= fixed) result += L'\\';  // a root: "\\?\C:\"
  return std::filesystem::path(result);
}

#else

std::filesystem::path PathFromText(std::string_view text) {
  return std::filesystem::path(std::string(text));
}

std::string PathText(const std::filesystem::path& path) { return path.native(); }

#endif

}  // namespace sampling
