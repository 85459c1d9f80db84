#pragma once

#include <filesystem>
#include <vector>

namespace sampling {

// The usual limit of one name in a path (bytes on POSIX, UTF-16 units on Windows): a
// sample file name that fits must not get a temporary name that does not.
inline constexpr std::size_t kMaxNameLength = 255;

// A name beside target for the file that will replace it: "." + target's name (cut
// short, never inside a character, when the whole would pass kMaxNameLength) + a suffix
// from processId, a counter of this process and attempt, ending in ".tmp".
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target,
                                          unsigned long processId, unsigned attempt);

// The files in folder whose names could be TemporaryNameBeside's ("." first, ".tmp"
// last), from one listing; and those of them beside target, sorted: left by a process
// that ended before it could remove them, or written by one still running. A run lists
// each output folder once: a folder holds every sample file of the run, so a listing per
// file would cost the square of their number.
std::vector<std::filesystem::path> TemporaryFilesIn(const std::filesystem::path& folder);
std::vector<std::filesystem::path> TemporariesBeside(
    const std::filesystem::path& target, const std::vector<std::filesystem::path>& temporaries);

}  // namespace sampling
