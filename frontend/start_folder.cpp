#include "frontend/start_folder.h"

#include <system_error>

namespace frontend {
namespace {

// Absolute, without "." and ".." and without a trailing separator except at a root.
std::filesystem::path Cleaned(const std::filesystem::path& path) {
  std::filesystem::path cleaned = path.lexically_normal();
  if (!cleaned.has_filename() && cleaned.has_relative_path()) cleaned = cleaned.parent_path();
  return cleaned;
}

}  // namespace

std::filesystem::path StartFolder(const std::filesystem::path& givenFolder,
                                  const std::filesystem::path& programFolder,
                                  const std::filesystem::path& workingFolder) {
  std::error_code error;
  const std::filesystem::path working = std::filesystem::absolute(workingFolder, error);
  if (!givenFolder.empty()) return Cleaned(working / givenFolder);
  if (std::filesystem::exists(programFolder / kBuildFolderMarker, error)) {
    // An unpacked zip keeps its examples one level down.
    const std::filesystem::path examples = programFolder / "examples";
    if (std::filesystem::is_directory(examples, error)) return examples;
    return programFolder;
  }
  return Cleaned(working);
}

}  // namespace frontend
