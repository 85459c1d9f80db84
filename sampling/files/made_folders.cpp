#include "sampling/files/made_folders.h"

#include "sampling/files/platform_file.h"

namespace sampling {

MadeFolders::MadeFolders(const std::filesystem::path& folder) {
  try {
    CreateFolders(folder, &made_);
  } catch (...) {
    // The parents made before a folder that could not be made.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) RemoveEmptyFolder(*it);
    throw;
  }
}

MadeFolders::~MadeFolders() {
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) RemoveEmptyFolder(*it);
}

}  // namespace sampling
