#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sampling::testing {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
// Names of the entries of folder, sorted.
std::vector<std::string> ListFolder(const std::filesystem::path& folder);
// Files under root that look like a sample file writer's temporaries (".*.tmp").
std::vector<std::string> LeftoverTemporaries(const std::filesystem::path& root);
// Lines of text split at CR LF; a final CR LF gives no empty last line.
std::vector<std::string> SplitCrLfLines(const std::string& text);
// An instance file text: ten header lines "h1".."h10", then the rows, all ending in LF.
std::string InstanceText(const std::vector<std::string>& rows);

}  // namespace sampling::testing
