#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/browse_places.h"

namespace win32 {

// The names (UTF-8) of the files of folder that the file list shows for mask: no
// folders, devices, hidden or system files; in the file list's order.
std::vector<std::string> ListFiles(const std::filesystem::path& folder, const std::string& mask);

// The folder's subfolders that are neither hidden nor system folders, in the same order.
std::vector<std::string> ListFolders(const std::filesystem::path& folder);

// The drives to browse: "C:\" and so on, the ones that hold a file system.
std::vector<std::wstring> ListDrives();

// The drive box's entries for the program in programFolder: the drives, then the user's
// profile ("Home"), Documents and the examples, as frontend::BrowsePlaces makes them.
std::vector<frontend::BrowsePlace> ListPlaces(const std::filesystem::path& programFolder);

}  // namespace win32
