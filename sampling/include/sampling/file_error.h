#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace sampling {

// A failed file operation: names the file, the action and the operating system's
// error, e.g. Cannot create "/d/Samples/Samples_a.txt": No such file or directory (error 2).
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& action, const std::filesystem::path& path, int errorCode);
  // For failures that have no operating-system code of their own.
  FileError(const std::string& action, const std::filesystem::path& path,
            const std::string& reason);
};

}  // namespace sampling
