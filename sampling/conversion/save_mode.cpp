/*
 * Maps a save-mode index to its SaveMode and gives the folder each mode writes a file's samples
 * into.
 */
#include "sampling/conversion/save_mode.h"

#include "sampling/platform/native_path.h"
#include "sampling/rows/sample_file_layout.h"
#include "sampling/text/text_utils.h"

namespace sampling {

// Indices other than 0, 1 and 2 give no mode.
std::optional<SaveMode> SaveModeFromIndex(int index) {
  switch (index) {
    case 0:
      return SaveMode::kHere;
    case 1:
      return SaveMode::kPerInstance;
    case 2:
      return SaveMode::kShared;
    default:
      return std::nullopt;
  }
}

std::filesystem::path OutputFolderFor(SaveMode mode, const std::filesystem::path& dir,
                                      const std::string& name) {
  switch (mode) {
    case SaveMode::kHere:
      return dir;
    case SaveMode::kPerInstance:
      // One folder per instance, named by kSampleFilePrefix followed by the name's base name.
      return dir / PathFromText(std::string(kSampleFilePrefix) + FileBaseName(name));
    case SaveMode::kShared:
      break;
  }
  // kShared, and any mode the switch does not return for, uses one "Samples" folder under dir.
  return dir / "Samples";
}

}  // namespace sampling
