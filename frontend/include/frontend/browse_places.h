#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// The folder under Documents where the Windows installer puts copies of the examples.
inline constexpr std::string_view kExamplesFolderName = "Sample generator examples";

// An entry of the drive box: what it says (UTF-8) and the folder it opens.
struct BrowsePlace {
  std::string label;
  std::filesystem::path folder;
};

// Where a user finds the example instances: the installer's copy under documents, else
// the "examples" folder beside the program (an unpacked zip, the install folder); empty
// when there is neither.
std::filesystem::path ExamplesFolder(const std::filesystem::path& documents,
                                     const std::filesystem::path& programFolder);

// The drive box's entries: each drive as its root ("C:\"), then "Home (...)",
// "Documents (...)" and "Examples (...)" with their folders, each only when it is a
// folder and not listed already.
std::vector<BrowsePlace> BrowsePlaces(const std::vector<std::filesystem::path>& drives,
                                      const std::filesystem::path& home,
                                      const std::filesystem::path& documents,
                                      const std::filesystem::path& examples);

// The entry that shows directory: the deepest folder that holds it, so that the examples
// win over Documents, Documents over the home folder and that over its drive; -1 when no
// entry holds it. Letter case counts unless ignoreCase (as on Windows).
int PlaceShowing(const std::vector<BrowsePlace>& places, const std::filesystem::path& directory,
                 bool ignoreCase);

}  // namespace frontend
