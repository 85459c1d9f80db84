#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace faults {

// A fresh folder under the temporary folder, removed with its contents.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
// Files under root that look like a sample file writer's temporaries (".*.tmp").
std::vector<std::string> LeftoverTemporaries(const std::filesystem::path& root);
// Ten header lines, then the rows, each ending in LF.
std::string InstanceText(const std::vector<std::string>& rows);

}  // namespace faults
