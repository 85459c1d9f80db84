#pragma once

#include <filesystem>
#include <string_view>

namespace frontend {

// The file that the build puts beside its own copy of the window program.
inline constexpr std::string_view kBuildFolderMarker = ".samplegen-build-folder";

// The folder the window opens at start: the folder given on the command line (relative
// to workingFolder); else, when the program runs where the build put it or from an
// unpacked zip (kBuildFolderMarker beside it), its "examples" subfolder if it has one,
// else its own folder; else, as an installed program, the working folder.
std::filesystem::path StartFolder(const std::filesystem::path& givenFolder,
                                  const std::filesystem::path& programFolder,
                                  const std::filesystem::path& workingFolder);

}  // namespace frontend
