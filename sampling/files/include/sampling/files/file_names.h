#pragma once

#include <filesystem>
#include <string>

namespace sampling {

// The file name of a file in folder, name being text in the sense of PathFromText.
// On Windows a name that, joined to folder, would name a file elsewhere is refused with
// a FileError naming both as given, before anything is opened: one with a drive
// ("a:b.txt" is b.txt on drive A), a root, a folder part, "." or "..", or a stream
// ("b.txt:s"). On POSIX names are joined as they are ("a:b" and "a\b" are ordinary names).
std::filesystem::path FileInFolder(const std::filesystem::path& folder, const std::string& name);

// folder / relative for a path given relative to folder. On Windows one with a drive or
// a root, which would leave folder, is refused as above when folder is not empty.
std::filesystem::path BelowFolder(const std::filesystem::path& folder,
                                  const std::filesystem::path& relative);

}  // namespace sampling
