#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sampling {

// Where sample files go: beside the instance, in Samples_<base name>, or in Samples.
enum class SaveMode { kHere = 0, kPerInstance = 1, kShared = 2 };

// The mode of radio item index (0, 1 or 2); none for any other index.
std::optional<SaveMode> SaveModeFromIndex(int index);

// The folder that receives the sample file of instance name found in folder dir.
std::filesystem::path OutputFolderFor(SaveMode mode, const std::filesystem::path& dir,
                                      const std::string& name);

}  // namespace sampling
