/*
 * Joins a file name or a relative path to a folder. On Windows, a name with a drive, root,
 * separator or stream, or one that is "." or "..", and a relative path with a drive or root, are
 * refused with a FileError before the join. On POSIX both are joined unchanged.
 */
#include "sampling/files/file_names.h"

#include "sampling/platform/native_path.h"

#ifdef _WIN32
#include <windows.h>

#include "file_error_text.h"
#include "sampling/files/file_error.h"
#include "sampling/platform/windows_text.h"
#endif

namespace sampling {

#ifdef _WIN32

namespace {

// The two as the user gave them, without letting a drive in name replace folder.
std::filesystem::path AsGiven(const std::filesystem::path& folder, const std::wstring& name) {
  // Joined as text rather than with operator/: for name "a:b" under D:\x, operator/ would give a
  // path on drive A, while here the error shows D:\x\a:b.
  std::wstring text = folder.native();
  if (!text.empty() && text.back() != L'\\' && text.back() != L'/' && text.back() != L':')
    text += L'\\';
  return std::filesystem::path(text + name);
}

[[noreturn]] void Refuse(const std::filesystem::path& folder, const std::wstring& name) {
  throw FileError(kCannotOpen, AsGiven(folder, name), ERROR_INVALID_NAME,
                  "not a name of a file in its folder (a drive, a folder or a stream in it): " +
                      WindowsErrorText(ERROR_INVALID_NAME));
}

}  // namespace

std::filesystem::path FileInFolder(const std::filesystem::path& folder, const std::string& name) {
  const std::wstring wide = WideFromUtf8(name);
  // A colon covers both a drive ("a:b.txt") and a stream ("b.txt:s"), and either slash covers a
  // root or a folder part.
  if (wide == L"." || wide == L".." || wide.find_first_of(L"\\/:") != std::wstring::npos) {
    Refuse(folder, wide);
  }
  return folder / std::filesystem::path(wide);
}

std::filesystem::path BelowFolder(const std::filesystem::path& folder,
                                  const std::filesystem::path& relative) {
  // With folder empty, the result is just relative, so a rooted path is let through.
  if (!folder.empty() && (relative.has_root_name() || relative.has_root_directory()))
    Refuse(folder, relative.native());
  return folder / relative;
}

#else

std::filesystem::path FileInFolder(const std::filesystem::path& folder, const std::string& name) {
  return folder / PathFromText(name);
}

std::filesystem::path BelowFolder(const std::filesystem::path& folder,
                                  const std::filesystem::path& relative) {
  return folder / relative;
}

#endif

}  // namespace sampling
