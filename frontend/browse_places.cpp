/*
 * Works out the folders a file browser offers as starting places, and which of them holds the
 * folder being shown. Paths are compared part by part after lexical normalization, so "a/b/",
 * "a/./b" and "a/b" agree, with case folded when asked; nothing here resolves links.
 */
#include "frontend/browse_places.h"

#include <system_error>

#include "frontend/file_rules.h"
#include "sampling/platform/native_path.h"

namespace frontend {
namespace {

bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  // An empty path is refused without asking the file system, and any error reads as not a folder.
  return !path.empty() && std::filesystem::is_directory(path, error);
}

// The parts of a path without "." and "..", and without the empty part that a trailing
// separator leaves.
std::vector<std::filesystem::path> Parts(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> parts;
  for (const std::filesystem::path& part : path.lexically_normal()) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

bool SamePart(const std::filesystem::path& a, const std::filesystem::path& b, bool ignoreCase) {
  if (!ignoreCase) return a == b;
  return FoldedCodePoints(sampling::PathText(a)) == FoldedCodePoints(sampling::PathText(b));
}

// The number of parts of folder when it holds directory (or is it), else -1.
int Depth(const std::filesystem::path& folder, const std::filesystem::path& directory,
          bool ignoreCase) {
  const std::vector<std::filesystem::path> outer = Parts(folder);
  const std::vector<std::filesystem::path> inner = Parts(directory);
  // An empty place never matches, and a place with more parts than the directory cannot hold it.
  if (outer.empty() || outer.size() > inner.size()) return -1;
  for (std::size_t i = 0; i < outer.size(); ++i) {
    if (!SamePart(outer[i], inner[i], ignoreCase)) return -1;
  }
  return static_cast<int>(outer.size());
}

}  // namespace

std::filesystem::path ExamplesFolder(const std::filesystem::path& documents,
                                     const std::filesystem::path& programFolder) {
  const std::filesystem::path installed =
      documents.empty() ? std::filesystem::path()
                        : documents / sampling::PathFromText(kExamplesFolderName);
  // The installed examples folder under Documents comes before one beside the program; an empty
  // result means neither exists.
  if (IsFolder(installed)) return installed;
  const std::filesystem::path beside =
      programFolder.empty() ? std::filesystem::path() : programFolder / "examples";
  if (IsFolder(beside)) return beside;
  return {};
}

std::vector<BrowsePlace> BrowsePlaces(const std::vector<std::filesystem::path>& drives,
                                      const std::filesystem::path& home,
                                      const std::filesystem::path& documents,
                                      const std::filesystem::path& examples) {
  std::vector<BrowsePlace> places;
  for (const std::filesystem::path& drive : drives) {
    places.push_back({sampling::PathText(drive), drive});
  }
  const std::pair<const char*, const std::filesystem::path*> named[] = {
      {"Home", &home}, {"Documents", &documents}, {"Examples", &examples}};
  for (const auto& [name, folder] : named) {
    if (!IsFolder(*folder)) continue;
    bool listed = false;
    for (const BrowsePlace& place : places)
      listed = listed || Parts(place.folder) == Parts(*folder);
    if (listed) continue;
    places.push_back({std::string(name) + " (" + sampling::PathText(*folder) + ")", *folder});
  }
  return places;
}

int PlaceShowing(const std::vector<BrowsePlace>& places, const std::filesystem::path& directory,
                 bool ignoreCase) {
  int best = -1;
  int bestDepth = -1;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const int depth = Depth(places[i].folder, directory, ignoreCase);
    // Strict greater-than keeps the first of equally deep places, and the deepest match wins, so a
    // Documents folder inside Home is chosen over Home.
    if (depth > bestDepth) {
      best = static_cast<int>(i);
      bestDepth = depth;
    }
  }
  return best;
}

}  // namespace frontend
