/*
 * Lists a folder's files and subfolders for the file browser, and the drives and user folders it
 * offers as places. Entries come from FindFirstFileExW through ForEachEntry, with names narrowed
 * before the frontend sees them. Each list is filtered by attributes and the frontend's naming
 * rules, then sorted with frontend::ListedBefore. ListPlaces joins the drives, the profile, the
 * documents folder and the examples folder through the frontend.
 */
#include "win32/folder_listing.h"

#include <windows.h>
// after windows.h, which it builds on
#include <shlobj.h>

#include <algorithm>
#include <memory>

#include "frontend/file_rules.h"
#include "win32/wide_text.h"

namespace win32 {
namespace {

struct FindCloser {
  // Closes the find handle however the loop ends.
  void operator()(HANDLE find) const { FindClose(find); }
};
using FindHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, FindCloser>;

// Hidden and system entries appear in neither list.
constexpr DWORD kNeverListed = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Calls take(name, attributes) for each entry of folder except "." and "..".
template <typename Take>
void ForEachEntry(const std::filesystem::path& folder, Take take) {
  WIN32_FIND_DATAW data;
  const std::wstring pattern = (folder / L"*").native();
  // Basic info leaves out short names, and large fetch asks for bigger batches per call.
  FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (find.get() == INVALID_HANDLE_VALUE) {
    // INVALID_HANDLE_VALUE is not null, so the unique_ptr would pass it to FindClose; it is
    // released first. A folder that cannot be read gives no entries.
    find.release();
    return;
  }
  do {
    const std::wstring_view name = data.cFileName;
    // continue in a do-while still runs the condition, so the next entry is fetched.
    if (name == L"." || name == L"..") continue;
    take(Narrow(name), data.dwFileAttributes);
  } while (FindNextFileW(find.get(), &data));
}

void SortForList(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return frontend::ListedBefore(a, b);
  });
}

}  // namespace

std::vector<std::string> ListFiles(const std::filesystem::path& folder, const std::string& mask) {
  std::vector<std::string> names;
  ForEachEntry(folder, [&](std::string name, DWORD attributes) {
    // Folders, devices, hidden and system entries are not files for this list.
    if ((attributes & (kNeverListed | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
      return;
    // Names hidden by the frontend's rules, or not matching the mask, are skipped too.
    if (frontend::IsHiddenName(name) || !frontend::MatchesMask(name, mask)) return;
    names.push_back(std::move(name));
  });
  SortForList(names);
  return names;
}

std::vector<std::string> ListFolders(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  ForEachEntry(folder, [&](std::string name, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & kNeverListed) != 0) return;
    if (frontend::IsHiddenName(name)) return;
    names.push_back(std::move(name));
  });
  SortForList(names);
  return names;
}

std::vector<std::wstring> ListDrives() {
  std::vector<std::wstring> drives;
  wchar_t buffer[512];
  const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(std::size(buffer)), buffer);
  // Zero is failure, and a value above the buffer's size is the size it would need; either way no
  // drives are listed.
  if (length == 0 || length > std::size(buffer)) return drives;
  // The buffer holds null-terminated roots back to back, ended by an empty one.
  for (const wchar_t* drive = buffer; *drive != L'\0'; drive += wcslen(drive) + 1) {
    const UINT type = GetDriveTypeW(drive);
    // Roots that are not usable drives are left out.
    if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) continue;
    drives.emplace_back(drive);
  }
  return drives;
}

namespace {

struct TaskMemoryFree {
  void operator()(wchar_t* memory) const { CoTaskMemFree(memory); }
};

// A folder of the user's, such as the profile; empty when Windows has none to give.
std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* found = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &found);
  // Owned before the check, so the memory is freed even when the call fails.
  const std::unique_ptr<wchar_t, TaskMemoryFree> owned(found);
  if (FAILED(result) || found == nullptr) return {};
  return std::filesystem::path(found);
}

}  // namespace

std::vector<frontend::BrowsePlace> ListPlaces(const std::filesystem::path& programFolder) {
  std::vector<std::filesystem::path> drives;
  for (const std::wstring& drive : ListDrives()) drives.emplace_back(drive);
  const std::filesystem::path documents = KnownFolder(FOLDERID_Documents);
  // An empty known folder is passed on as an empty path, and the frontend picks the examples
  // folder from documents and the program's folder.
  return frontend::BrowsePlaces(drives, KnownFolder(FOLDERID_Profile), documents,
                                frontend::ExamplesFolder(documents, programFolder));
}

}  // namespace win32
