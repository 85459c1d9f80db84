/*
 * Builds a file error's message from the action and the quoted path, followed by either the
 * system's text for the error number with that number, or a given reason.
 */
#include "sampling/file_error.h"

#include <system_error>

namespace sampling {

FileError::FileError(const std::string& action, const std::filesystem::path& path, int errorCode)
    : std::runtime_error(action + " \"" + path.string() +
                         "\": " + std::generic_category().message(errorCode) + " (error " +
                         std::to_string(errorCode) + ")") {}

FileError::FileError(const std::string& action, const std::filesystem::path& path,
                     const std::string& reason)
    : std::runtime_error(action + " \"" + path.string() + "\": " + reason) {}

}  // namespace sampling
