#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace sampling {

// A failed file operation: names the file, the action and the operating system's
// error, e.g. Cannot create "/d/Samples/Samples_a.txt": No such file or directory (error 2).
class FileError : public std::runtime_error {
 public:
  // errorCode is an errno value.
  FileError(const std::string& action, const std::filesystem::path& path, int errorCode);
  // A code with the system's own text for it (a Windows error code and its message).
  FileError(const std::string& action, const std::filesystem::path& path, int errorCode,
            const std::string& errorText);
  // For failures that have no operating-system code of their own.
  FileError(const std::string& action, const std::filesystem::path& path,
            const std::string& reason);

  // The system's code (errno, or a Windows error code); 0 for a failure of our own.
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace sampling
