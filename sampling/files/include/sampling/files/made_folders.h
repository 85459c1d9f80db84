#pragma once

#include <filesystem>
#include <utility>
#include <vector>

namespace sampling {

// An output folder made, with its missing parents, for one conversion (CreateFolders).
// Unless Keep is called, those of them that it made and that are still empty are removed
// again when this goes: a conversion that fails or is interrupted leaves no empty folder
// behind. A folder that was there before, or that holds a file, stays.
class MadeFolders {
 public:
  explicit MadeFolders(const std::filesystem::path& folder);
  ~MadeFolders();
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;
  // The folders go with the file whose commit is put off (CommitBatch).
  MadeFolders(MadeFolders&& other) noexcept : made_(std::exchange(other.made_, {})) {}

  void Keep() { made_.clear(); }

 private:
  std::vector<std::filesystem::path> made_;  // outermost first
};

}  // namespace sampling
