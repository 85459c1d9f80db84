/*
 * Builds a FileError's text from the action, the quoted path and then the error's text, keeping
 * the code for code().
 */
#include "sampling/files/file_error.h"

#include <system_error>

#include "sampling/platform/native_path.h"

namespace sampling {

// The errno value's text comes from std::generic_category, and the four-argument form then builds
// the message.
FileError::FileError(const std::string& action, const std::filesystem::path& path, int errorCode)
    : FileError(action, path, errorCode, std::generic_category().message(errorCode)) {}

FileError::FileError(const std::string& action, const std::filesystem::path& path, int errorCode,
                     const std::string& errorText)
    : std::runtime_error(action + " \"" + PathText(path) + "\": " + errorText + " (error " +
                         std::to_string(errorCode) + ")"),
      code_(errorCode) {}

// With no system code, code_ is 0 and the text ends with the reason.
FileError::FileError(const std::string& action, const std::filesystem::path& path,
                     const std::string& reason)
    : std::runtime_error(action + " \"" + PathText(path) + "\": " + reason), code_(0) {}

}  // namespace sampling
